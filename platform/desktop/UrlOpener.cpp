#include "platform/desktop/UrlOpener.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor {

namespace {

std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> f;
    return f;
}

// PATH is searched here, before forking, so the child only has to exec.
std::string findExecutable(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Runs in the forked grandchild: only async-signal-safe calls from here on.
[[noreturn]] void execDetached(const char* file, char* const* argv) {
    setsid();
    // An ignored signal stays ignored across exec; the program ignores SIGXFSZ for its own saves
    // (ignoreFileSizeSignal), the launched one starts with the default.
    signal(SIGXFSZ, SIG_DFL);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
    }
    close_range(3, ~0U, 0);
    execv(file, argv);
    _exit(127);
}

} // namespace

bool launchDetached(const std::vector<std::string>& args) {
    if (args.empty())
        return false;
    const std::string file = findExecutable(args[0]);
    if (file.empty())
        return false;
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // Fork twice: the middle process exits at once and is reaped here, so the program is
    // adopted by init, which reaps it in turn.
    const pid_t middle = fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        const pid_t child = fork();
        if (child == 0)
            execDetached(file.c_str(), argv.data());
        _exit(child < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void openUrlWithProgram(const std::string& url, const std::string& program) {
    launchDetached({program, url});
}

void setUrlOpener(std::function<void(const std::string&)> f) {
    opener() = std::move(f);
}

void openUrl(const std::string& url) {
    if (url.empty() || url.front() == '-')
        return;
    if (opener())
        opener()(url);
    else
        openUrlWithProgram(url);
}

} // namespace velmor
