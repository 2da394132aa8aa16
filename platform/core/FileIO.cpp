#include "platform/core/FileIO.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace velmor {

namespace {

// what() reads `<what> "<path>": <system text>`; the cause is the system text alone.
[[noreturn]] void fail(const std::string& what, const fs::path& path, int err) {
    std::string cause = std::strerror(err);
    throw ExcFileIo(what + " " + quotePath(path) + ": " + cause, cause);
}

// A refusal of our own, with no system error behind it.
[[noreturn]] void refuse(const std::string& what, const fs::path& path, const std::string& cause) {
    throw ExcFileIo(what + " " + quotePath(path), cause);
}

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

mode_t modeForNewFile(const fs::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Symbolic links a save follows before it gives up, as the system does when opening.
constexpr int kMaxLinkHops = 40;

// The file a save replaces: symbolic links are followed to their end, which may name nothing yet
// (the save then creates it), so that a link stays a link.
fs::path saveTarget(const fs::path& requested) {
    fs::path path = requested;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            fail("cannot write", requested, errno);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        if (hops == kMaxLinkHops)
            fail("cannot write", requested, ELOOP);
        char buf[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        if (n < 0 || size_t(n) >= sizeof buf)
            fail("cannot write", requested, n < 0 ? errno : ENAMETOOLONG);
        fs::path next(std::string(buf, size_t(n)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

} // namespace

std::string readFile(const fs::path& path, std::uintmax_t maxSize) {
    // O_NONBLOCK keeps a pipe swapped in after any check from blocking the open; the checks that
    // count are made on the open descriptor.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (f.fd < 0)
        fail("cannot open", path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        fail("cannot stat", path, errno);
    if (!S_ISREG(st.st_mode))
        refuse("not a regular file:", path, "Not a regular file");
    if (std::uintmax_t(st.st_size) > maxSize)
        refuse("file too large:", path, "File too large");
    std::string data;
    data.reserve(size_t(st.st_size));
    char buf[1 << 16];
    while (true) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot read", path, errno);
        if (n == 0)
            return data;
        // The file may have grown since fstat.
        if (data.size() + size_t(n) > maxSize)
            refuse("file too large:", path, "File too large");
        data.append(buf, size_t(n));
    }
}

std::string writeFileAtomically(const fs::path& requested, std::string_view data) {
    fs::path path = saveTarget(requested);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            refuse("not a regular file:", path, "Not a regular file");
        // Root may write anything, but a file marked read-only is refused all the same.
        if (::access(path.c_str(), W_OK) != 0)
            fail("cannot write", path, errno);
        if ((st.st_mode & 0222) == 0)
            fail("cannot write", path, EACCES);
    } else if (errno != ENOENT) {
        fail("cannot write", path, errno);
    }
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // A short fixed name: the target's own name may already be as long as the system allows.
    std::string tmpl = (folder / ".velmor-XXXXXX").string();
    Fd f{::mkstemp(tmpl.data())};
    if (f.fd < 0)
        fail("cannot create a temporary file for", path, errno);
    fs::path tmp = tmpl;
    int err = 0;
    errno = 0;
    if (::fchmod(f.fd, modeForNewFile(path)) != 0 || !writeAll(f.fd, data) || ::fsync(f.fd) != 0)
        err = errno != 0 ? errno : EIO;
    int closeResult = ::close(f.fd);
    f.fd = -1;
    if (err == 0 && closeResult != 0)
        err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        fail("cannot write", path, err);
    }
    // The rename is only durable once the folder is on disk too. The file is in place whatever
    // happens here (a folder the user may write but not read cannot be opened to sync), so this is
    // no failed save: its cause is handed back for the caller to mention.
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0 || (::fsync(dir.fd) != 0 && errno != EINVAL))
        return std::strerror(errno);
    return {};
}

void ignoreFileSizeSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

std::string quotePath(const fs::path& path) {
    std::string out = "\"";
    for (char c : path.string()) {
        if (c == '"' || c == '&')
            out += '&';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace velmor
