// Each band planned once, and bands grouped into layers whose passes cannot meet.
#include "gel/GelRenderBandPlan.h"

#include <array>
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

namespace {

struct Planned {
    std::vector<BandPlan> plans;
    std::vector<size_t> all;
    AtlasPlan atlas;
};

Planned atlasOf(const std::vector<Band>& bands, const PassSetup& setup, int columns, int maxRows = 4096,
                int channels = 3) {
    Planned p;
    for (const Band& b : bands)
        p.plans.push_back(planBand(b, setup));
    p.all.resize(p.plans.size());
    std::iota(p.all.begin(), p.all.end(), size_t(0));
    p.atlas = planAtlas(p.plans, p.all, setup.mPixelSize, columns, maxRows, channels);
    return p;
}

bool boxesMeet(const PixelBox& a, const PixelBox& b) {
    return !a.isEmpty() && !b.isEmpty() && a.mMin.x < b.mMax.x && b.mMin.x < a.mMax.x && a.mMin.y < b.mMax.y &&
           b.mMin.y < a.mMax.y;
}

PixelBox moved(const PixelBox& b, glm::ivec2 by) {
    return {b.mMin + by, b.mMax + by};
}

// A lane of blurred bands down the middle of the gel, close enough that their guards meet.
std::vector<Band> laneOfBands(int n, float x = 90) {
    std::vector<Band> bands;
    for (int i = 0; i < n; ++i)
        bands.push_back(bandAt(x, 20 + 12 * float(i), 2 + float(i % 3), float(i % 2)));
    return bands;
}

} // namespace

TEST(BandAtlas, EveryBlurredBandGetsAPlaceAndAChannelOfItsOwn) {
    // channels: bands to a cell (one per colour channel); cells: as many as that makes.
    for (auto [channels, cells] : {std::pair{3, 4u}, {2, 5u}, {1, 10u}}) {
        const Planned p = atlasOf(laneOfBands(10), setupAt(2), 3, 4096, channels);
        EXPECT_TRUE(p.atlas.mLayered.empty());
        ASSERT_EQ(p.atlas.mAtlasCells.size(), cells);
        ASSERT_EQ(p.atlas.mCellBands.size(), cells);
        std::vector<int> seen(10, 0);
        for (size_t a = 0; a < p.atlas.mAtlasCells.size(); ++a) {
            const PixelBox& cell = p.atlas.mAtlasCells[a];
            EXPECT_GE(cell.mMin.x, 0);
            EXPECT_GE(cell.mMin.y, 0);
            EXPECT_LE(cell.mMax.x, p.atlas.mAtlasSize.x);
            EXPECT_LE(cell.mMax.y, p.atlas.mAtlasSize.y);
            for (size_t b = a + 1; b < p.atlas.mAtlasCells.size(); ++b)
                EXPECT_FALSE(boxesMeet(cell, p.atlas.mAtlasCells[b])) << a << " and " << b;
            const std::vector<size_t>& members = p.atlas.mCellBands[a];
            ASSERT_LE(members.size(), size_t(channels));
            for (size_t k = 0; k < members.size(); ++k) {
                const size_t band = members[k];
                ++seen[band];
                EXPECT_EQ(p.atlas.mChannel[band], int(k));
                // The band's region and guard, moved, lie in its cell; as far as its passes
                // read around the region, too.
                const glm::ivec2 shift = *p.atlas.mAtlasShift[band];
                const BandRegion& r = *p.plans[band].mRegion;
                const PixelBox reads{r.mRegion.mMin - r.mGuardMargin, r.mRegion.mMax + r.mGuardMargin};
                for (const PixelBox& box : {r.mRegion, r.mGuard, reads}) {
                    const PixelBox m = moved(box, shift);
                    EXPECT_TRUE(m.mMin.x >= cell.mMin.x && m.mMin.y >= cell.mMin.y && m.mMax.x <= cell.mMax.x &&
                                m.mMax.y <= cell.mMax.y)
                        << "band " << band << " with " << channels << " channels";
                }
                // A cell's later channels need no more blur passes than its first.
                EXPECT_LE(p.plans[band].mBlur.mPasses.size(), p.plans[members[0]].mBlur.mPasses.size());
            }
        }
        EXPECT_EQ(seen, std::vector<int>(10, 1)) << channels;
    }
    // All of them in fewer rows than the lane would take stacked in one column.
    const Planned p = atlasOf(laneOfBands(10), setupAt(2), 3, 4096, 1);
    const Planned one = atlasOf(laneOfBands(10), setupAt(2), 1, 4096, 1);
    EXPECT_LT(p.atlas.mAtlasSize.y, one.atlas.mAtlasSize.y);
    EXPECT_EQ(one.atlas.mAtlasSize.x, 400);
}

