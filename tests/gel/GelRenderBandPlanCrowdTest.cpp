// Planning a crowded gel: thousands of bands, most of them meeting their neighbours. Layers and
// atlas cells are checked against the rules they follow, written here the plain way (every band
// against every other), on gels small enough for that and on a full gel of 10,000 bands.
#include "gel/GelRenderBandPlan.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/Rand.h"
#include "model/testing/CrowdedGel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <set>

using namespace velmor;

namespace {

struct Crowd {
    PassSetup setup;
    std::vector<BandPlan> plans;
    std::vector<size_t> bands; // those with passes of their own
};

Crowd planned(const std::vector<Band>& bands, glm::ivec2 gelSize, float scale) {
    Crowd c;
    c.setup.mGelSize = gelSize;
    c.setup.mScale = scale;
    c.setup.mPixelSize = glm::ivec2(glm::vec2(gelSize) * scale);
    for (const Band& b : bands)
        c.plans.push_back(planBand(b, c.setup));
    for (size_t i = 0; i < c.plans.size(); ++i)
        if (c.plans[i].mRegion && !c.plans[i].isOffTarget())
            c.bands.push_back(i);
    return c;
}

// Bands strewn over a 200 x 160 gel, many of them meeting, some past its edges, with every kind
// of pass: blur, smile, dents, flames and smears.
std::vector<Band> strewnBands(int n, uint32_t seed) {
    Rand rand(seed);
    std::vector<Band> bands;
    for (int i = 0; i < n; ++i) {
        Band b;
        const float x = rand.nextFloat(-15, 200);
        const float y = rand.nextFloat(-10, 165);
        b.mRect = Rectf(x, y, x + rand.nextFloat(4, 40), y + rand.nextFloat(1, 10));
        b.mBlur = float(int(rand.nextFloat(6)));
        b.mSmileHeight = rand.nextFloat() < 0.4f ? rand.nextFloat(0.5f, 4) : 0;
        b.mSmileExp = 2;
        if (rand.nextFloat() < 0.2f) {
            b.mWellDamage = rand.nextFloat();
            b.mWellDamageRandSeed = int(rand.nextUint() % 1000);
        }
        if (rand.nextFloat() < 0.2f) {
            b.mFlameHeight = rand.nextFloat(1, 20);
            b.mRandSeed = int(rand.nextUint() % 1000);
        }
        bands.push_back(b);
    }
    return bands;
}

bool meet(const PixelBox& a, const PixelBox& b) {
    return !a.isEmpty() && !b.isEmpty() && a.mMin.x < b.mMax.x && b.mMin.x < a.mMax.x &&
           a.mMin.y < b.mMax.y && b.mMin.y < a.mMax.y;
}

PixelBox grownBy(const PixelBox& b, glm::ivec2 by) {
    return {b.mMin - by, b.mMax + by};
}

bool holds(const PixelBox& outer, const PixelBox& inner) {
    return inner.mMin.x >= outer.mMin.x && inner.mMin.y >= outer.mMin.y && inner.mMax.x <= outer.mMax.x &&
           inner.mMax.y <= outer.mMax.y;
}

// Two bands of one layer must not meet: neither's guard reaches what the other writes, or
// the texel beside it.
bool conflict(const BandPlan& a, const BandPlan& b) {
    const BandRegion& ra = *a.mRegion;
    const BandRegion& rb = *b.mRegion;
    return meet(ra.mGuard, grownBy(rb.mRegion, {1, 1})) || meet(rb.mGuard, grownBy(ra.mRegion, {1, 1}));
}

// Each band into the first layer of its warp parity with no band it conflicts with.
std::vector<std::vector<size_t>> firstFitLayers(const std::vector<BandPlan>& plans,
                                                const std::vector<size_t>& bands) {
    std::vector<std::vector<size_t>> layers;
    for (size_t i : bands) {
        auto fits = [&](const std::vector<size_t>& layer) {
            return plans[layer.front()].numWarps() % 2 == plans[i].numWarps() % 2 &&
                   std::none_of(layer.begin(), layer.end(),
                                [&](size_t j) { return conflict(plans[i], plans[j]); });
        };
        auto layer = std::find_if(layers.begin(), layers.end(), fits);
        if (layer == layers.end())
            layers.push_back({i});
        else
            layer->push_back(i);
    }
    return layers;
}

} // namespace

