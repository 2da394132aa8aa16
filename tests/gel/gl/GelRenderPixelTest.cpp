// The realistic image read back from the composite target: colours, placement, flames,
// smears, blur and warp passes, fallbacks and the state left behind.
#include "GelRenderGlTest.h"

#include "gel/GelRenderPlan.h"
#include "platform/gfx/State.h"

#include <epoxy/gl.h>

#include <cstring>
#include <random>
#include "tests/gel/GelRenderAccess.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// Gel size in points; at scale 1 the composite is this many pixels, which ShippedProgramsBuild
// checks.
constexpr glm::ivec2 kGel{200, 160};

// Fields not set here keep Band's defaults: no blur, smile, flame, smear or damage.
Band band(Rectf rect, float brightness, Color color = Color::white()) {
    Band b;
    b.mRect = rect;
    b.mBrightness = brightness;
    b.mColor = color;
    return b;
}

// The tolerance allows one 8-bit rounding step and a little more; alpha is not checked.
void expectColor(const ColorA& got, const ColorA& want, float tol = 1.5f / 255) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

// The first row from the top at column x whose red channel exceeds 0.1, or -1.
int topLitRow(const Surface8u& s, int x) {
    for (int y = 0; y < s.getHeight(); ++y)
        if (s.pixel(x, y)[0] > 25)
            return y;
    return -1;
}

class GelRenderPixels : public GlSuite {
protected:
    // Each test starts from a fresh scale-1 renderer with the shipped assets;
    // ContentScaleTwoDoublesThePixels replaces it.
    void SetUp() override { mRender = makeRenderer(kGel); }

    Surface8u renderBands(std::vector<Band> bands) {
        // The band list is written straight into the renderer, so global warp and tuning changes
        // made earlier in a test stay in force for later calls.
        GelRenderAccess::bands(*mRender) = std::move(bands);
        mRender->render();
        return readTarget(mRender->getComposite());
    }

    std::unique_ptr<GelRender> mRender;
};

} // namespace

TEST_F(GelRenderPixels, ShippedProgramsBuild) {
    EXPECT_TRUE(GelRenderAccess::blur5(*mRender));
    EXPECT_TRUE(GelRenderAccess::blur9(*mRender));
    EXPECT_TRUE(GelRenderAccess::blur13(*mRender));
    EXPECT_TRUE(GelRenderAccess::warp(*mRender));
    EXPECT_EQ(mRender->getComposite()->getSize(), kGel);
}

TEST_F(GelRenderPixels, SolidBandIsColourTimesBrightnessUpright) {
    // Brightness 0.5 times colour (1, 0.5, 0) gives (0.5, 0.25, 0). The rect spans x 40..100 and y
    // 20..30, so (99, 29) is the last pixel inside and column 100 and row 30 lie outside.
    Surface8u img = renderBands({band(Rectf(40, 20, 100, 30), 0.5f, Color(1, 0.5f, 0))});
    expectColor(pixelAt(img, 70, 25), ColorA(0.5f, 0.25f, 0));
    expectColor(pixelAt(img, 40, 20), ColorA(0.5f, 0.25f, 0));
    expectColor(pixelAt(img, 99, 29), ColorA(0.5f, 0.25f, 0));
    // Outside: black, and the band is near the top (the wells' end), not mirrored.
    for (glm::ivec2 p : {glm::ivec2(70, 19), glm::ivec2(70, 30), glm::ivec2(39, 25), glm::ivec2(100, 25),
                         glm::ivec2(70, 135)})
        expectColor(pixelAt(img, p.x, p.y), ColorA(0, 0, 0));
    // Alpha reads as 1 even on a black background pixel.
    EXPECT_EQ(pixelAt(img, 5, 5).a, 1.f);
}

TEST_F(GelRenderPixels, BandsAddAndSaturate) {
    Rectf r(40, 20, 100, 30);
    // Light adds: 0.25 + 0.5 = 0.75 in each channel.
    Surface8u img = renderBands({band(r, 0.25f), band(r, 0.5f)});
    expectColor(pixelAt(img, 70, 25), ColorA(0.75f, 0.75f, 0.75f));
    // White at 0.6 plus (1, 0, 0.5) at 0.6 gives (1.2, 0.6, 0.9); red clamps to 1.
    img = renderBands({band(r, 0.6f), band(r, 0.6f, Color(1, 0, 0.5f))});
    expectColor(pixelAt(img, 70, 25), ColorA(1, 0.6f, 0.9f));
}