TEST(BandAtlas, CellsHoldWhatTheirBandsReadPastTheGelsEdge) {
    // Bands close to the left edge and the bottom without being lit on it read past the gel's
    // edge: their cells hold those reads, as the atlas holds other cells there.
    const PassSetup setup = setupAt(1);
    const std::vector<Band> bands{bandAt(10, 60, 3), bandAt(60, 144, 3)};
    const Planned p = atlasOf(bands, setup, 2);
    ASSERT_TRUE(p.atlas.mLayered.empty());
    for (size_t i = 0; i < bands.size(); ++i) {
        const BandRegion& r = *p.plans[i].mRegion;
        ASSERT_FALSE(r.mClippedLeft || r.mClippedBelow || r.mClippedAbove || r.mClippedRight) << i;
        ASSERT_TRUE(r.mRegion.mMin.x < r.mGuardMargin.x || r.mRegion.mMin.y < r.mGuardMargin.y) << i;
        const PixelBox reads = moved(PixelBox{r.mRegion.mMin - r.mGuardMargin, r.mRegion.mMax + r.mGuardMargin},
                                     *p.atlas.mAtlasShift[i]);
        bool inCell = false;
        for (const PixelBox& cell : p.atlas.mAtlasCells)
            inCell = inCell || (reads.mMin.x >= cell.mMin.x && reads.mMin.y >= cell.mMin.y &&
                                reads.mMax.x <= cell.mMax.x && reads.mMax.y <= cell.mMax.y);
        EXPECT_TRUE(inCell) << i;
    }
}

TEST(BandAtlas, PreLayersKeepBandsApartUntilTheirFirstBlurPass) {
    std::vector<Band> bands = laneOfBands(8);
    bands.push_back(bandAt(20, 40)); // unblurred: finished in the band targets
    const Planned p = atlasOf(bands, setupAt(1), 2);
    EXPECT_FALSE(p.atlas.mAtlasShift[8]);
    size_t seen = 0;
    for (const std::vector<size_t>& layer : p.atlas.mPreLayers) {
        seen += layer.size();
        for (size_t a : layer)
            for (size_t b : layer) {
                if (a == b)
                    continue;
                EXPECT_EQ(p.plans[a].numWarps() % 2, p.plans[b].numWarps() % 2);
                // What b writes before it leaves the band targets stays out of a's reads.
                const BandRegion& ra = *p.plans[a].mRegion;
                const BandRegion& rb = *p.plans[b].mRegion;
                const PixelBox written = p.atlas.mAtlasShift[b] ? rb.mPassBoxes[size_t(p.plans[b].numWarps())]
                                                                : rb.mRegion;
                const PixelBox read = p.atlas.mAtlasShift[a]
                                          ? PixelBox{ra.mPassBoxes[size_t(p.plans[a].numWarps())].mMin - ra.mGuardMargin,
                                                     ra.mPassBoxes[size_t(p.plans[a].numWarps())].mMax + ra.mGuardMargin}
                                          : ra.mGuard;
                EXPECT_FALSE(boxesMeet(read, written)) << a << " reads where " << b << " writes";
            }
    }
    EXPECT_EQ(seen, bands.size());
    ASSERT_EQ(p.atlas.mPreLayerClears.size(), p.atlas.mPreLayers.size());
}