TEST(CrowdedPlan, LayersAreTheFirstThatTakeEachBand) {
    struct Case {
        const char* name;
        std::vector<Band> bands;
        glm::ivec2 gel;
    };
    const Case cases[] = {
        {"strewn 60", strewnBands(60, 1), {200, 160}},
        {"strewn 400", strewnBands(400, 2), {200, 160}},
        {"strewn 900", strewnBands(900, 3), {200, 160}},
        {"3 lanes of 80", velmor::testing::crowdedBands(3, 80), {390, 520}},
    };
    for (const Case& c : cases)
        for (float scale : {1.f, 2.f}) {
            const Crowd crowd = planned(c.bands, c.gel, scale);
            const auto layers = assignLayers(crowd.plans, crowd.bands);
            EXPECT_EQ(layers, firstFitLayers(crowd.plans, crowd.bands)) << c.name << ", scale " << scale;
            EXPECT_GT(layers.size(), 3u) << c.name; // the bands do meet
        }
}

namespace {

constexpr int kLeft = 1, kBelow = 2, kRight = 4, kAbove = 8;

int edgesOf(const BandRegion& r) {
    return (r.mClippedLeft ? kLeft : 0) | (r.mClippedBelow ? kBelow : 0) | (r.mClippedRight ? kRight : 0) |
           (r.mClippedAbove ? kAbove : 0);
}

// Every atlas cell is placed as low as it fits when it is placed: no lower row on the floor or
// on an earlier cell's top, in any column its first band may take (nor as low in an earlier
// one), is inside the atlas and clear of the earlier cells.
void expectCellsAsLowAsTheyFit(const Crowd& c, const AtlasPlan& atlas, int columns, int maxRows) {
    const int pixels = c.setup.mPixelSize.x;
    for (size_t k = 0; k < atlas.mAtlasCells.size(); ++k) {
        const size_t first = atlas.mCellBands[k].front();
        const int edges = edgesOf(*c.plans[first].mRegion);
        const glm::ivec2 shift = *atlas.mAtlasShift[first];
        const PixelBox foot{atlas.mAtlasCells[k].mMin - shift, atlas.mAtlasCells[k].mMax - shift};
        std::vector<int> rows{-foot.mMin.y};
        for (size_t t = 0; t < k; ++t)
            rows.push_back(atlas.mAtlasCells[t].mMax.y - foot.mMin.y);
        for (int col = 0; col < columns; ++col) {
            if (((edges & kLeft) && col != 0) || ((edges & kRight) && col != columns - 1))
                continue;
            for (int y : rows) {
                if (y > shift.y || (y == shift.y && col * pixels >= shift.x))
                    continue;
                const PixelBox s{foot.mMin + glm::ivec2(col * pixels, y),
                                 foot.mMax + glm::ivec2(col * pixels, y)};
                const bool inside =
                    s.mMin.x >= 0 && s.mMin.y >= 0 && s.mMax.x <= columns * pixels && s.mMax.y <= maxRows;
                bool clear = inside;
                for (size_t t = 0; t < k && clear; ++t)
                    clear = !meet(s, atlas.mAtlasCells[t]);
                EXPECT_FALSE(clear) << "cell " << k << " fits lower, column " << col << " row " << y;
            }
        }
    }
}

// What an atlas band takes: its region grown by the filter's texel and as far as its passes
// read, cut only at the left or right edge it is lit on.
PixelBox footprintOf(const Crowd& c, size_t i) {
    const BandRegion& r = *c.plans[i].mRegion;
    PixelBox f = grownBy(r.mRegion, r.mGuardMargin);
    f = {glm::min(f.mMin, r.mRegion.mMin - 1), glm::max(f.mMax, r.mRegion.mMax + 1)};
    if (r.mClippedLeft)
        f.mMin.x = std::max(f.mMin.x, 0);
    if (r.mClippedRight)
        f.mMax.x = std::min(f.mMax.x, c.setup.mPixelSize.x);
    return f;
}

// A group's cell: its members' footprints meet at their lower left corners (or at the edges
// the first is lit on; lit on the bottom or top row, rows stay where they are on the gel).
PixelBox cellFootprintOf(const Crowd& c, const std::vector<size_t>& group) {
    const PixelBox f0 = footprintOf(c, group.front());
    const int lead = edgesOf(*c.plans[group.front()].mRegion);
    PixelBox cell = f0;
    for (size_t i : group) {
        const PixelBox fi = footprintOf(c, i);
        const glm::ivec2 offset((lead & kRight) && !(lead & kLeft) ? f0.mMax.x - fi.mMax.x
                                                                   : f0.mMin.x - fi.mMin.x,
                                (lead & (kAbove | kBelow)) ? 0 : f0.mMin.y - fi.mMin.y);
        cell = {glm::min(cell.mMin, fi.mMin + offset), glm::max(cell.mMax, fi.mMax + offset)};
    }
    return cell;
}

// A group the atlas did not take had no room anywhere: as cells are only ever added, none in
// the atlas as it ends, on the floor or on any cell's top, in any column it may take.
void expectNoRoomForLayeredGroups(const Crowd& c, const AtlasPlan& atlas,
                                  const std::set<std::vector<size_t>>& groups, int columns, int maxRows) {
    std::vector<bool> layered(c.plans.size(), false);
    for (size_t i : atlas.mLayered)
        layered[i] = true;
    const int pixels = c.setup.mPixelSize.x;
    size_t checked = 0;
    for (const std::vector<size_t>& group : groups) {
        const int edges = edgesOf(*c.plans[group.front()].mRegion);
        if (!layered[group.front()] || ((edges & kBelow) && (edges & kAbove)))
            continue;
        ++checked;
        const PixelBox foot = cellFootprintOf(c, group);
        std::vector<int> rows{-foot.mMin.y};
        for (const PixelBox& t : atlas.mAtlasCells)
            rows.push_back(t.mMax.y - foot.mMin.y);
        for (int col = 0; col < columns; ++col) {
            if (((edges & kLeft) && col != 0) || ((edges & kRight) && col != columns - 1))
                continue;
            for (int y : rows) {
                const PixelBox s{foot.mMin + glm::ivec2(col * pixels, y),
                                 foot.mMax + glm::ivec2(col * pixels, y)};
                bool clear =
                    s.mMin.x >= 0 && s.mMin.y >= 0 && s.mMax.x <= columns * pixels && s.mMax.y <= maxRows;
                for (size_t t = 0; t < atlas.mAtlasCells.size() && clear; ++t)
                    clear = !meet(s, atlas.mAtlasCells[t]);
                EXPECT_FALSE(clear) << "group led by " << group.front() << " fits in column " << col
                                    << " row " << y;
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

// Cells group the bands with the most passes and then the widest reach: in that order, each
// free band leads a cell and takes the next free ones lit on no edge but its own.
std::set<std::vector<size_t>> expectedCellGroups(const Crowd& c, size_t perCell) {
    std::vector<size_t> members;
    for (size_t i : c.bands) {
        const BandPlan& p = c.plans[i];
        const int edges = edgesOf(*p.mRegion);
        if (!p.mBlur.mPasses.empty() && !((edges & kBelow) && (edges & kAbove)))
            members.push_back(i);
    }
    auto area = [&](size_t i) {
        const PixelBox f = footprintOf(c, i);
        return int64_t(f.getSize().x) * f.getSize().y;
    };
    auto passes = [&](size_t i) { return c.plans[i].mBlur.mPasses.size(); };
    std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
        return passes(a) != passes(b) ? passes(a) > passes(b) : area(a) > area(b);
    });
    std::set<std::vector<size_t>> groups;
    std::vector<bool> taken(members.size(), false);
    for (size_t lead = 0; lead < members.size(); ++lead) {
        if (taken[lead])
            continue;
        const int edges = edgesOf(*c.plans[members[lead]].mRegion);
        std::vector<size_t> group;
        for (size_t k = lead; k < members.size() && group.size() < perCell; ++k)
            if (!taken[k] && (edgesOf(*c.plans[members[k]].mRegion) & ~edges) == 0) {
                taken[k] = true;
                group.push_back(members[k]);
            }
        groups.insert(group);
    }
    return groups;
}

// Every band once: in a pre-layer when it has no blur pass or a place in the atlas, else
// through the layers; cells apart, inside the atlas, holding what their bands read.
void expectEveryBandPlacedOnce(const Crowd& c, const AtlasPlan& atlas, int columns, int maxRows) {
    std::vector<int> cellOf(c.plans.size(), -1), preLayers(c.plans.size(), 0), layered(c.plans.size(), 0);
    for (size_t k = 0; k < atlas.mCellBands.size(); ++k)
        for (size_t i : atlas.mCellBands[k]) {
            ASSERT_EQ(cellOf[i], -1) << "band " << i << " in two cells";
            cellOf[i] = int(k);
        }
    for (const auto& layer : atlas.mPreLayers)
        for (size_t i : layer)
            ++preLayers[i];
    for (size_t i : atlas.mLayered)
        ++layered[i];
    const PixelBox whole{{0, 0}, {columns * c.setup.mPixelSize.x, std::min(maxRows, atlas.mAtlasSize.y)}};
    for (size_t i : c.bands) {
        const BandPlan& p = c.plans[i];
        const bool blurred = !p.mBlur.mPasses.empty();
        EXPECT_EQ(bool(atlas.mAtlasShift[i]), cellOf[i] >= 0) << i;
        EXPECT_EQ(preLayers[i], !blurred || cellOf[i] >= 0 ? 1 : 0) << i;
        EXPECT_EQ(layered[i], blurred && cellOf[i] < 0 ? 1 : 0) << i;
        if (cellOf[i] < 0)
            continue;
        const BandRegion& r = *p.mRegion;
        const PixelBox& cell = atlas.mAtlasCells[size_t(cellOf[i])];
        EXPECT_TRUE(holds(whole, cell)) << i;
        PixelBox reads = grownBy(r.mRegion, r.mGuardMargin);
        const int edges = edgesOf(r);
        // Past a left or right edge the band is lit on, the atlas's own edge repeats; past the
        // bottom or top row, the cell's margin rows.
        reads.mMin.x = (edges & kLeft) ? std::max(reads.mMin.x, 0) : reads.mMin.x;
        reads.mMax.x = (edges & kRight) ? std::min(reads.mMax.x, c.setup.mPixelSize.x) : reads.mMax.x;
        const PixelBox moved{reads.mMin + *atlas.mAtlasShift[i], reads.mMax + *atlas.mAtlasShift[i]};
        EXPECT_TRUE(holds(cell, moved)) << "band " << i << " reads outside its cell";
    }
    // Cells never meet: sorted by their left edge, each is checked against those it overlaps in x.
    std::vector<size_t> order(atlas.mAtlasCells.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return atlas.mAtlasCells[a].mMin.x < atlas.mAtlasCells[b].mMin.x; });
    for (size_t a = 0; a < order.size(); ++a)
        for (size_t b = a + 1;
             b < order.size() && atlas.mAtlasCells[order[b]].mMin.x < atlas.mAtlasCells[order[a]].mMax.x; ++b)
            EXPECT_FALSE(meet(atlas.mAtlasCells[order[a]], atlas.mAtlasCells[order[b]]))
                << "cells " << order[a] << " and " << order[b];
}

} // namespace

TEST(CrowdedPlan, AtlasCellsAsLowAsTheyFitAndGroupedByPassesAndReach) {
    struct Case {
        const char* name;
        std::vector<Band> bands;
        glm::ivec2 gel;
        int columns, maxRows, channels;
        bool full; // too short for every band
    };
    const Case cases[] = {
        {"strewn 150", strewnBands(150, 4), {200, 160}, 3, 4096, 3, false},
        {"strewn 300, short", strewnBands(300, 5), {200, 160}, 2, 500, 2, true},
        {"strewn 300, one column", strewnBands(300, 6), {200, 160}, 1, 4096, 3, false},
        {"4 lanes of 60", velmor::testing::crowdedBands(4, 60), {390, 520}, 3, 4096, 3, false},
        {"4 lanes of 60, one channel", velmor::testing::crowdedBands(4, 60), {390, 520}, 2, 1500, 1, false},
        {"4 lanes of 60, short", velmor::testing::crowdedBands(4, 60), {390, 520}, 2, 700, 3, true},
    };
    for (const Case& c : cases)
        for (float scale : {1.f, 2.f}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", scale " << scale);
            const Crowd crowd = planned(c.bands, c.gel, scale);
            const AtlasPlan atlas =
                planAtlas(crowd.plans, crowd.bands, crowd.setup.mPixelSize, c.columns, c.maxRows, c.channels);
            ASSERT_GT(atlas.mAtlasCells.size(), 10u);
            expectEveryBandPlacedOnce(crowd, atlas, c.columns, c.maxRows);
            expectCellsAsLowAsTheyFit(crowd, atlas, c.columns, c.maxRows);
            const auto groups = expectedCellGroups(crowd, size_t(c.channels));
            for (const auto& cell : atlas.mCellBands)
                EXPECT_TRUE(groups.count(cell)) << "cell led by " << cell.front();
            if (c.full)
                expectNoRoomForLayeredGroups(crowd, atlas, groups, c.columns, c.maxRows);
        }
}