TEST_F(GelRenderPixels, FlamesFollowTheSeedAndRepeat) {
    Band b = band(Rectf(40, 100, 100, 110), 1);
    b.mFlameHeight = 40;
    b.mRandSeed = 99;
    Surface8u first = renderBands({b});
    // Replays the random stream for seed 99, taking two draws per column scaled by 2^-32 into [0,
    // 1).
    std::mt19937 ref(99);
    const int n = 30; // one column per two points
    for (int i = 0; i < n; ++i) {
        float r1 = float(ref()) * 0x1p-32f;
        float r2 = float(ref()) * 0x1p-32f;
        float t = float(i) * (1.f / float(n - 1));
        // e is 1 at the ends (t = 0 or 1) and 0.5 in the middle, so the ends rise at least 0.25 *
        // 40 = 10 rows and the middle at least 2.5.
        float e = 1 - std::min(1 - t, t);
        float top = 100 - (r1 * r2 + 0.25f * (e * e)) * 40;
        // Each flame column is two points wide, so the sample is taken at its second pixel, 40 +
        // 2i + 1.
        EXPECT_NEAR(topLitRow(first, 40 + 2 * i + 1), top, 1.0f) << "column " << i;
    }
    Surface8u second = renderBands({b});
    // The same seed must redraw the same flames byte for byte.
    EXPECT_EQ(maxChannelDifference(first, second), 0);
}

TEST_F(GelRenderPixels, SmearsAreLinearGradients) {
    Band b = band(Rectf(40, 60, 100, 70), 1);
    b.mSmearBelow = 50;
    b.mSmearBelowBrightness = {1, 0};
    b.mSmearAbove = 20;
    b.mSmearAboveBrightness = {0.8f, 0};
    Surface8u img = renderBands({b});
    // Pixel centres: y + 0.5.
    EXPECT_NEAR(pixelAt(img, 70, 95).r, 1 - 25.5f / 50, 2.f / 255);
    EXPECT_NEAR(pixelAt(img, 70, 119).r, 1 - 49.5f / 50, 2.f / 255);
    // The upper smear runs from row 60 up to 40. Row 50's centre is 10.5 from its far end, so it
    // reads 0.8 * 10.5/20 = 0.42.
    EXPECT_NEAR(pixelAt(img, 70, 50).r, 0.8f * (10.5f / 20), 2.f / 255);
    // Rows 121 and 38 lie past the smears' ends and must stay black.
    expectColor(pixelAt(img, 70, 121), ColorA(0, 0, 0));
    expectColor(pixelAt(img, 70, 38), ColorA(0, 0, 0));
}

TEST_F(GelRenderPixels, MissingProgramsFillWarningColours) {
    Band b = band(Rectf(40, 60, 100, 70), 1, Color(0.5f, 1, 1));
    // With blur5 missing, a corner far from the band reads (0.5, 1, 0), just as the band's own
    // pixel does.
    GelRenderAccess::blur5(*mRender) = nullptr;
    Surface8u img = renderBands({b});
    expectColor(pixelAt(img, 3, 3), ColorA(0.5f, 1, 0));
    expectColor(pixelAt(img, 70, 65), ColorA(0.5f, 1, 0));

    // Reloading the files restores blur5 before warp is removed.
    loadFiles(*mRender, shippedAssets());
    GelRenderAccess::warp(*mRender) = nullptr;
    b.mSmileHeight = 3;
    b.mSmileExp = 4;
    img = renderBands({b});
    expectColor(pixelAt(img, 190, 150), ColorA(0, 1, 1));
    GelRenderAccess::globalWarp(*mRender).mH2ODistort = true;
    // With warp missing, plain water fills the target with the warning colour even when there are
    // no bands.
    img = renderBands({});
    expectColor(pixelAt(img, 100, 80), ColorA(0, 1, 1));
}

TEST_F(GelRenderPixels, BlurSevenMatchesTheFiveTapFallback) {
    Band b = band(Rectf(40, 60, 100, 70), 1);
    b.mBlur = 7;
    Surface8u wide = renderBands({b});
    // With blur13 removed, radius 7 must draw through the fallback and still agree within two
    // steps.
    GelRenderAccess::blur13(*mRender) = nullptr;
    Surface8u narrow = renderBands({b});
    EXPECT_LE(maxChannelDifference(wide, narrow), 2);
    // And the blur did spread the band.
    EXPECT_GT(pixelAt(wide, 70, 72).r, 0.1f);
    EXPECT_LT(pixelAt(wide, 70, 65).r, 0.99f);
}

