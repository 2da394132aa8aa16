/*
 * Tests readFile, writeFileAtomically and quotePath against a real scratch folder that each
 * fixture instance gets from TempDir. entries() counts what sits directly in that folder, which is
 * how the tests catch a temporary file left behind by a save. Faults are provoked for real: a
 * fifo, a file-size limit with SIGXFSZ ignored, permission bits, symlink loops, and a forked child
 * that gives up root. Tests that change process-wide state (the file-size limit and the SIGXFSZ
 * handler) put it back before checking results, so the later reads run unlimited.
 */
#include "platform/core/FileIO.h"

#include "platform/core/Exception.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = boost::filesystem;
using namespace velmor;

namespace {

class FileIO : public ::testing::Test {
protected:
    // Binary mode keeps the bytes exact. The temporary stream is destroyed at the end of the
    // statement, so the data is flushed before the next line reads it.
    void put(const fs::path& p, const std::string& data) {
        std::ofstream(p.string(), std::ios::binary) << data;
    }
    // Counts only the folder's direct entries, not recursively; a default-constructed
    // directory_iterator is the end iterator.
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(mDir), {})); }

    TempDir mTemp;
    // Members are initialised in declaration order, so mTemp exists before its path is taken here;
    // declaring mDir first would read an unconstructed TempDir.
    fs::path mDir = mTemp.path();
};

} // namespace

TEST_F(FileIO, ReadsRegularFilesAndFollowsSymlinks) {
    put(mDir / "a.json", "{}\n");
    EXPECT_EQ(readFile(mDir / "a.json"), "{}\n");
    fs::create_symlink(mDir / "a.json", mDir / "link.json");
    // Reading through the link yields the target's bytes.
    EXPECT_EQ(readFile(mDir / "link.json"), "{}\n");
}

