#include "platform/core/FileIO.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmor {

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int err = 0) {
    std::string msg = what + " " + quotePath(path);
    if (err != 0)
        msg += ": " + std::string(std::strerror(err));
    throw ExcFileIo(msg);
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
        fail("not a regular file:", path);
    if (std::uintmax_t(st.st_size) > maxSize)
        fail("file too large:", path);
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
            fail("file too large:", path);
        data.append(buf, size_t(n));
    }
}

void writeFileAtomically(const fs::path& requested, std::string_view data) {
    std::error_code ec;
    fs::path path = fs::is_symlink(requested, ec) ? fs::weakly_canonical(requested, ec) : requested;
    if (ec || path.empty())
        path = requested;
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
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
