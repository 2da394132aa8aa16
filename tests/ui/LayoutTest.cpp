/*
 * Checks the shared Layout defaults and the loader for interface images: how the @Nx variant name
 * is built, when the double-resolution twin is tried, what lands in the cache and what is written
 * to stderr. The loader tests compare captured stderr byte for byte against errorLine, so that
 * message format is part of the tested behaviour. Further tests cover lookup through the asset
 * folders, text rendering at a pixel scale, heading placement against the font's descent, and
 * brace centring. LayoutFixture routes graphics calls to a recording backend and clears the
 * content-scale override after each test.
 */
#include "ui/Layout.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "platform/text/Font.h"

#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace velmor;
namespace fs = boost::filesystem;

namespace {

// The test images live in ui/images under the folder named by the VELMOR_TEST_DATA environment
// variable.
fs::path imageDir() {
    return fs::path(std::getenv("VELMOR_TEST_DATA")) / "ui" / "images";
}

// Builds the exact line the loader prints when a file fails to load, with the quoted path inside
// single quotes and a trailing newline.
std::string errorLine(const fs::path& p) {
    return "ERROR loading '\"" + p.string() + "\"'\n";
}

// Fresh layout (empty cache), recording backend, and a fixed content scale.
struct LayoutFixture : ::testing::Test {
    // rec must be declared before scope, because scope is built from it and members are
    // constructed in declaration order.
    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
    Layout layout;
    // Sets the override back to 0 so that a content scale chosen by one test does not carry over
    // into the next.
    void TearDown() override { setWindowContentScaleOverride(0); }
};

} // namespace

// kLayout and gLayout must be the same object. A change to any of these defaults has to be
// mirrored here.
TEST(LayoutDefaults, StaticInstanceCarriesDefaults) {
    EXPECT_EQ(&kLayout, &gLayout);
    EXPECT_EQ(kLayout.mWindowSize, glm::vec2(1365, 768));
    EXPECT_EQ(kLayout.mGelNumLanes, 7);
    EXPECT_EQ(kLayout.mMicrotubeSelectColor, Color(161 / 255.f, 214 / 255.f, 1));
    EXPECT_EQ(kLayout.mSampleSettingsHeading, "Buffer + Dyes");
    EXPECT_EQ(kLayout.mHeadFontName, "Avenir-Heavy");
    EXPECT_EQ(kLayout.mUIFontName, "Avenir-Medium");
    EXPECT_EQ(kLayout.mBraceSize, glm::vec2(44, 465));
    EXPECT_FALSE(kLayout.mDebugDrawLayout);
    EXPECT_TRUE(kLayout.mUIImageCache.empty());
}

// The @Nx suffix goes between the stem and the extension, and the directory and any spaces in the
// stem are kept.
TEST(LayoutImages, VariantNames) {
    EXPECT_EQ(uiImageVariantPath("a/b/help.png", 2), fs::path("a/b/help@2x.png"));
    EXPECT_EQ(uiImageVariantPath("help.png", 3), fs::path("help@3x.png"));
    EXPECT_EQ(uiImageVariantPath("/x/Orange G.png", 2), fs::path("/x/Orange G@2x.png"));
}