TEST_F(GelRenderPixels, BlurKernelsAreBinomial) {
    // A one-pixel line spreads across into the binomial weights of 4, 8 or 12 steps.
    const std::vector<std::vector<int>> rows = {{1, 4, 6, 4, 1},
                                                {1, 8, 28, 56, 70, 56, 28, 8, 1},
                                                {1, 12, 66, 220, 495, 792, 924, 792, 495, 220, 66, 12, 1}};
    for (int radius = 1; radius <= 3; ++radius) {
        Band b = band(Rectf(100, 30, 101, 130), 1);
        b.mBlur = radius;
        Surface8u img = renderBands({b});
        const std::vector<int>& w = rows[size_t(radius - 1)];
        // Radius r uses row 4r of the binomial table, whose sum is 2^(4r). At r = 1 the weights
        // are 1, 4, 6, 4, 1 over 16, so the centre reads 0.375.
        const float total = float(1 << (4 * radius));
        const int half = 2 * radius;
        // One pixel past each side of the kernel must read 0. Row 80 is far from the line's ends
        // at 30 and 130, so only the horizontal spread is seen.
        for (int i = -half - 1; i <= half + 1; ++i) {
            float want = std::abs(i) > half ? 0 : float(w[size_t(i + half)]) / total;
            EXPECT_NEAR(pixelAt(img, 100 + i, 80).r, want, 1.5f / 255)
                << "radius " << radius << " offset " << i;
        }
    }
}

TEST_F(GelRenderPixels, BlurIsSymmetricAndKeepsTheSum) {
    Band b = band(Rectf(60, 60, 120, 80), 1);
    b.mBlur = 5;
    Surface8u img = renderBands({b});
    double sum = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            sum += img.pixel(x, y)[0];
    // The red bytes summed over 255 should keep the band's area, 60 * 20 = 1200, within 1%.
    EXPECT_NEAR(sum / 255, 60 * 20, 60 * 20 * 0.01);
    // Rows 60..79 are centred between rows 69 and 70, so rows 70 - d and 69 + d mirror each other.
    for (int d = 1; d < 8; ++d)
        EXPECT_NEAR(pixelAt(img, 90, 70 - d).r, pixelAt(img, 90, 69 + d).r, 1.5f / 255) << d;
}

TEST_F(GelRenderPixels, SmileBendsTheEndsTowardTheWells) {
    Band b = band(Rectf(40, 80, 120, 90), 1);
    b.mSmileHeight = 8;
    b.mSmileExp = 4;
    Surface8u img = renderBands({b});
    // Column 80 is the centre of 40..120 and stays at row 80; the columns near the ends rise at
    // least 6 of the 8 smile rows.
    EXPECT_EQ(topLitRow(img, 80), 80);
    EXPECT_LE(topLitRow(img, 41), 80 - 6);
    EXPECT_LE(topLitRow(img, 118), 80 - 6);
}

TEST_F(GelRenderPixels, WellDamageDentsRepeat) {
    Band b = band(Rectf(40, 80, 120, 90), 1);
    Surface8u plain = renderBands({b});
    b.mWellDamage = 1;
    b.mWellDamageRandSeed = 23;
    Surface8u dented = renderBands({b});
    // Full damage with seed 23 must change some channel by more than 200 steps, and the same seed
    // must repeat exactly.
    EXPECT_GT(maxChannelDifference(plain, dented), 200);
    EXPECT_EQ(maxChannelDifference(dented, renderBands({b})), 0);
    // Damage from a file above 1 renders as 1.
    b.mWellDamage = 50;
    EXPECT_EQ(maxChannelDifference(dented, renderBands({b})), 0);
}

