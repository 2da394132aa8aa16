#include "platform/core/FileIO.h"

#include "platform/core/Exception.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace velmor;

namespace {

class FileIO : public ::testing::Test {
protected:
    void put(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(mDir), {})); }

    TempDir mTemp;
    fs::path mDir = mTemp.path().string();
};

} // namespace

TEST_F(FileIO, ReadsRegularFilesAndFollowsSymlinks) {
    put(mDir / "a.json", "{}\n");
    EXPECT_EQ(readFile(mDir / "a.json"), "{}\n");
    fs::create_symlink(mDir / "a.json", mDir / "link.json");
    EXPECT_EQ(readFile(mDir / "link.json"), "{}\n");
}

TEST_F(FileIO, RefusesAnythingButARegularFileUnderTheCap) {
    EXPECT_THROW(readFile(mDir), ExcFileIo);
    EXPECT_THROW(readFile(mDir / "missing.json"), ExcFileIo);
    ASSERT_EQ(::mkfifo((mDir / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(readFile(mDir / "pipe"), ExcFileIo); // and does not block
    put(mDir / "big", std::string(101, 'x'));
    EXPECT_THROW(readFile(mDir / "big", 100), ExcFileIo);
    EXPECT_EQ(readFile(mDir / "big", 101).size(), 101u);
    EXPECT_THROW(readFile("/dev/zero"), ExcFileIo);
}

TEST_F(FileIO, WritesAtomicallyAndReplaces) {
    fs::path p = mDir / "gel.json";
    writeFileAtomically(p, "first");
    EXPECT_EQ(readFile(p), "first");
    writeFileAtomically(p, "second");
    EXPECT_EQ(readFile(p), "second");
    EXPECT_EQ(entries(), 1u) << "no temporary file left behind";
}

TEST_F(FileIO, FailedWriteReportsAndLeavesTheOldFileWhole) {
    fs::path p = mDir / "gel.json";
    writeFileAtomically(p, "old content");
    // A file-size limit makes the write itself fail half way, even for root.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(writeFileAtomically(p, std::string(1000, 'n')), ExcFileIo);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readFile(p), "old content");
    EXPECT_EQ(entries(), 1u) << "the temporary file is removed";
}

TEST_F(FileIO, RenameOntoAFolderFailsAndLeavesIt) {
    fs::create_directories(mDir / "taken" / "inner");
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
    writeFileAtomically(mDir / "link.json", "new");
    EXPECT_TRUE(fs::is_symlink(mDir / "link.json"));
    EXPECT_EQ(readFile(mDir / "target.json"), "new");
}

TEST(QuotePath, QuotesAndEscapesWithAmpersand) {
    EXPECT_EQ(quotePath("/tmp/a b.json"), "\"/tmp/a b.json\"");
    EXPECT_EQ(quotePath("/x/say \"hi\" & go"), "\"/x/say &\"hi&\" && go\"");
    EXPECT_EQ(quotePath(""), "\"\"");
}
