/*
 * Drives VelmorApp::load on files written into a temporary folder, capturing stdout and stderr
 * separately. The tests fix which extension selects which reader (.xml, .json, picture types),
 * which stream each failure message goes to, and when a sample or a focused picture overlay is
 * produced. The extension rule is tested on its own, including names that are all extension and a
 * path ending in "..".
 */
#include "app/VelmorApp.h"

#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "tests/app/TestGif.h"
#include "tests/support/TempDir.h"
#include "ui/ImageView.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmor {
namespace {

namespace fs = std::filesystem;

class LoadFileTest : public ::testing::Test {
protected:
    // Creates or overwrites the file in the temporary folder and returns its full path.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = mDir / name;
        std::ofstream(p) << text;
        return p;
    }

    // Loads into an out-sample, capturing both console streams.
    std::shared_ptr<Sample> loadSample(const fs::path& p) {
        std::shared_ptr<Sample> sample;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // No second argument is passed; a loaded sample comes back through the out-pointer.
        mApp.load(p, nullptr, &sample);
        mOut = ::testing::internal::GetCapturedStdout();
        mErr = ::testing::internal::GetCapturedStderr();
        return sample;
    }

    VelmorApp mApp;
    // mTemp must be declared before mDir, because members are initialised in declaration order and
    // mDir is built from mTemp's path.
    TempDir mTemp;
    fs::path mDir = mTemp.path().string();
    std::string mOut, mErr;
};

// A valid header followed by a sample with two fragments.
const char* kSampleJson = R"({
   "Velmor" : { "type" : "sample", "version" : "2.0" },
   "Sample" : { "name" : "Two", "Fragments" : [ { "Bases" : 500, "Mass" : 40 }, { "Bases" : 3000, "Mass" : 60 } ] }
})";

TEST_F(LoadFileTest, TheShippedLadderReadsIntoASample) {
    auto sample = loadSample(fs::path(VELMOR_SOURCE_DIR) / "assets" / "palette" / "1kbladder.xml");
    ASSERT_TRUE(sample);
    int dna = 0;
    // A dye of -1 marks a DNA fragment.
    for (const auto& f : sample->mFragments)
        dna += f.mDye == -1 ? 1 : 0;
    EXPECT_EQ(dna, 14);
    EXPECT_EQ(mOut, "");
    EXPECT_EQ(mErr, "");
}

TEST_F(LoadFileTest, AJsonSampleFileReadsIntoASampleAndItsHeaderIsShownTwice) {
    auto sample = loadSample(write("s.json", kSampleJson));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->mName, "Two");
    const std::string line = "Verified json save file, version '2.0', type 'sample'\n";
    // A valid file prints its header line twice on stdout.
    EXPECT_EQ(mOut, line + line);
}

TEST_F(LoadFileTest, AMissingXmlFileIsReportedWithItsQuotedPath) {
    // The path is printed in its quotePath form, and the name contains quote marks.
    fs::path p = mDir / "no \"such\".xml";
    auto sample = loadSample(p);
    EXPECT_FALSE(sample);
    EXPECT_EQ(mOut, "Failed to load .xml '" + quotePath(p) + "'\n");
}

TEST_F(LoadFileTest, XmlWithoutASampleElementGivesNothingSilently) {
    // Well-formed XML without a Sample element gives no sample and no message.
    auto sample = loadSample(write("other.xml", "<Gel><Fragment/></Gel>"));
    EXPECT_FALSE(sample);
    EXPECT_EQ(mOut, "");
    EXPECT_EQ(mErr, "");
}

TEST_F(LoadFileTest, BrokenJsonIsReportedOnStandardError) {
    fs::path p = write("broken.json", "{ \"Velmor\" : ");
    EXPECT_FALSE(loadSample(p));
    EXPECT_EQ(mErr, "Failed to load .json '" + quotePath(p) + "'\n");
}

TEST_F(LoadFileTest, JsonWithoutTheHeaderIsAnUnknownType) {
    EXPECT_FALSE(loadSample(write("plain.json", R"({ "Sample" : {} })")));
    // With no header, the type is shown as empty quotes.
    EXPECT_EQ(mErr, "Unknown json file type ''\n");
}