TEST_F(GelRenderPixels, WaterDistortsOnlyInPlainWater) {
    Band b = band(Rectf(40, 60, 100, 70), 1);
    // A faint factor of 1 leaves only the distortion to change the image.
    GelRenderAccess::tuning(*mRender).mH2ODistortFaint = 1; // isolate the distortion from the dimming
    Surface8u plain = renderBands({b});
    GelRenderAccess::globalWarp(*mRender).mH2ODistort = true;
    Surface8u water = renderBands({b});
    EXPECT_GT(maxChannelDifference(plain, water), 200);
    // With overcook at 0, water must leave the image byte-identical to the plain one.
    GelRenderAccess::tuning(*mRender).mH2ODistortOvercook = 0;
    EXPECT_EQ(maxChannelDifference(plain, renderBands({b})), 0);
    // The default faint factor halves every grey level.
    GelRenderAccess::tuning(*mRender).mH2ODistortFaint = 0.5f;
    // The tolerance adds 0.002 to one step for the halving's rounding.
    expectColor(pixelAt(renderBands({b}), 70, 65), ColorA(0.5f, 0.5f, 0.5f), 1.f / 255 + 0.002f);
}

TEST_F(GelRenderPixels, ContentScaleTwoDoublesThePixels) {
    mRender = makeRenderer(kGel, 2);
    // At scale 2 the composite is 400 x 320 pixels.
    EXPECT_EQ(mRender->getComposite()->getSize(), kGel * 2);
    Surface8u img = renderBands({band(Rectf(40, 20, 100, 30), 1)});
    // Points 40..100 and 20..30 map to pixels 80..200 and 40..60. (199, 59) is the last pixel
    // inside; column 79 and row 60 lie outside.
    expectColor(pixelAt(img, 80, 40), ColorA(1, 1, 1));
    expectColor(pixelAt(img, 199, 59), ColorA(1, 1, 1));
    expectColor(pixelAt(img, 79, 40), ColorA(0, 0, 0));
    expectColor(pixelAt(img, 80, 60), ColorA(0, 0, 0));
}

TEST_F(GelRenderPixels, TargetThatCannotBeMadeIsReported) {
    GelRender r;
    ::testing::internal::CaptureStderr();
    // Targets 2^20 pixels wide cannot be made; the captured message must name both sizes.
    r.setup({1 << 20, 4}, 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("GelRender: cannot make render targets of 1048576 x 4 pixels"), std::string::npos);
    EXPECT_FALSE(r.getComposite());
    GelRenderAccess::bands(r) = {band(Rectf(1, 1, 2, 2), 1)};
    // Rendering without targets must not draw, yet it still leaves the renderer not dirty.
    r.render();
    EXPECT_FALSE(r.isDirty());
}

TEST_F(GelRenderPixels, GlStateRestoredAfterRender) {
    auto other = gl::Fbo::create(64, 48);
    auto tex = gl::Texture2d::create(4, 4);
    // The scoped bindings set a non-default framebuffer, viewport, scissor, blend, program and
    // texture before the render.
    gl::ScopedFramebuffer fb(other);
    gl::ScopedViewport vp({3, 5}, {40, 30});
    gl::ScopedScissor sc({1, 2}, {20, 10});
    gl::ScopedBlend blend(gl::BlendFactor::One, gl::BlendFactor::Zero);
    gl::ScopedGlslProg prog(GelRenderAccess::blur9(*mRender));
    gl::ScopedTextureBind t0(tex, 0);
    // Packs the framebuffer binding, viewport, scissor box, two enables, blend factors, program,
    // active unit and bound texture into 16 ints.
    auto query = [] {
        std::vector<GLint> v(16);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &v[0]);
        glGetIntegerv(GL_VIEWPORT, &v[1]);
        glGetIntegerv(GL_SCISSOR_BOX, &v[5]);
        v[9] = glIsEnabled(GL_SCISSOR_TEST);
        v[10] = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &v[11]);
        glGetIntegerv(GL_BLEND_DST_RGB, &v[12]);
        glGetIntegerv(GL_CURRENT_PROGRAM, &v[13]);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &v[14]);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &v[15]);
        return v;
    };
    const std::vector<GLint> before = query();
    Band b = band(Rectf(40, 60, 100, 70), 1);
    // Blur, smile, damage and water together exercise the blur and warp passes, and each of them
    // must leave this state untouched.
    b.mBlur = 4;
    b.mSmileHeight = 2;
    b.mWellDamage = 0.5f;
    GelRenderAccess::globalWarp(*mRender).mH2ODistort = true;
    GelRenderAccess::bands(*mRender) = {b};
    mRender->render();
    EXPECT_EQ(query(), before);
}