TEST(BandAtlas, BandsLitOnASideSitOnThatSideOfTheAtlasAndOnARowRepeatedPastIt) {
    const PassSetup setup = setupAt(1);
    std::vector<Band> bands = laneOfBands(4);
    bands.push_back(bandAt(-5, 60, 3));  // 4: left edge
    bands.push_back(bandAt(190, 70, 3)); // 5: right edge
    bands.push_back(bandAt(60, 157, 3)); // 6: bottom row of the gel (y down in points)
    bands.push_back(bandAt(120, 0, 3));  // 7: top row
    Band flames = bandAt(30, 4, 2);      // 8: flames off the top
    flames.mFlameHeight = 10;
    bands.push_back(flames);
    bands.push_back(bandAt(-3, 110, 4)); // 9: left edge, with 4 in one cell
    bands.push_back(bandAt(193, 20, 4)); // 10: right edge, with 5
    const int columns = 3;
    const Planned p = atlasOf(bands, setup, columns);
    ASSERT_TRUE(p.atlas.mLayered.empty());
    for (size_t i : {4, 5, 6, 7, 8, 9, 10})
        ASSERT_TRUE(p.atlas.mAtlasShift[i]) << i;
    for (size_t i : {4, 9})
        EXPECT_EQ(p.atlas.mAtlasShift[i]->x, 0) << i;
    for (size_t i : {5, 10})
        EXPECT_EQ(p.atlas.mAtlasShift[i]->x, (columns - 1) * 200) << i;
    // A cell stands against its first band's left or right edge: the others are lit on no
    // other edge, and what they read lies inside the cell (past the bottom and top rows too).
    for (size_t k = 0; k < p.atlas.mCellBands.size(); ++k) {
        const std::vector<size_t>& cell = p.atlas.mCellBands[k];
        auto edges = [&](size_t i) {
            const BandRegion& r = *p.plans[i].mRegion;
            return std::array<bool, 4>{r.mClippedLeft, r.mClippedBelow, r.mClippedRight, r.mClippedAbove};
        };
        for (size_t i : cell) {
            for (size_t e = 0; e < 4; ++e)
                EXPECT_TRUE(!edges(i)[e] || edges(cell.front())[e]) << i;
            const BandRegion& r = *p.plans[i].mRegion;
            const PixelBox reads =
                moved(PixelBox{r.mRegion.mMin - r.mGuardMargin, r.mRegion.mMax + r.mGuardMargin}, *p.atlas.mAtlasShift[i]);
            const PixelBox& c = p.atlas.mAtlasCells[k];
            const std::array<bool, 4> e = edges(i);
            EXPECT_TRUE((e[0] || reads.mMin.x >= c.mMin.x) && reads.mMin.y >= c.mMin.y &&
                        (e[2] || reads.mMax.x <= c.mMax.x) && reads.mMax.y <= c.mMax.y)
                << i;
        }
    }
    auto cellOf = [&](size_t band) {
        for (size_t k = 0; k < p.atlas.mCellBands.size(); ++k)
            for (size_t i : p.atlas.mCellBands[k])
                if (i == band)
                    return k;
        return p.atlas.mCellBands.size();
    };
    EXPECT_EQ(cellOf(4), cellOf(9));
    EXPECT_EQ(cellOf(5), cellOf(10));
    // The rows of a cell past the gel's bottom or top row that its bands are lit on: as many
    // as they read there, the row itself where the gel's is.
    ASSERT_EQ(p.atlas.mCellMargins.size(), p.atlas.mAtlasCells.size());
    for (size_t k = 0; k < p.atlas.mCellBands.size(); ++k) {
        const size_t lead = p.atlas.mCellBands[k].front();
        const BandRegion& r = *p.plans[lead].mRegion;
        const glm::ivec2 m = p.atlas.mCellMargins[k];
        const PixelBox& c = p.atlas.mAtlasCells[k];
        const int shift = p.atlas.mAtlasShift[lead]->y;
        EXPECT_EQ(m.x, r.mClippedBelow ? r.mGuardMargin.y : 0) << lead;
        EXPECT_EQ(m.y, r.mClippedAbove ? r.mGuardMargin.y : 0) << lead;
        if (r.mClippedBelow) {
            EXPECT_EQ(c.mMin.y + m.x, shift) << lead;
        }
        if (r.mClippedAbove) {
            EXPECT_EQ(c.mMax.y - m.y, shift + setup.mPixelSize.y) << lead;
        }
        if (m != glm::ivec2(0)) { // one row for all
            for (size_t i : p.atlas.mCellBands[k])
                EXPECT_EQ(p.atlas.mAtlasShift[i]->y, shift) << i;
        }
    }
    for (size_t i : {6, 7, 8})
        EXPECT_NE(p.atlas.mCellMargins[cellOf(i)], glm::ivec2(0)) << i;
}

