/*
 * Tests the buffer presets and their components, the exact-equality match between a buffer and a
 * preset, which buffers count as water, the compiled-in configuration defaults and the help URL,
 * and how a file path becomes a percent-encoded file URL. Buffer components are given in the order
 * Tris, Borate, Acetate, EDTA, as kBufferParamName[3] and the TAE values show.
 */
#include "model/Buffer.h"
#include "model/Config.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(Buffer, PresetsHoldTheirComponents) {
    EXPECT_EQ(kBufferPresetNames[kBufferPresetTBE], ".5x TBE");
    EXPECT_EQ(kBufferPresets[kBufferPresetTBE], Buffer(44.5f, 44.5f, 0, 1));
    EXPECT_EQ(kBufferPresets[kBufferPresetTAE], Buffer(40, 0, 20, 1));
    EXPECT_TRUE(kBufferPresets[kBufferPresetH2O].isWater());
    EXPECT_EQ(kBufferParamName[3], "EDTA");
    EXPECT_EQ(kBufferParamMax[3], 10.f);
}

TEST(Buffer, EditedComponentsMatchAPresetOnlyWhenExactlyEqual) {
    Buffer b = kBufferPresets[kBufferPresetH2O];
    b.mValue[0] = 40;
    b.mValue[2] = 20;
    b.mValue[3] = 1;
    EXPECT_EQ(b, kBufferPresets[kBufferPresetTAE]);
    b.mValue[3] = 1.0001f;
    EXPECT_NE(b, kBufferPresets[kBufferPresetTAE]);
}

TEST(Buffer, OnlyAllZeroIsWater) {
    // A buffer whose only nonzero component is EDTA at 1 is already not water.
    EXPECT_FALSE(Buffer(0, 0, 0, 1).isWater());
    EXPECT_FALSE(kBufferPresets[kBufferPresetTBE].isWater());
    EXPECT_TRUE(Buffer().isWater());
}

TEST(Config, DefaultsAreTheCompiledInOnes) {
    // Equal addresses mean kConfig and gConfig name the same object, not two copies.
    EXPECT_EQ(&kConfig, &gConfig);
    EXPECT_EQ(kConfig.mFileFormatVersion, "1.0");
    EXPECT_EQ(kConfig.mReverseSolverMaxIterations, 50);
    EXPECT_TRUE(kConfig.mEnableHighDensityDisplay);
    EXPECT_FALSE(kConfig.mEnableGelRenderHighDensity);
    EXPECT_TRUE(kConfig.mEnableWindowResize);
    EXPECT_TRUE(kConfig.mEnableGelRender);
    EXPECT_FALSE(kConfig.mEnableLoupeOnHover);
    EXPECT_FALSE(kConfig.mEnableGelViewDrag);
    EXPECT_FALSE(kConfig.mBandRolloverSelectsMicrotube);
    EXPECT_FALSE(kConfig.mHoverLoupeWhileMouseDown);
    EXPECT_TRUE(kConfig.mEnableBandDragToEmptyLane);
    EXPECT_FALSE(kConfig.mEnableBufferSliders);
    EXPECT_FALSE(kConfig.mDrawReverseSolverTest);
    EXPECT_EQ(kConfig.mNewFragAspectRatioChance, 0.f);
    EXPECT_EQ(kConfig.mNewFragAggregateChance, 0.f);
    EXPECT_TRUE(kConfig.mTimelineUnderGel);
}

TEST(Config, HelpURLIsAFileURLOfTheShippedGuide) {
    const std::string& url = kConfig.mHelpURL;
    // rfind with a start position of 0 can only match at index 0, so this is a prefix test.
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
    const std::string tail = "/assets/help/index.html";
    ASSERT_GE(url.size(), tail.size());
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail);
}

TEST(FileURL, PercentEncodesWhatAURLCannotCarry) {
    struct Case {
        const char* path;
        const char* url;
    };
    // A space becomes %20, # becomes %23, ? becomes %3F and % becomes %25. Each of the two UTF-8
    // bytes of ü is encoded on its own, while ~ _ - and / stay as they are.
    const Case cases[] = {
        {"/usr/share/velmor/help/index.html", "file:///usr/share/velmor/help/index.html"},
        {"/a b/c#d?e%f.html", "file:///a%20b/c%23d%3Fe%25f.html"},
        {"/h\xC3\xBC/x~y_z-1.html", "file:///h%C3%BC/x~y_z-1.html"},
        {"/q\"<>&'.html", "file:///q%22%3C%3E%26%27.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileURLFromPath(c.path), c.url) << c.path;
}

TEST(FileURL, RelativePathIsMadeAbsolute) {
    std::string url = fileURLFromPath("help/index.html");
    // The absolute prefix depends on the current directory, so only the scheme and the kept
    // relative tail are checked.
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
    EXPECT_NE(url.find("/help/index.html"), std::string::npos);
}
