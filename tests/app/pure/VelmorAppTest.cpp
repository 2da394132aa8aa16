/*
 * Tests of the application object: the static mInstance pointer names whichever VelmorApp was made
 * last and is cleared when one ends, and the members start at their defaults. getUIFont picks the
 * doubled font only for scale 2 and, when given a pointer, writes the scale it chose.
 * calcOverloadedAssetPath uses the source root first, then the first asset folder, and otherwise
 * prints a failure line and gives an empty path. prepareSettings copies two configuration flags
 * into the window settings and leaves the rest unchanged.
 */
#include "app/VelmorApp.h"

#include "model/Config.h"
#include "model/Sample.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/text/TextureFont.h"
#include "tests/app/ScopedSrcRoot.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace velmor {
namespace {

using test::ScopedSrcRoot;

class VelmorAppTest : public ::testing::Test {
protected:
    // Two tests replace the asset folder list with setAssetDirectories; resetting it here keeps
    // that list from reaching later tests.
    void TearDown() override { resetAssetDirectories(); }
    VelmorApp mApp;
};

TEST_F(VelmorAppTest, InstanceIsTheLiveApplication) {
    EXPECT_EQ(VelmorApp::mInstance, &mApp);
    {
        // A second one would replace it; its end clears the pointer.
        VelmorApp other;
        EXPECT_EQ(VelmorApp::mInstance, &other);
    }
    // mApp is still alive here, yet the pointer is null: the ending instance does not bring back
    // the one made before it.
    EXPECT_EQ(VelmorApp::mInstance, nullptr);
}

TEST_F(VelmorAppTest, MembersStartAsTheirDefaults) {
    EXPECT_EQ(mApp.mModifierKeys, 0);
    EXPECT_EQ(mApp.mFileWatch.getInterval(), 1.f);
    EXPECT_EQ(mApp.mFileWatch.getNumRegistrations(), 0u);
    EXPECT_FALSE(mApp.mCloseSettingsViewOnUpdate);
    EXPECT_TRUE(mApp.mOverloadedAssetPath.empty());
}

TEST_F(VelmorAppTest, GetUIFontGivesTheDoubleFontOnlyForScaleTwo) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scoped(rec);
    mApp.mUIFont = gl::TextureFont::create(Font(kLayout.mUIFontName, 12));
    mApp.mUIFont2x = gl::TextureFont::create(Font(kLayout.mUIFontName, 24));
    struct Case {
        int scale;
        bool doubled;
    };
    // Only 2 gives the doubled font; 1, 3, 0 and -2 all give the plain one and store 1.
    for (Case c : {Case{2, true}, Case{1, false}, Case{3, false}, Case{0, false}, Case{-2, false}}) {
        // Starting from -7, a value that no case expects, shows that getUIFont really wrote the
        // scale in every case.
        int stored = -7;
        auto font = mApp.getUIFont(c.scale, &stored);
        EXPECT_EQ(font, c.doubled ? mApp.mUIFont2x : mApp.mUIFont) << "scale " << c.scale;
        EXPECT_EQ(stored, c.doubled ? 2 : 1) << "scale " << c.scale;
    }
    // A null out-pointer is accepted, and the choice of font stays the same.
    EXPECT_EQ(mApp.getUIFont(2, nullptr), mApp.mUIFont2x);
    EXPECT_EQ(mApp.getUIFont(1, nullptr), mApp.mUIFont);
}

TEST_F(VelmorAppTest, SrcRootNamesTheAssetsBesideItWithoutNormalising) {
    ScopedSrcRoot root("/a/src");
    // The expected path keeps its ".." segment, so this fails if the result is ever normalised to
    // "/a/assets".
    EXPECT_EQ(mApp.calcOverloadedAssetPath(), boost::filesystem::path("/a/src/../assets"));
}

TEST_F(VelmorAppTest, WithoutSrcRootTheFirstAssetFolderIsUsed) {
    ScopedSrcRoot root(nullptr);
    setAssetDirectories({"/first/assets", "/second/assets"});
    EXPECT_EQ(mApp.calcOverloadedAssetPath(), boost::filesystem::path("/first/assets"));
}

TEST_F(VelmorAppTest, WithoutAnyAssetFolderTheFailureIsReportedAndThePathIsEmpty) {
    ScopedSrcRoot root(nullptr);
    setAssetDirectories({});
    ::testing::internal::CaptureStderr();
    // With an empty folder list the call both returns an empty path and prints exactly one line to
    // stderr.
    EXPECT_TRUE(mApp.calcOverloadedAssetPath().empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to find any asset directories\n");
}

TEST(VelmorAppSettingsTest, PrepareSettingsFollowsTheConfigurationAndChangesNothingElse) {
    App::Settings s;
    // Each flag starts opposite to the configuration, so the checks below pass only if
    // prepareSettings wrote it.
    s.setResizable(!kConfig.mEnableWindowResize);
    s.setHighDensityDisplayEnabled(!kConfig.mEnableHighDensityDisplay);
    VelmorApp::prepareSettings(&s);
    EXPECT_EQ(s.window.resizable, kConfig.mEnableWindowResize);
    EXPECT_EQ(s.window.highDensity, kConfig.mEnableHighDensityDisplay);
    App::Settings defaults;
    // Fields the configuration does not cover must match a freshly made Settings.
    EXPECT_EQ(s.frameRate, defaults.frameRate);
    EXPECT_EQ(s.window.size, defaults.window.size);
    EXPECT_FALSE(s.quit);
}

} // namespace
} // namespace velmor