TEST_F(LayoutFixture, LoaderTable) {
    enum Files { Plain, Both, None };
    struct Case {
        float contentScale;
        Files files;
        glm::ivec2 size; // (0, 0): no texture
        int outScale;    // -7: not written
        std::vector<std::string> tried;
    } cases[] = {
        {1, Plain, {3, 2}, 1, {}},
        {1, Both, {3, 2}, 1, {}},
        {1, None, {0, 0}, -7, {"none.png"}},
        {1.5f, Plain, {3, 2}, 1, {}},
        {1.5f, Both, {3, 2}, 1, {}},
        {1.5f, None, {0, 0}, -7, {"none.png"}},
        {3, Both, {3, 2}, 1, {}},
        {2, Plain, {3, 2}, 1, {"plain@2x.png"}},
        {2, Both, {6, 4}, 2, {}},
        {2, None, {0, 0}, -7, {"none@2x.png", "none.png"}},
    };
    // Indexed by Files, so the enum order must match this array.
    const char* names[] = {"plain.png", "both.png", "none.png"};
    for (const Case& c : cases) {
        // A new Layout for each case keeps an earlier case's cached texture from answering this
        // one.
        Layout fresh;
        setWindowContentScaleOverride(c.contentScale);
        // -7 is no scale the loader ever reports, so it still being -7 shows that a failed load
        // did not write outScale.
        int outScale = -7;
        testing::internal::CaptureStderr();
        auto texture = fresh.uiImageWithPath(imageDir() / names[c.files], -1, &outScale);
        std::string err = testing::internal::GetCapturedStderr();
        std::string want;
        for (auto& t : c.tried)
            want += errorLine(imageDir() / t);
        // Only at content scale exactly 2 is the @2x name tried first. At 1, 1.5 and 3 only the
        // plain name is tried, and Both loads the 3x2 picture with scale 1.
        SCOPED_TRACE(std::string(names[c.files]) + " at " + std::to_string(c.contentScale));
        EXPECT_EQ(err, want);
        EXPECT_EQ(outScale, c.outScale);
        EXPECT_EQ(texture ? texture->getSize() : glm::ivec2(0), c.size);
        // A success adds one cache entry and a failure adds none.
        EXPECT_EQ(fresh.mUIImageCache.size(), texture ? 1u : 0u);
    }
}

TEST_F(LayoutFixture, FailuresAreRetriedAndSuccessesCached) {
    setWindowContentScaleOverride(2);
    testing::internal::CaptureStderr();
    int s1 = 0, s2 = 0;
    auto first = layout.uiImageWithPath(imageDir() / "plain.png", -1, &s1);
    auto second = layout.uiImageWithPath(imageDir() / "plain.png", -1, &s2);
    std::string err = testing::internal::GetCapturedStderr();
    // The same error appears twice, so the missing @2x file is searched for again on the second
    // call instead of being remembered as absent.
    EXPECT_EQ(err, errorLine(imageDir() / "plain@2x.png") + errorLine(imageDir() / "plain@2x.png"));
    ASSERT_TRUE(first);
    // The second call returns the very texture the first one cached.
    EXPECT_EQ(first, second);
    EXPECT_EQ(s2, 1);
    // The cache key is the requested name, not the variant that was actually loaded.
    EXPECT_EQ(layout.mUIImageCache.count(imageDir() / "plain.png"), 1u);
}

TEST_F(LayoutFixture, ExplicitScaleHasNoFallback) {
    int outScale = 0;
    // A scale given by the caller picks the @3x name directly: 9x6 is three times the 3x2 base
    // picture.
    auto triple = layout.uiImageWithPath(imageDir() / "triple.png", 3, &outScale);
    ASSERT_TRUE(triple);
    EXPECT_EQ(triple->getSize(), glm::ivec2(9, 6));
    EXPECT_EQ(outScale, 3);
    testing::internal::CaptureStderr();
    // With an explicit scale, a missing variant is reported and the load fails. It does not fall
    // back to the plain file, yet outScale is still set to 3.
    EXPECT_FALSE(layout.uiImageWithPath(imageDir() / "plain.png", 3, &outScale));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), errorLine(imageDir() / "plain@3x.png"));
    EXPECT_EQ(outScale, 3);
    // At scale 1 the plain file is used, and a null outScale pointer is accepted.
    EXPECT_TRUE(layout.uiImageWithPath(imageDir() / "plain.png", 1, nullptr));
}

