/*
 * Checks how URLs reach an outside handler. openUrlWithProgram starts a program without waiting
 * for it, and launchDetached reports whether a program started. openUrl sends URLs through an
 * opener that setUrlOpener can replace, and a launched child must not inherit an ignored SIGXFSZ.
 * Shell scripts written into a TempDir act as handlers and leave a report file beside themselves.
 * readWhenPresent polls for that file because the launch returns before the script has run. The
 * fixture's destructor resets the opener, so a replacement set in one test cannot reach the next.
 */
#include "platform/desktop/UrlOpener.h"

#include "platform/core/FileIO.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

using namespace velmor;
namespace fs = boost::filesystem;

namespace {

// Polls up to 500 times at 10 ms, about five seconds. If the file never appears the stream fails
// to open and an empty string is returned, so the caller's comparison fails instead of hanging.
std::string readWhenPresent(const fs::path& path) {
    // The launched program runs detached; give it a few seconds to write its report.
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A stand-in handler that records its argument count and arguments, one per line.
fs::path writeRecorder(const TempDir& dir) {
    // The script writes to a .tmp file and then renames it, so the poll sees either no report or a
    // whole one, never a half-written file.
    const fs::path script =
        dir.makeFile("recorder.sh", "#!/bin/sh\n"
                                    "out=\"$(dirname \"$0\")/args\"\n"
                                    "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$out.tmp\"\n"
                                    "mv \"$out.tmp\" \"$out\"\n");
    // Without the owner execute bit the script could not be run directly as a program.
    fs::permissions(script, fs::owner_all);
    return script;
}

// The signals a process ignores, from the "SigIgn:" line of its status file, one bit per signal.
unsigned long long ignoredSignals(const std::string& statusText) {
    std::istringstream in(statusText);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    // A missing line fails the test but still returns 0, which callers read as no signals ignored.
    ADD_FAILURE() << "no SigIgn line in: " << statusText;
    return 0;
}

bool ignores(unsigned long long mask, int signal) {
    // Signal n is bit n-1, so signal 1 is the lowest bit.
    return (mask >> (signal - 1)) & 1;
}

class UrlOpening : public testing::Test {
protected:
    ~UrlOpening() override { setUrlOpener(nullptr); }
};

} // namespace

TEST_F(UrlOpening, HandlerGetsTheUrlAsOneArgumentWithoutAShell) {
    TempDir dir;
    const fs::path script = writeRecorder(dir);
    // The URL holds a space and shell metacharacters. If any shell parsed it, the command
    // substitution would create "pwned". The recorder must instead report exactly one argument
    // equal to the whole URL.
    const std::string url = "https://example.org/help page?a=1&b=2;$(touch " +
                            (dir.path() / "pwned").string() + ")'q'\"z\"|x`id`";
    openUrlWithProgram(url, script.string());
    EXPECT_EQ(readWhenPresent(dir.path() / "args"), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST_F(UrlOpening, MissingHandlerIsSilent) {
    // A program that is not on the path and an empty argument list must both report failure rather
    // than throw.
    EXPECT_FALSE(launchDetached({"velmor-no-such-program"}));
    EXPECT_FALSE(launchDetached({}));
    EXPECT_NO_THROW(openUrlWithProgram("https://example.org", "/nonexistent/xdg-open"));
}

TEST_F(UrlOpening, ReplacedOpenerReceivesUrls) {
    std::vector<std::string> opened;
    setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    openUrl("https://example.org/velmor");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/velmor"});
}

TEST_F(UrlOpening, OptionLikeOrEmptyUrlsAreNotPassedOn) {
    std::vector<std::string> opened;
    setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    // Empty text and anything starting with a dash are dropped before the opener, so a handler
    // never reads a URL as an option.
    for (const char* url : {"", "--help", "-x"})
        openUrl(url);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UrlOpening, ALaunchedProgramDoesNotInheritTheIgnoredFileSizeSignal) {
    TempDir dir;
    const fs::path script = dir.makeFile("status.sh", "#!/bin/sh\n"
                                                      "out=\"$(dirname \"$0\")/status\"\n"
                                                      "cat /proc/$$/status > \"$out.tmp\"\n"
                                                      "mv \"$out.tmp\" \"$out\"\n");
    fs::permissions(script, fs::owner_all);
    // The current disposition is saved so it can be put back afterwards.
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &old), 0);
    ignoreFileSizeSignal();
    std::ifstream self("/proc/self/status");
    std::stringstream selfText;
    selfText << self.rdbuf();
    // Confirms the parent really ignores the signal; otherwise the child's result would prove
    // nothing.
    const bool ignoredHere = ignores(ignoredSignals(selfText.str()), SIGXFSZ);
    const bool launched = launchDetached({script.string()});
    ::sigaction(SIGXFSZ, &old, nullptr);
    // The disposition is restored before any ASSERT, so a failing assertion cannot leave this
    // process ignoring SIGXFSZ.
    ASSERT_TRUE(ignoredHere);
    ASSERT_TRUE(launched);
    // An ignored disposition survives exec, so the child's own status shows whether launchDetached
    // reset it.
    EXPECT_FALSE(ignores(ignoredSignals(readWhenPresent(dir.path() / "status")), SIGXFSZ));
}
