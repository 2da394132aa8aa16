// Each band planned once, and bands grouped into layers whose passes cannot meet.
#include "gel/GelRenderBandPlan.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace velmor;

namespace {

const glm::ivec2 kGel{200, 160};

Band bandAt(float x, float y, float blur = 0, float smile = 0) {
    Band b;
    b.mRect = Rectf(x, y, x + 20, y + 6);
    b.mBlur = blur;
    b.mSmileHeight = smile;
    b.mSmileExp = 2;
    return b;
}

PassSetup setupAt(float scale) {
    PassSetup s;
    s.mGelSize = kGel;
    s.mPixelSize = glm::ivec2(glm::vec2(kGel) * scale);
    s.mScale = scale;
    return s;
}

std::vector<std::vector<size_t>> layersOf(const std::vector<Band>& bands, const PassSetup& setup) {
    std::vector<BandPlan> plans;
    for (const Band& b : bands)
        plans.push_back(planBand(b, setup));
    std::vector<size_t> all(plans.size());
    std::iota(all.begin(), all.end(), size_t(0));
    return assignLayers(plans, all);
}

} // namespace

TEST(BandPlan, FlamesDentsBlurAndRegionFromTheBand) {
    Band b = bandAt(40, 60, 2, 3);
    b.mFlameHeight = 10;
    b.mRandSeed = 77;
    b.mWellDamage = 0.5f;
    b.mWellDamageRandSeed = 5;
    const BandPlan plan = planBand(b, setupAt(2));
    Rand rand(77);
    EXPECT_EQ(plan.mFlames, flameRects(b.mRect, 10, rand));
    EXPECT_EQ(plan.mDents.size(), wellDents(b.mRect, 200, 0.5f, 5).size());
    EXPECT_EQ(plan.mBlur.mPasses.size(), planBlur(4, true, true, true).mPasses.size()); // 2 points at scale 2
    EXPECT_EQ(plan.numWarps(), 2);
    ASSERT_TRUE(plan.mRegion);
    EXPECT_EQ(plan.mRegion, bandRegion(b, plan.mFlames, plan.mDents, plan.mBlur, kGel, {400, 320}));
}

TEST(BandPlan, WholeTargetWhenRegionsCannotHold) {
    const Band smiling = bandAt(40, 60, 1, 3);
    struct Case {
        const char* name;
        PassSetup setup;
    };
    std::vector<Case> cases(3, Case{"", setupAt(1)});
    cases[0].name = "regions off", cases[0].setup.mLimitRegions = false;
    cases[1].name = "no 5-tap program", cases[1].setup.mHave5 = false;
    cases[2].name = "no warp program", cases[2].setup.mHaveWarp = false;
    for (const Case& c : cases)
        EXPECT_FALSE(planBand(smiling, c.setup).mRegion) << c.name;
    // Without the warp program a band that needs no warp keeps its region.
    EXPECT_TRUE(planBand(bandAt(40, 60, 1), cases[2].setup).mRegion);
    EXPECT_TRUE(planBand(bandAt(300, 60, 1), setupAt(1)).isOffTarget());
}

TEST(BandLayers, FarBandsShareNearBandsDoNot) {
    // Four lanes far apart share one layer; a band just below one of them cannot.
    std::vector<Band> bands = {bandAt(0, 20, 2), bandAt(50, 20, 2), bandAt(100, 20, 2), bandAt(150, 20, 2),
                               bandAt(50, 28, 2)};
    const auto layers = layersOf(bands, setupAt(1));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(layers[1], (std::vector<size_t>{4}));
}

TEST(BandLayers, WarpParityKeepsBandsApart) {
    // One warp (a smile) leaves the image in the other target: such bands get their own layer;
    // a band with none and one with two (smile and dents) end where they began and may share.
    Band dented = bandAt(100, 20, 0, 2);
    dented.mWellDamage = 0.6f;
    const std::vector<Band> bands = {bandAt(0, 20), bandAt(50, 20, 0, 2), dented};
    const auto layers = layersOf(bands, setupAt(1));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], (std::vector<size_t>{0, 2}));
    EXPECT_EQ(layers[1], (std::vector<size_t>{1}));
}

TEST(BandLayers, NoGuardMeetsAnotherBandsWrites) {
    // Checked over a dense gel: every pair sharing a layer keeps its guard off the other's
    // region grown by the texel a linear filter reads beside it.
    std::vector<Band> bands;
    for (int lane = 0; lane < 12; ++lane)
        for (int row = 0; row < 10; ++row)
            bands.push_back(
                bandAt(16.f * float(lane), 10.f + 14.f * float(row), float(row % 4), float(lane % 3)));
    for (float scale : {1.f, 2.f}) {
        const PassSetup setup = setupAt(scale);
        std::vector<BandPlan> plans;
        for (const Band& b : bands)
            plans.push_back(planBand(b, setup));
        std::vector<size_t> all(plans.size());
        std::iota(all.begin(), all.end(), size_t(0));
        const auto layers = assignLayers(plans, all);
        size_t placed = 0;
        for (const auto& layer : layers) {
            placed += layer.size();
            for (size_t a : layer)
                for (size_t b : layer) {
                    if (a == b)
                        continue;
                    EXPECT_EQ(plans[a].numWarps() % 2, plans[b].numWarps() % 2);
                    const PixelBox& g = plans[a].mRegion->mGuard;
                    const PixelBox& r = plans[b].mRegion->mRegion;
                    const bool apart = g.mMax.x <= r.mMin.x - 1 || r.mMax.x + 1 <= g.mMin.x ||
                                       g.mMax.y <= r.mMin.y - 1 || r.mMax.y + 1 <= g.mMin.y;
                    EXPECT_TRUE(apart) << a << " and " << b << " at scale " << scale;
                }
        }
        EXPECT_EQ(placed, bands.size());
        EXPECT_LT(layers.size(), bands.size() / 4) << "scale " << scale;
    }
}