TEST_F(LayoutFixture, AssetLookupAndMissingNames) {
    // The parent of imageDir holds the images folder, so relative names like "images/both.png"
    // resolve through the asset folders.
    setAssetDirectories({imageDir().parent_path()});
    int outScale = 0;
    auto image = layout.uiImage("images/both.png", &outScale);
    ASSERT_TRUE(image);
    // The folder-plus-name overload reaches the same cache entry as the joined relative name.
    EXPECT_EQ(image, layout.uiImage(fs::path("images"), "both.png"));
    // A name no asset folder holds is reported by name and never looked up elsewhere.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layout.uiImage("images/missing.png"));
    EXPECT_FALSE(layout.uiImage(fs::path("nofolder"), "both.png"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              errorLine("images/missing.png") + errorLine("nofolder/both.png"));
    // Clears the folder list so later tests do not resolve names through it.
    resetAssetDirectories();
}

TEST_F(LayoutFixture, RelativePathsAreNeverOpenedFromTheWorkingDirectory) {
    // An empty folder lookup joined with a name gives a bare relative name ("clock-lo.png").
    fs::path before = fs::current_path();
    // plain.png really exists in the working directory now, so a successful load would prove it
    // was opened from there.
    fs::current_path(imageDir());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layout.uiImageWithPath(fs::path() / "plain.png", 1, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), errorLine("plain.png"));
    // Restores the working directory for the tests that follow.
    fs::current_path(before);
}

TEST_F(LayoutFixture, RenderedTextScalesWithPixelScale) {
    // An empty string yields no texture from renderText or renderUI.
    EXPECT_FALSE(layout.renderText("", Font(layout.mUIFontName, 12), ColorA::black()));
    EXPECT_FALSE(layout.renderUI("", 2));
    auto one = layout.renderUI("Gel", 1);
    auto two = layout.renderUI("Gel", 2);
    ASSERT_TRUE(one && two);
    // Pixel scale 2 should double both sides. The tolerances of 1 and 2 pixels allow for rounding
    // of the glyph metrics.
    EXPECT_NEAR(two->getHeight(), 2 * one->getHeight(), 1);
    EXPECT_NEAR(two->getWidth(), 2 * one->getWidth(), 2);
    auto head = layout.renderHead("Gel", 1);
    auto subhead = layout.renderSubhead("Gel", 1);
    ASSERT_TRUE(head && subhead);
    EXPECT_GT(head->getHeight(), subhead->getHeight());
    EXPECT_TRUE(head->hasAlpha());
}

TEST_F(LayoutFixture, HeadingSitsOnItsBaseline) {
    auto texture = gl::Texture2d::create(100, 30);
    // The texture is 100x30 pixels at pixel scale 2, which is 50x15 points; the given point is the
    // left end of the baseline.
    Rectf r = layout.layoutHeadingText(texture, {51, -25}, 2);
    // The expected bottom is computed from the same font and size the heading uses, so a change to
    // mHeadFontSize is still followed here.
    float descent = Font(layout.mHeadFontName, float(layout.mHeadFontSize)).getDescent();
    EXPECT_GT(descent, 0);
    EXPECT_EQ(r.getSize(), glm::vec2(50, 15));
    EXPECT_EQ(r.x1, 51);
    // Worked example: -25 - 15 + descent, rounded to a whole point.
    EXPECT_EQ(r.y1, std::round(-25 - 15 + descent)); // bottom a descent below the baseline
    // Odd pixel sizes divide as integers; a scale of 0 is taken as 1.
    EXPECT_EQ(layout.layoutHeadingText(gl::Texture2d::create(101, 31), {0, 0}, 2).getSize(),
              glm::vec2(50, 15));
    // With scale 0 the pixel size is used unchanged.
    EXPECT_EQ(layout.layoutHeadingText(texture, {0, 0}, 0).getSize(), glm::vec2(100, 30));
}

TEST_F(LayoutFixture, BracePlacement) {
    // The brace is mBraceSize (44x465) centred vertically on the rectangle. The centre is 260, so
    // the top is 260 - 232.5 = 27.5, rounded to 28, and the bottom is 493.
    EXPECT_EQ(layout.layoutBrace({0, 0, 303, 520}), Rectf(0, 28, 44, 493));
    // The left edge stays at 0 even though the rectangle starts at x 50, so only the vertical
    // position follows the rectangle. A top of -82.5 rounds away from zero to -83.
    EXPECT_EQ(layout.layoutBrace({50, 100, 80, 200}), Rectf(0, -83, 44, 382)); // centre 150, top -82.5
}
