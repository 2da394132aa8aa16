// The pixels a band's passes run over: what it draws, grown by how far each pass can light,
// clamped to the target, and the guard by how far one reads; rows count from the bottom as the
// scissor takes them.
#include "gel/GelRenderRegion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace velmor;

namespace {

constexpr glm::ivec2 kGel{100, 80};

Band plainBand() {
    Band b;
    b.mRect = Rectf(20, 40, 50, 46); // window rows 34..40 at scale 1
    return b;
}

struct RegionCase {
    const char* name;
    Band band;
    std::vector<Rectf> flames;
    std::vector<WellDent> dents;
    int blurRadius; // points: times the scale in pixels, as the renderer blurs
    int scale;
    PixelBox region;
    PixelBox guard;
};

Band with(Band b, void (*change)(Band&)) {
    change(b);
    return b;
}

} // namespace

TEST(GelRenderRegion, DrawnShapesGrownByEveryPassAndClamped) {
    const std::vector<RegionCase> cases = {
        // One pixel of slack for rounding; the guard adds one more.
        {"plain", plainBand(), {}, {}, 0, 1, {{19, 33}, {51, 41}}, {{18, 32}, {52, 42}}},
        {"scale 2", plainBand(), {}, {}, 0, 2, {{39, 67}, {101, 81}}, {{38, 66}, {102, 82}}},
        // One 13-tap pair reads 6 pixels each way but lights 5 at full brightness: the
        // outermost tap's 1/4096 rounds to black. The guard holds what it reads.
        {"blur 3", plainBand(), {}, {}, 3, 1, {{14, 28}, {56, 46}}, {{7, 21}, {63, 53}}},
        // Two 13-tap pairs and a 9-tap pair at scale 2 read 6 + 6 + 4 pixels each way; what
        // the chain carries past 8 rounds to black.
        {"blur 4 at scale 2", plainBand(), {}, {}, 4, 2, {{31, 59}, {109, 89}}, {{24, 52}, {116, 96}}},
        // A smile of 5 points moves rows by up to 5 pixels (plus the filter's neighbour) and
        // columns by the 1/255 that a stored 0 reads back as.
        {"smile",
         with(plainBand(), [](Band& b) { b.mSmileHeight = -5; }),
         {},
         {},
         0,
         1,
         {{17, 27}, {53, 47}},
         {{14, 20}, {56, 54}}},
        // Dents of total depth 0.45 band heights (6 points), stored with up to 2/255 more.
        {"dents",
         plainBand(),
         {},
         {{0.3f, 0.1f, 0.25f}, {0.5f, 0.1f, -0.2f}},
         0,
         1,
         {{17, 29}, {53, 45}},
         {{14, 24}, {56, 50}}},
        {"smears",
         with(plainBand(), [](Band& b) { b.mSmearAbove = 5, b.mSmearBelow = 10; }),
         {},
         {},
         0,
         1,
         {{19, 23}, {51, 46}},
         {{18, 22}, {52, 47}}},
        {"no smear of length 0 or less",
         with(plainBand(), [](Band& b) { b.mSmearAbove = 0, b.mSmearBelow = -30; }),
         {},
         {},
         0,
         1,
         {{19, 33}, {51, 41}},
         {{18, 32}, {52, 42}}},
        {"flames",
         plainBand(),
         {Rectf(20, 30.5f, 22, 40), Rectf(48, 25, 50, 40)},
         {},
         0,
         1,
         {{19, 33}, {51, 56}},
         {{18, 32}, {52, 57}}},
        {"at the corner",
         with(plainBand(), [](Band& b) { b.mRect = Rectf(-5, -2, 10, 3); }),
         {},
         {},
         3,
         1,
         {{0, 71}, {16, 80}},
         {{0, 64}, {23, 80}}},
        {"inverted rect",
         with(plainBand(), [](Band& b) { b.mRect = Rectf(50, 46, 20, 40); }),
         {},
         {},
         0,
         1,
         {{19, 33}, {51, 41}},
         {{18, 32}, {52, 42}}},
    };
    for (const RegionCase& c : cases) {
        std::optional<BandRegion> r =
            bandRegion(c.band, c.flames, c.dents, planBlur(c.blurRadius * c.scale, true, true, true), kGel,
                       kGel * c.scale);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->mRegion, c.region) << c.name;
        EXPECT_EQ(r->mGuard, c.guard) << c.name;
    }
}

TEST(GelRenderRegion, AllFiveTapBlurReadsTwoPixelsPerUnit) {
    std::optional<BandRegion> r = bandRegion(plainBand(), {}, {}, planBlur(3, true, false, true), kGel, kGel);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mRegion, (PixelBox{{14, 28}, {56, 46}}));
    EXPECT_EQ(r->mGuard, (PixelBox{{11, 25}, {59, 49}}));
}