TEST_F(FileIO, RefusesAnythingButARegularFileUnderTheCap) {
    EXPECT_THROW(readFile(mDir), ExcFileIo);
    EXPECT_THROW(readFile(mDir / "missing.json"), ExcFileIo);
    ASSERT_EQ(::mkfifo((mDir / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(readFile(mDir / "pipe"), ExcFileIo); // and does not block
    put(mDir / "big", std::string(101, 'x'));
    // The cap is inclusive: a 101-byte file fails with a cap of 100 and passes with a cap of 101.
    EXPECT_THROW(readFile(mDir / "big", 100), ExcFileIo);
    EXPECT_EQ(readFile(mDir / "big", 101).size(), 101u);
    // A character device is not a regular file, so it is refused like the pipe, with the default
    // cap.
    EXPECT_THROW(readFile("/dev/zero"), ExcFileIo);
}

TEST_F(FileIO, WritesAtomicallyAndReplaces) {
    fs::path p = mDir / "gel.json";
    writeFileAtomically(p, "first");
    EXPECT_EQ(readFile(p), "first");
    writeFileAtomically(p, "second");
    EXPECT_EQ(readFile(p), "second");
    // Only gel.json itself remains after two saves.
    EXPECT_EQ(entries(), 1u) << "no temporary file left behind";
}

TEST_F(FileIO, FailedWriteReportsAndLeavesTheOldFileWhole) {
    fs::path p = mDir / "gel.json";
    writeFileAtomically(p, "old content");
    // A file-size limit makes the write itself fail half way, even for root.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action for SIGXFSZ ends the process; ignoring it makes the over-limit write
    // return an error (EFBIG) instead, so writeFileAtomically can throw.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered and the hard limit is untouched, so raising it back needs no
    // privilege.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(writeFileAtomically(p, std::string(1000, 'n')), ExcFileIo);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The failed write went to a temporary file and no rename happened, so the earlier content
    // survives.
    EXPECT_EQ(readFile(p), "old content");
    EXPECT_EQ(entries(), 1u) << "the temporary file is removed";
}

TEST_F(FileIO, RenameOntoAFolderFailsAndLeavesIt) {
    fs::create_directories(mDir / "taken" / "inner");
    // A file cannot be renamed over a directory, so the save fails; the single entry counted is
    // "taken" itself.
    EXPECT_THROW(writeFileAtomically(mDir / "taken", "x"), ExcFileIo);
    EXPECT_TRUE(fs::is_directory(mDir / "taken" / "inner"));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileIO, WriteIntoAMissingFolderFails) {
    EXPECT_THROW(writeFileAtomically(mDir / "no" / "such.json", "x"), ExcFileIo);
}

TEST_F(FileIO, WriteThroughASymlinkReplacesItsTarget) {
    put(mDir / "target.json", "old");
    fs::create_symlink(mDir / "target.json", mDir / "link.json");
    // The save replaces the file the link points at and leaves the link in place.
    writeFileAtomically(mDir / "link.json", "new");
    EXPECT_TRUE(fs::is_symlink(mDir / "link.json"));
    EXPECT_EQ(readFile(mDir / "target.json"), "new");
}

// Each fault is reported naming the file and its cause, leaves the old file whole and no temporary
// file behind.
TEST_F(FileIO, SaveFaultsAreReportedAndLoseNothing) {
    // One fault scenario: setUp builds the situation after the folder is wiped and returns the
    // path to save to; cause is the expected ExcFileIo::cause() text.
    struct Case {
        const char* name;
        std::function<fs::path()> setUp; // returns the path saved to
        fs::path old;                    // a file that must keep "old"
        std::string cause;
        // Only the "full file system" case sets this, lowering the file-size limit around the
        // save.
        bool fileSizeLimit = false;
    };
    fs::path oldFile = mDir / "old.json";
    const std::vector<Case> cases = {
        {"missing folder", [&] { return mDir / "no" / "such.json"; }, oldFile, std::strerror(ENOENT)},
        {"folder that is a file", [&] { return oldFile / "x.json"; }, oldFile, std::strerror(ENOTDIR)},
        {"full file system", [&] { return oldFile; }, oldFile, std::strerror(EFBIG), true},
        {"link loop",
         [&] {
             // Two relative links, each naming the other, so resolving a.json fails with ELOOP.
             fs::create_symlink("b.json", mDir / "a.json");
             fs::create_symlink("a.json", mDir / "b.json");
             return mDir / "a.json";
         },
         oldFile, std::strerror(ELOOP)},
        {"read-only target",
         [&] {
             // Read-only for everyone: the save must refuse the target with EACCES rather than
             // replace it.
             fs::permissions(oldFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return oldFile;
         },
         oldFile, std::strerror(EACCES)},
        {"link to a read-only target",
         [&] {
             fs::permissions(oldFile, fs::perms::owner_read);
             fs::create_symlink(oldFile, mDir / "link.json");
             return mDir / "link.json";
         },
         oldFile, std::strerror(EACCES)},
        {"pipe",
         [&] {
             // EXPECT, not ASSERT: gtest's ASSERT macros return void, which a lambda returning a
             // path cannot do.
             EXPECT_EQ(::mkfifo((mDir / "pipe").c_str(), 0600), 0);
             return mDir / "pipe";
         },
         oldFile, "Not a regular file"},
    };
    for (const Case& c : cases) {
        // Earlier cases leave links, a pipe and changed permissions behind, so every entry is
        // removed before each case.
        for (const auto& e : fs::directory_iterator(mDir))
            fs::remove_all(e.path());
        put(oldFile, "old");
        fs::path target = c.setUp();
        // Counted after setUp, so links or the pipe it made are included; the failed save must add
        // nothing.
        size_t before = entries();
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // SIGXFSZ is ignored in every case, not only the limit case, and the earlier handler is
        // put back after the save.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fileSizeLimit) {
            struct rlimit small = old;
            small.rlim_cur = 16;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        try {
            // 1000 bytes is well past the 16-byte limit of the "full file system" case.
            writeFileAtomically(target, std::string(1000, 'n'));
            // Reached only when no exception was thrown.
            ADD_FAILURE() << c.name << ": reported success";
        } catch (const ExcFileIo& e) {
            // The message must name the file, which shows as the scratch folder's path inside it.
            EXPECT_NE(std::string(e.what()).find(mDir.string()), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_EQ(e.cause(), c.cause) << c.name;
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(readFile(c.old), "old") << c.name;
        EXPECT_EQ(entries(), before) << c.name << ": a temporary file was left";
    }
}

TEST_F(FileIO, SavesThroughLinksAndUnderLongNames) {
    struct Case {
        const char* name;
        std::function<fs::path()> setUp; // returns the path saved to
        fs::path written;                // the file that must then hold the data
        std::vector<fs::path> links;     // must still be links
    };
    fs::create_directories(mDir / "sub");
    // 245 bytes plus ".json" makes 250.
    const std::string longName = std::string(245, 'g') + ".json"; // 250 bytes, under the limit
    const std::vector<Case> cases = {
        {"dangling link",
         [&] {
             // The link points at a file that does not exist yet; the save creates it and the link
             // stays a link.
             fs::create_symlink(mDir / "new.json", mDir / "link.json");
             return mDir / "link.json";
         },
         mDir / "new.json",
         {mDir / "link.json"}},
        {"chain of relative links",
         [&] {
             // Relative link targets resolve against the link's own folder: a.json -> sub/b.json
             // -> sub/../c.json, which is mDir/c.json.
             fs::create_symlink("sub/b.json", mDir / "a.json");
             fs::create_symlink("../c.json", mDir / "sub" / "b.json");
             return mDir / "a.json";
         },
         mDir / "c.json",
         {mDir / "a.json", mDir / "sub" / "b.json"}},
        {"250-byte name", [&] { return mDir / longName; }, mDir / longName, {}},
        {"existing file keeps its mode",
         [&] {
             put(mDir / "kept.json", "old");
             fs::permissions(mDir / "kept.json", fs::perms::owner_read | fs::perms::owner_write);
             return mDir / "kept.json";
         },
         mDir / "kept.json",
         {}},
    };
    for (const Case& c : cases) {
        fs::path target = c.setUp();
        // One more entry is expected when the written file does not exist yet and sits directly in
        // mDir. For example, in the dangling-link case new.json is missing, so before is the
        // current count plus 1; the bool converts to 0 or 1.
        size_t before = entries() + (fs::exists(c.written) ? 0 : c.written.parent_path() == mDir);
        // The case name doubles as the content, so each case's result is distinct.
        writeFileAtomically(target, c.name);
        EXPECT_EQ(readFile(c.written), c.name);
        for (const fs::path& link : c.links)
            EXPECT_TRUE(fs::is_symlink(link)) << c.name << ": " << link;
        EXPECT_EQ(entries(), before) << c.name << ": a temporary file was left";
    }
    // Checked after the loop, once kept.json has been replaced: the replacement keeps the old
    // file's 0600 mode.
    EXPECT_EQ(fs::status(mDir / "kept.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// In a folder the user may write and enter but not read, the file is replaced and then the
// folder cannot be opened to sync it: the save has succeeded all the same, and says why the folder
// was not synced. Root reads every folder, so the child gives up root first.
TEST_F(FileIO, AFolderThatCannotBeSyncedAfterTheRenameIsNoFailedSave) {
    // 0711: the child, once it is no longer root, can still pass through mDir to reach the folder.
    fs::permissions(mDir, fs::perms::owner_all | fs::perms::group_exe | fs::perms::others_exe);
    const fs::path folder = mDir / "drop-box";
    fs::create_directories(folder);
    const fs::path target = folder / "gel.json";
    put(target, "old");
    // 0666, so whoever the child runs as passes the check on the target's writability that the
    // read-only cases above show.
    fs::permissions(target, fs::perms::all_all & ~(fs::perms::owner_exe | fs::perms::group_exe |
                                                   fs::perms::others_exe)); // 0666
    // The folder can be written and entered but not listed or opened for reading.
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exe | fs::perms::group_write |
                                fs::perms::group_exe | fs::perms::others_write |
                                fs::perms::others_exe); // 0333
    // The uid change happens in a child, so this test process keeps its privileges.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Only a root child changes its ids; failing to do so ends with code 3.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        // If the child can open the folder, the sync would not fail, and code 4 marks the premise
        // as broken.
        if (::open(folder.c_str(), O_RDONLY | O_DIRECTORY) >= 0)
            ::_exit(4); // the folder is readable after all: nothing to show
        try {
            // The return value is the cause of the folder not being synced; a save that throws
            // ends with code 2. _exit ends the child without running atexit handlers or the test
            // framework's own cleanup.
            const std::string unsynced = writeFileAtomically(target, "new");
            ::_exit(unsynced == std::strerror(EACCES) ? 0 : 1);
        } catch (const ExcFileIo&) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Read permission is restored before any ASSERT can return early, so the folder can still be
    // listed and removed.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no cause for the unsynced folder, 2: reported as failed, "
                                         "3: could not give up root, 4: the folder was readable";
    EXPECT_EQ(readFile(target), "new");
    // Only gel.json is in the folder, so no temporary file remains.
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(folder), {})), 1u) << "a temporary file was left";
}

TEST(QuotePath, QuotesAndEscapesWithAmpersand) {
    EXPECT_EQ(quotePath("/tmp/a b.json"), "\"/tmp/a b.json\"");
    // Each double quote inside is escaped as &" and each ampersand as &&, and the whole is wrapped
    // in double quotes: say "hi" & go becomes "say &"hi&" && go".
    EXPECT_EQ(quotePath("/x/say \"hi\" & go"), "\"/x/say &\"hi&\" && go\"");
    EXPECT_EQ(quotePath(""), "\"\"");
}
