/*
 * Tests how asset folders are found and used. findAssetDirectories searches for an "assets" folder
 * starting at the executable's folder, and setAssetDirectories overrides the list. getAssetPath
 * and requireAssetPath resolve relative names against that list in order. The fixture resets the
 * global folder list after each test so overrides do not leak.
 */
#include "platform/desktop/Assets.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace velmor;
namespace fs = boost::filesystem;

namespace {

// Restores the real asset folders whatever a test set.
class AssetLookup : public testing::Test {
protected:
    ~AssetLookup() override { resetAssetDirectories(); }
    TempDir mTree;
};

// Builds the relative path d0/d1/... with depth parts; depth 0 gives an empty path.
fs::path nested(int depth) {
    fs::path p;
    for (int i = 0; i < depth; ++i)
        p /= "d" + std::to_string(i);
    return p;
}

} // namespace

TEST_F(AssetLookup, BesideTheExecutableComesFirst) {
    const fs::path exeDir = mTree.makeDir("app/bin");
    mTree.makeDir("app/bin/assets");
    mTree.makeDir("app/assets");
    const auto dirs = findAssetDirectories(exeDir);
    // Only one folder is returned: the search stops at the first "assets" it finds.
    ASSERT_EQ(dirs.size(), 1u); // the sibling folder is also the first one the search finds
    EXPECT_EQ(dirs[0], exeDir / "assets");
}

TEST_F(AssetLookup, NearestParentFolderIsFound) {
    const fs::path exeDir = mTree.makeDir("src/build/dev/app");
    mTree.makeDir("src/assets");
    mTree.makeDir("assets"); // farther up: never reached
    const auto dirs = findAssetDirectories(exeDir);
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0], mTree.path() / "src/assets");
}

TEST_F(AssetLookup, NineParentsAndNoMore) {
    struct Case {
        int depth; // of the executable below the folder holding "assets"
        bool found;
    };
    // Depth 0 puts the executable in the folder holding "assets" itself; up to 9 levels below it
    // is still found, and 10 is not.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{9, true}, Case{10, false}}) {
        TempDir tree;
        tree.makeDir("root/assets");
        const fs::path exeDir = tree.makeDir(fs::path("root") / nested(c.depth));
        const auto dirs = findAssetDirectories(exeDir);
        EXPECT_EQ(dirs.size(), c.found ? 1u : 0u) << "depth " << c.depth;
    }
}

TEST_F(AssetLookup, AFileNamedAssetsIsNoFolder) {
    const fs::path exeDir = mTree.makeDir("a/b");
    // A plain file named "assets" is skipped and the search goes on to the parent.
    mTree.makeFile("a/b/assets");
    mTree.makeDir("a/assets");
    const auto dirs = findAssetDirectories(exeDir);
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0], mTree.path() / "a/assets");
}

TEST_F(AssetLookup, FirstFolderHoldingThePathWins) {
    const fs::path first = mTree.makeDir("one");
    const fs::path second = mTree.makeDir("two");
    mTree.makeFile("two/palette/1kbladder.xml");
    mTree.makeFile("one/help.png");
    mTree.makeFile("two/help.png");
    setAssetDirectories({first, second});
    // Folders are tried in the order set. A missing name or an empty path gives an empty result
    // rather than an error.
    EXPECT_EQ(getAssetPath("help.png"), first / "help.png");
    EXPECT_EQ(getAssetPath("palette"), second / "palette"); // folders count too
    EXPECT_EQ(getAssetPath(fs::path("palette") / "1kbladder.xml"), second / "palette/1kbladder.xml");
    EXPECT_TRUE(getAssetPath("missing.png").empty());
    EXPECT_TRUE(getAssetPath("").empty());
}

TEST_F(AssetLookup, PathsOutsideTheFoldersAreNoAssets) {
    const fs::path dir = mTree.makeDir("assets");
    mTree.makeFile("secret.txt");
    setAssetDirectories({dir});
    // Both a ".." escape and an absolute path to an existing file outside the folders give an
    // empty result.
    EXPECT_TRUE(getAssetPath("../secret.txt").empty());
    EXPECT_TRUE(getAssetPath(mTree.path() / "secret.txt").empty());
}

TEST_F(AssetLookup, MissingAssetIsReportedByNameNotOpenedHere) {
    setAssetDirectories({});
    try {
        // With no folders set, the lookup throws AssetNotFoundError. The error carries the
        // relative path and names it in what().
        requireAssetPath("palette/1kbladder.xml");
        FAIL() << "no exception";
    } catch (const AssetNotFoundError& e) {
        EXPECT_EQ(e.getRelativePath(), fs::path("palette/1kbladder.xml"));
        EXPECT_NE(std::string(e.what()).find("palette/1kbladder.xml"), std::string::npos);
    }
}

TEST_F(AssetLookup, RunningExecutableIsKnown) {
    const fs::path exeDir = getExecutableDir();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_TRUE(fs::is_directory(exeDir));
    resetAssetDirectories();
    // After a reset, the list equals a fresh search from the running executable's folder.
    EXPECT_EQ(getAssetDirectories(), findAssetDirectories(exeDir));
}