TEST_F(LoadFileTest, TheTypeIsMatchedExactly) {
    std::string text = kSampleJson;
    // Replaces the 8 characters of the quoted lowercase type with a capitalised one.
    text.replace(text.find("\"sample\""), 8, "\"Sample\"");
    EXPECT_FALSE(loadSample(write("capital.json", text)));
    EXPECT_EQ(mErr, "Unknown json file type 'Sample'\n");
}

TEST_F(LoadFileTest, ASampleTypeWithoutItsPayloadIsIgnoredSilently) {
    EXPECT_FALSE(
        loadSample(write("empty.json", R"({ "velmor" : { "TYPE" : "sample", "Version" : "1.0" } })")));
    // This header gives no sample and writes nothing to stderr.
    EXPECT_EQ(mErr, "");
}

TEST_F(LoadFileTest, ExtensionsAreCaseSensitiveAndOthersAreIgnored) {
    // Even with valid sample JSON inside, these names produce nothing and print nothing.
    for (const char* name : {"a.XML", "b.Json", "c.txt", "noext"}) {
        EXPECT_FALSE(loadSample(write(name, kSampleJson))) << name;
        EXPECT_EQ(mOut + mErr, "") << name;
    }
}

TEST_F(LoadFileTest, PicturesBecomeFocusedOverlaysAndFailuresAreReportedOnStandardOutput) {
    // Textures go to a recording backend, so pictures can be loaded without a GL context.
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    const std::string gif = test::solidGif(6, 4, {test::kGifRed, test::kGifGreen});
    struct Case {
        const char* name;
        std::string bytes;
        bool failureLine;
        glm::ivec2 size; // of the overlay made, (0, 0) for none
    } cases[] = {
        {"a.XML", kSampleJson, false, {0, 0}},
        {"b.Json", kSampleJson, false, {0, 0}},
        {"c.JPG", gif, false, {0, 0}},
        {"d.GIF", gif, false, {0, 0}},
        {"broken.png", "\x89PNG\r\n\x1a\n broken", true, {0, 0}},
        {"text.gif", "not a picture", true, {0, 0}},
        {"anim.gif", gif, false, {6, 4}},
    };
    for (const Case& c : cases) {
        // The view list and focus are reset for each case, so the count and focus checks see only
        // what that case added.
        mApp.mViews.mViewList.clear();
        mApp.mViews.setKeyboardFocusView(nullptr);
        fs::path p = write(c.name, c.bytes);
        EXPECT_FALSE(loadSample(p)) << c.name;
        EXPECT_EQ(mErr, "") << c.name;
        // Broken pictures are reported on stdout, not stderr; upper-case picture extensions are
        // ignored silently.
        EXPECT_EQ(mOut, c.failureLine ? "Failed to load image '" + quotePath(p) + "'\n" : "") << c.name;
        if (c.size == glm::ivec2(0)) {
            EXPECT_TRUE(mApp.mViews.mViewList.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(mApp.mViews.mViewList.size(), 1u) << c.name;
        auto view = std::dynamic_pointer_cast<ImageView>(mApp.mViews.mViewList.back());
        ASSERT_TRUE(view) << c.name;
        EXPECT_EQ(view->mImage->getSize(), c.size) << c.name;
        EXPECT_TRUE(view->mImage->hasMipmap()) << c.name;
        // Without a drop position the picture stays at the origin.
        EXPECT_EQ(view->mFrame, Rectf(0, 0, float(c.size.x), float(c.size.y))) << c.name;
        // The new overlay takes the keyboard focus.
        EXPECT_EQ(mApp.mViews.mKeyboardFocusView, view) << c.name;
    }
}

TEST_F(LoadFileTest, TheExtensionIsTheLastDotOfTheNameAndWhatFollows) {
    // A name that is all extension still names its type.
    for (const char* name : {".json", "two.dots.json", "..json"}) {
        auto sample = loadSample(write(name, kSampleJson));
        ASSERT_TRUE(sample) << name;
        EXPECT_EQ(sample->mName, "Two") << name;
    }
    fs::create_directories(mDir / "folder.json");
    // Under the last-dot rule the final element ".." has an empty extension, so nothing loads
    // despite the .json folder in the path.
    EXPECT_FALSE(loadSample(mDir / "folder.json" / ".."));
    EXPECT_EQ(mOut + mErr, "");
}

} // namespace
} // namespace velmor