TEST(BandAtlas, BandsTheAtlasCannotTakeGoThroughTheLayers) {
    const PassSetup setup = setupAt(1);
    // Two overlapping bands on the gel's bottom row: cells of their own, one on the other in
    // one column (each with its margin rows), unless they share a cell and its bottom row.
    std::vector<Band> bottom{bandAt(60, 157, 3), bandAt(65, 157, 3)};
    const Planned stacked = atlasOf(bottom, setup, 1, 4096, 1);
    EXPECT_TRUE(stacked.atlas.mLayered.empty());
    ASSERT_EQ(stacked.atlas.mAtlasCells.size(), 2u);
    EXPECT_FALSE(boxesMeet(stacked.atlas.mAtlasCells[0], stacked.atlas.mAtlasCells[1]));
    EXPECT_GT(stacked.atlas.mCellMargins[0].x, 0);
    EXPECT_GT(stacked.atlas.mCellMargins[1].x, 0);
    EXPECT_EQ(atlasOf(bottom, setup, 1, stacked.atlas.mAtlasSize.y - 1, 1).atlas.mLayered, std::vector<size_t>{1});
    const Planned shared = atlasOf(bottom, setup, 1);
    EXPECT_TRUE(shared.atlas.mLayered.empty());
    EXPECT_EQ(shared.atlas.mCellBands, (std::vector<std::vector<size_t>>{{0, 1}}));
    EXPECT_EQ(shared.atlas.mAtlasShift[0]->y, shared.atlas.mAtlasShift[1]->y);
    // A band lit on both the left and right edges has no column when there are two.
    Band wide = bandAt(0, 60, 3);
    wide.mRect = Rectf(-5, 60, 205, 66);
    EXPECT_EQ(atlasOf({wide}, setup, 2).atlas.mLayered, std::vector<size_t>{0});
    EXPECT_TRUE(atlasOf({wide}, setup, 1).atlas.mLayered.empty());
    // No rows to spare: every blurred band through the layers, none in the atlas.
    const Planned none = atlasOf(laneOfBands(5), setup, 2, 0);
    EXPECT_EQ(none.atlas.mLayered.size(), 5u);
    EXPECT_EQ(none.atlas.mAtlasSize.y, 0);
    EXPECT_TRUE(none.atlas.mPreLayers.empty());
    // A few rows: some fit, the rest go through the layers, each band once.
    const Planned some = atlasOf(laneOfBands(10), setup, 1, 120);
    EXPECT_FALSE(some.atlas.mLayered.empty());
    EXPECT_LE(some.atlas.mAtlasSize.y, 120);
    size_t placed = 0;
    for (const auto& s : some.atlas.mAtlasShift)
        placed += bool(s);
    EXPECT_EQ(placed + some.atlas.mLayered.size(), 10u);
}