TEST(CrowdedPlan, TenThousandBandsEachPlacedOnceInCellsApart) {
    // 20 lanes of 500 one-band fragments each, as the application renders them.
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        const Crowd crowd = planned(velmor::testing::crowdedBands(20, 500), {390, 520}, scale);
        ASSERT_EQ(crowd.bands.size(), 10000u);
        const int columns = std::clamp(4096 / crowd.setup.mPixelSize.x, 1, 8);
        const AtlasPlan atlas = planAtlas(crowd.plans, crowd.bands, crowd.setup.mPixelSize, columns, 4096, 3);
        EXPECT_GT(atlas.mAtlasCells.size(), 900u);
        expectEveryBandPlacedOnce(crowd, atlas, columns, 4096);
        // Within a pre-layer, and within a layer of the rest, no band meets another.
        auto expectApart = [&](const std::vector<std::vector<size_t>>& layers, const char* what) {
            size_t pairs = 0;
            for (const auto& layer : layers)
                for (size_t a = 0; a < layer.size(); ++a)
                    for (size_t b = a + 1; b < layer.size(); ++b, ++pairs) {
                        const BandPlan& pa = crowd.plans[layer[a]];
                        const BandPlan& pb = crowd.plans[layer[b]];
                        ASSERT_EQ(pa.numWarps() % 2, pb.numWarps() % 2) << what;
                        ASSERT_FALSE(conflict(pa, pb)) << what << ": " << layer[a] << " and " << layer[b];
                    }
            EXPECT_GT(pairs, 0u) << what;
        };
        expectApart(assignLayers(crowd.plans, atlas.mLayered), "layers");
        // A band bound for the atlas leaves the band targets with its first blur pass: until
        // then its reads and writes keep off the others'.
        for (const auto& layer : atlas.mPreLayers) {
            std::vector<PixelBox> writes, reads;
            for (size_t i : layer) {
                const BandPlan& p = crowd.plans[i];
                const BandRegion& r = *p.mRegion;
                const PixelBox box = atlas.mAtlasShift[i] ? r.mPassBoxes[size_t(p.numWarps())] : r.mRegion;
                writes.push_back(grownBy(box, {1, 1}));
                const PixelBox near = grownBy(box, r.mGuardMargin);
                const glm::ivec2 size = crowd.setup.mPixelSize;
                reads.push_back(atlas.mAtlasShift[i] ? PixelBox{glm::clamp(near.mMin, glm::ivec2(0), size),
                                                                glm::clamp(near.mMax, glm::ivec2(0), size)}
                                                     : r.mGuard);
            }
            for (size_t a = 0; a < layer.size(); ++a)
                for (size_t b = 0; b < layer.size(); ++b)
                    if (a != b) {
                        ASSERT_FALSE(meet(reads[a], writes[b]))
                            << layer[a] << " reads where " << layer[b] << " writes";
                    }
        }
    }
}