TEST(GelRenderRegion, PassBoxesGrowByEachPassUpToTheRegion) {
    // Radius 2 is one 9-tap pair, four pixels of reach: the first pass grows the box sideways
    // only, the second up and down.
    std::optional<BandRegion> r = bandRegion(plainBand(), {}, {}, planBlur(2, true, true, true), kGel, kGel);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->mPassBoxes.size(), 2u);
    // Drawn: columns 20..50, rows 34..40 from the bottom, one pixel of slack around.
    EXPECT_EQ(r->mPassBoxes[0], (PixelBox{{15, 33}, {55, 41}}));
    EXPECT_EQ(r->mPassBoxes[1], (PixelBox{{15, 29}, {55, 45}}));
    EXPECT_EQ(r->mPassBoxes.back(), r->mRegion);

    // Warps first, then every blur pass; each box holds the one before it and lies within it
    // grown by what the pass reads (a pass whose light past the box rounds to black keeps it).
    Band b = plainBand();
    b.mSmileHeight = 3;
    std::vector<WellDent> dents = wellDents(b.mRect, 100, 0.6f, 4);
    r = bandRegion(b, {}, dents, planBlur(7, true, true, true), kGel, kGel * 2);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->mPassBoxes.size(), 2u + planBlur(7, true, true, true).mPasses.size());
    const std::vector<BlurPass> passes = planBlur(7, true, true, true).mPasses;
    for (size_t i = 1; i < r->mPassBoxes.size(); ++i) {
        const PixelBox& a = r->mPassBoxes[i - 1];
        const PixelBox& c = r->mPassBoxes[i];
        EXPECT_TRUE(c.mMin.x <= a.mMin.x && c.mMin.y <= a.mMin.y && c.mMax.x >= a.mMax.x &&
                    c.mMax.y >= a.mMax.y)
            << i;
        if (i >= 2) {
            const glm::ivec2 reads = glm::ivec2(passes[i - 2].mDirection) * ((passes[i - 2].mTaps - 1) / 2);
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(c.mMin, a.mMin - reads))) << i;
            EXPECT_TRUE(glm::all(glm::lessThanEqual(c.mMax, a.mMax + reads))) << i;
        }
    }
    EXPECT_NE(r->mPassBoxes[1], r->mRegion);
    EXPECT_EQ(r->mPassBoxes.back(), r->mRegion);
}

TEST(GelRenderRegion, BandOffTheTargetIsEmpty) {
    Band b = plainBand();
    b.mRect = Rectf(130, 40, 150, 46);
    std::optional<BandRegion> r = bandRegion(b, {}, {}, planBlur(2, true, true, true), kGel, kGel);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->mRegion.isEmpty());
    EXPECT_TRUE(r->mGuard.isEmpty());
    // A blur that reaches back onto the target is not empty.
    b.mRect = Rectf(101, 40, 150, 46);
    r = bandRegion(b, {}, {}, planBlur(3, true, true, true), kGel, kGel);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mRegion, (PixelBox{{95, 28}, {100, 46}}));
}

TEST(GelRenderRegion, ValuesNotFiniteAskForTheWholeTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Band b = plainBand();
    b.mRect.x2 = nan;
    EXPECT_FALSE(bandRegion(b, {}, {}, {}, kGel, kGel));
    b = plainBand();
    b.mSmileHeight = inf;
    EXPECT_FALSE(bandRegion(b, {}, {}, {}, kGel, kGel));
    b = plainBand();
    b.mSmearBelow = inf;
    EXPECT_FALSE(bandRegion(b, {}, {}, {}, kGel, kGel));
    EXPECT_FALSE(bandRegion(plainBand(), {Rectf(20, -inf, 22, 40)}, {}, {}, kGel, kGel));
    // Huge but finite values clamp to the target.
    b = plainBand();
    b.mRect = Rectf(-1e30f, -1e30f, 1e30f, 1e30f);
    std::optional<BandRegion> r = bandRegion(b, {}, {}, {}, kGel, kGel);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mRegion, (PixelBox{{0, 0}, {100, 80}}));
}

TEST(GelRenderRegion, FainterBandsLightLessFarAndReadAsFar) {
    // The same long chain for the band at full brightness, at a seventh (a crowded lane's
    // fragment), with its brightest grey in a smear, and black: the fainter, the sooner its
    // light rounds to black, while every pass still reads its kernel's full reach.
    const BlurSchedule blur = planBlur(8, true, true, true);
    auto regionAt = [&](float brightness, float smear) {
        Band b = plainBand();
        b.mBrightness = brightness;
        b.mSmearBelow = 4;
        b.mSmearBelowBrightness = {smear, 0};
        return *bandRegion(b, {}, {}, blur, kGel, kGel * 2);
    };
    const BandRegion bright = regionAt(1, 0);
    const BandRegion faint = regionAt(0.14f, 0);
    const BandRegion smeared = regionAt(0.14f, 1);
    const BandRegion black = regionAt(0, 0);
    auto holds = [](const PixelBox& a, const PixelBox& b) {
        return glm::all(glm::lessThanEqual(a.mMin, b.mMin)) && glm::all(glm::greaterThanEqual(a.mMax, b.mMax));
    };
    EXPECT_TRUE(holds(bright.mRegion, faint.mRegion));
    EXPECT_NE(bright.mRegion, faint.mRegion);
    EXPECT_EQ(smeared.mRegion, bright.mRegion); // the smear's edge is as bright as the bright band
    EXPECT_TRUE(holds(faint.mRegion, black.mRegion));
    // Black lights nothing past what it draws, smear and all (one pixel of slack around it).
    EXPECT_EQ(black.mRegion, (PixelBox{{39, 59}, {101, 81}}));
    // The guard reaches as far as the passes read, however faint the band.
    EXPECT_EQ(bright.mGuardMargin, black.mGuardMargin);
    EXPECT_EQ(black.mGuardMargin, glm::ivec2(7, 7));
}
