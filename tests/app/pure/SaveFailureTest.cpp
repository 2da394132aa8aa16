#include "app/VelmorApp.h"

#include "model/Budget.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/desktop/FileDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor {
namespace {

namespace fs = boost::filesystem;

// A sample whose save file is a few kilobytes.
std::shared_ptr<Sample> makeSample() {
    auto sample = std::make_shared<Sample>();
    sample->mName = "Saved";
    for (int i = 1; i <= 12; ++i) {
        Sample::Fragment f;
        f.mBases = 250 * i;
        f.mMass = 10.f + float(i);
        sample->mFragments.push_back(f);
    }
    return sample;
}

std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buf, size_t(n));
    }
    return text;
}

// What a child process did: its wait status and both console streams.
struct ChildRun {
    int status = 0;
    std::string out, err;

    bool exitedNormally() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string describe() const {
        if (WIFSIGNALED(status))
            return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                   strsignal(WTERMSIG(status)) + ")";
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
};

// Starts a program the way the shell does under `ulimit -f`: SIGXFSZ at its default and the
// file-size limit (bytes; RLIM_INFINITY for none) set before it runs. Then the application is made
// and the user saves the sample to `path` from the save panel. The child never returns here.
// `asUser`, when given, runs in the child first (to give up root, say).
ChildRun saveSampleInChild(const fs::path& path, rlim_t fileSizeLimit,
                           const std::function<void()>& asUser = {}) {
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::cout.flush();
    std::cerr.flush();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = fileSizeLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        if (asUser)
            asUser();
        {
            VelmorApp app;
            auto dialogs = std::make_shared<FakeFileDialogs>();
            dialogs->pushAnswer(path);
            setFileDialogs(dialogs);
            app.promptUserToSaveSample(makeSample());
            setFileDialogs(nullptr);
        }
        std::cout.flush();
        std::cerr.flush();
        ::_exit(0);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ChildRun run;
    run.out = readAll(outPipe[0]);
    run.err = readAll(errPipe[0]);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (pid < 0 || ::waitpid(pid, &run.status, 0) != pid)
        ADD_FAILURE() << "no child process";
    return run;
}

class SaveFailure : public ::testing::Test {
protected:
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(mDir), {})); }

    TempDir mTemp;
    fs::path mDir = mTemp.path();
    fs::path mOld = mDir / "old.json";
};

// A failed save prints one line naming the file and the cause, leaves the old file whole and no
// temporary file behind, and the program runs on (the child reaches its normal exit).
TEST_F(SaveFailure, EachFailedSavePrintsItsCauseAndTheProgramRunsOn) {
    struct Case {
        const char* name;
        std::function<fs::path()> setUp; // returns the path saved to
        rlim_t fileSizeLimit;
        std::string cause; // empty: the save succeeds
    };
    const rlim_t smallLimit = 256;
    ASSERT_GT(VelmorApp().wrapJsonToSaveInFile(makeSample()->toJson(), "sample").serialize().size(),
              4 * smallLimit);
    const std::vector<Case> cases = {
        {"saved", [&] { return mDir / "new.json"; }, RLIM_INFINITY, ""},
        {"missing folder", [&] { return mDir / "no" / "such.json"; }, RLIM_INFINITY, std::strerror(ENOENT)},
        {"read-only target",
         [&] {
             fs::permissions(mOld, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return mOld;
         },
         RLIM_INFINITY, std::strerror(EACCES)},
        {"file-size limit", [&] { return mOld; }, smallLimit, std::strerror(EFBIG)},
        {"file-size limit, quote and ampersand in the name", [&] { return mDir / "a \"b\" & c.json"; },
         smallLimit, std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator(mDir))
            fs::remove_all(e.path());
        std::ofstream(mOld.string()) << "old";
        fs::path target = c.setUp();
        size_t before = entries();

        ChildRun run = saveSampleInChild(target, c.fileSizeLimit);

        EXPECT_TRUE(run.exitedNormally()) << c.name << ": " << run.describe();
        EXPECT_EQ(run.out, "") << c.name;
        if (c.cause.empty()) {
            EXPECT_EQ(run.err, "") << c.name;
            EXPECT_EQ(JsonTree::load(target).getChild("Sample").getChild("name").getValue(), "Saved");
            continue;
        }
        EXPECT_EQ(run.err, "Failed to save .json '" + quotePath(target) + "': " + c.cause + "\n") << c.name;
        EXPECT_EQ(readFile(mOld), "old") << c.name;
        EXPECT_EQ(entries(), before) << c.name << ": a temporary file was left";
    }
}

// A folder the user may write and enter but not read: the file is replaced, then the folder
// cannot be opened to sync it. The save is done, and says so with the reason the folder was not
// synced; nothing reports it as failed. Root reads every folder, so the child gives up root.
TEST_F(SaveFailure, ASaveIntoAFolderThatCannotBeSyncedIsReportedDone) {
    fs::permissions(mDir, fs::perms::owner_all | fs::perms::group_exe | fs::perms::others_exe);
    const fs::path folder = mDir / "drop-box";
    fs::create_directories(folder);
    const fs::path target = folder / "old.json";
    std::ofstream(target.string()) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exe | fs::perms::group_write |
                                fs::perms::group_exe | fs::perms::others_write |
                                fs::perms::others_exe); // 0333

    ChildRun run = saveSampleInChild(target, RLIM_INFINITY, [] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(4);
    });

    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(run.exitedNormally()) << run.describe();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Saved .json '" + quotePath(target) +
                           "', but could not sync its folder: " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(JsonTree::load(target).getChild("Sample").getChild("name").getValue(), "Saved");
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(folder), {})), 1u) << "a temporary file was left";
}

// A model put past a budget behind the editors' backs is not written, since no reader would take
// it back; the line names the budget.
TEST_F(SaveFailure, AModelPastABudgetIsNotSavedAndTheLineNamesTheBudget) {
    VelmorApp app;
    auto dialogs = std::make_shared<FakeFileDialogs>();
    setFileDialogs(dialogs);
    auto named = makeSample();
    named->mName.assign(size_t(Budget::kMaxTextBytes) + 1, 'n');
    auto bands = std::make_shared<Sample>();
    for (int i = 0; i < 2; ++i) {
        Sample::Fragment f;
        f.mBases = 500;
        f.mAggregate.mWeights.assign(1000, 1.f);
        bands->mFragments.push_back(f);
    }
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 7, 20);
    for (int lane = 0; lane < 7; ++lane)
        gel->setSample(std::make_shared<Sample>(*bands), lane);
    for (int i = 0; i < 87; ++i)
        gel->mSamples[0]->mFragments.push_back(bands->mFragments[0]); // 101,000 bands in all
    struct Case {
        const char* name;
        std::function<void()> save;
        std::string budget;
    };
    const Case cases[] = {
        {"sample", [&] { app.promptUserToSaveSample(named); }, "a name of 1025 bytes, more than 1024"},
        {"gel", [&] { app.promptUserToSaveGel(gel); }, "101000 bands, more than 100000 in one gel"},
    };
    for (const Case& c : cases) {
        const fs::path target = mDir / (std::string(c.name) + ".json");
        dialogs->pushAnswer(target);
        ::testing::internal::CaptureStderr();
        c.save();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Failed to save .json '" + quotePath(target) + "': " + c.budget + "\n")
            << c.name;
        EXPECT_FALSE(fs::exists(target)) << c.name;
    }
    setFileDialogs(nullptr);
}

} // namespace
} // namespace velmor
