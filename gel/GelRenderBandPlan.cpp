#include "gel/GelRenderBandPlan.h"

#include "platform/core/Numbers.h"
#include "platform/core/Rand.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <glm/common.hpp>

namespace velmor {

namespace {

bool overlap(const PixelBox& a, const PixelBox& b) {
    return !a.isEmpty() && !b.isEmpty() && a.mMin.x < b.mMax.x && b.mMin.x < a.mMax.x &&
           a.mMin.y < b.mMax.y && b.mMin.y < a.mMax.y;
}

PixelBox grown(const PixelBox& b, int by) {
    return PixelBox{b.mMin - by, b.mMax + by};
}

struct Layer {
    int mParity = 0;
    std::vector<size_t> mBands;
    PixelBox mBounds; // of the members' guards: most bands are far from most layers
};

} // namespace

BandPlan planBand(const Band& band, const PassSetup& setup) {
    BandPlan plan;
    plan.mSmile = band.mSmileHeight != 0;
    plan.mDents = wellDents(band.mRect, float(setup.mGelSize.x), band.mWellDamage, band.mWellDamageRandSeed);
    if (band.mFlameHeight > 0) {
        Rand rand(static_cast<uint32_t>(band.mRandSeed));
        plan.mFlames = flameRects(band.mRect, band.mFlameHeight, rand);
    }
    const int radius = saturatingCast<int>(float(band.mBlur) * setup.mScale);
    plan.mBlur = planBlur(radius, setup.mHave5, setup.mHave9, setup.mHave13);
    const bool warpFills = !setup.mHaveWarp && plan.numWarps() > 0;
    if (setup.mLimitRegions && setup.mHave5 && !warpFills)
        plan.mRegion =
            bandRegion(band, plan.mFlames, plan.mDents, plan.mBlur, setup.mGelSize, setup.mPixelSize);
    return plan;
}

namespace {

// What one band of a layer writes and where it reads, and which band target its image ends in.
struct LayerBox {
    PixelBox mRegion;
    PixelBox mGuard;
    int mParity = 0;
};

bool conflict(const LayerBox& a, const LayerBox& b) {
    return overlap(a.mGuard, grown(b.mRegion, 1)) || overlap(b.mGuard, grown(a.mRegion, 1));
}

PixelBox reachOf(const LayerBox& b) {
    return unite(b.mGuard, grown(b.mRegion, 1));
}

std::vector<std::vector<size_t>> layersOf(const std::vector<size_t>& bands,
                                          const std::function<LayerBox(size_t)>& boxOf) {
    std::vector<Layer> layers;
    std::vector<std::pair<size_t, LayerBox>> boxes;
    std::vector<std::vector<size_t>> members; // positions in boxes, per layer
    for (size_t i : bands) {
        const LayerBox box = boxOf(i);
        const PixelBox reach = reachOf(box);
        size_t k = 0;
        for (; k < layers.size(); ++k) {
            const Layer& layer = layers[k];
            if (layer.mParity != box.mParity)
                continue;
            if (!overlap(layer.mBounds, reach))
                break;
            bool free = true;
            for (size_t j : members[k])
                if (conflict(boxes[j].second, box)) {
                    free = false;
                    break;
                }
            if (free)
                break;
        }
        if (k == layers.size()) {
            layers.push_back(Layer{box.mParity, {}, {}});
            members.emplace_back();
        }
        members[k].push_back(boxes.size());
        boxes.emplace_back(i, box);
        layers[k].mBands.push_back(i);
        layers[k].mBounds = unite(layers[k].mBounds, reach);
    }
    std::vector<std::vector<size_t>> out;
    out.reserve(layers.size());
    for (Layer& layer : layers)
        out.push_back(std::move(layer.mBands));
    return out;
}

LayerBox wholeBandBox(const BandPlan& plan) {
    return {plan.mRegion->mRegion, plan.mRegion->mGuard, plan.numWarps() % 2};
}

// A band bound for the atlas stays in the band targets until its first blur pass has written.
LayerBox preLayerBox(const BandPlan& plan, glm::ivec2 pixelSize) {
    const BandRegion& r = *plan.mRegion;
    const PixelBox box = r.mPassBoxes[size_t(plan.numWarps())];
    const PixelBox guard{glm::clamp(box.mMin - r.mGuardMargin, glm::ivec2(0), pixelSize),
                         glm::clamp(box.mMax + r.mGuardMargin, glm::ivec2(0), pixelSize)};
    return {box, guard, plan.numWarps() % 2};
}

bool blurred(const BandPlan& plan) {
    return !plan.mBlur.mPasses.empty();
}

} // namespace

void AtlasPlan::raiseTop(int rows) {
    if (rows <= 0 || mAtTop.empty())
        return;
    for (size_t i : mAtTop)
        mAtlasShift[i]->y += rows;
    // Bands on the top row have cells of their own.
    for (size_t k = 0; k < mAtlasCells.size(); ++k)
        if (std::find(mAtTop.begin(), mAtTop.end(), mCellBands[k].front()) != mAtTop.end())
            mAtlasCells[k] = shifted(mAtlasCells[k], {0, rows});
    mAtlasSize.y += rows;
}

std::vector<std::vector<size_t>> assignLayers(const std::vector<BandPlan>& plans,
                                              const std::vector<size_t>& bands) {
    return layersOf(bands, [&](size_t i) { return wholeBandBox(plans[i]); });
}

AtlasPlan planAtlas(const std::vector<BandPlan>& plans, const std::vector<size_t>& bands, glm::ivec2 pixelSize,
                    int columns, int maxRows, int channels) {
    AtlasPlan out;
    const size_t perCell = size_t(std::clamp(channels, 1, 3));
    out.mAtlasShift.resize(plans.size());
    out.mChannel.assign(plans.size(), 0);
    columns = std::max(columns, 1);
    const int width = columns * pixelSize.x;
    // Each atlas band takes its reach: the region grown by the filter's texel, and as far as
    // its passes read (the guard, not cut at the gel's edge, since past that edge the atlas
    // holds other cells; only on an edge the band is lit on, which the atlas's own edge
    // repeats). Cells never meet.
    std::vector<PixelBox> taken;
    std::vector<PixelBox> feet(plans.size());
    for (size_t i : bands) {
        const BandRegion& r = *plans[i].mRegion;
        PixelBox& f = feet[i];
        f = unite(PixelBox{r.mRegion.mMin - r.mGuardMargin, r.mRegion.mMax + r.mGuardMargin}, grown(r.mRegion, 1));
        if (r.mClippedLeft)
            f.mMin.x = std::max(f.mMin.x, 0);
        if (r.mClippedBelow)
            f.mMin.y = std::max(f.mMin.y, 0);
        if (r.mClippedRight)
            f.mMax.x = std::min(f.mMax.x, pixelSize.x);
        if (r.mClippedAbove)
            f.mMax.y = std::min(f.mMax.y, pixelSize.y);
    }
    auto fits = [&](const PixelBox& f, glm::ivec2 shift) {
        const PixelBox s = shifted(f, shift);
        if (s.mMin.x < 0 || s.mMax.x > width || s.mMin.y < 0 || s.mMax.y > maxRows)
            return false;
        return std::none_of(taken.begin(), taken.end(), [&](const PixelBox& t) { return overlap(t, s); });
    };
    // A cell of up to perCell bands, their footprints moved by offsets to meet in f.
    auto take = [&](const std::vector<size_t>& members, const std::vector<glm::ivec2>& offsets, const PixelBox& f,
                    glm::ivec2 shift) {
        taken.push_back(shifted(f, shift));
        out.mCellBands.push_back(members);
        for (size_t k = 0; k < members.size(); ++k) {
            out.mAtlasShift[members[k]] = shift + offsets[k];
            out.mChannel[members[k]] = int(k);
        }
        out.mAtlasSize.y = std::max(out.mAtlasSize.y, f.mMax.y + shift.y);
    };
    // The gel widths a band may sit in: against the atlas's left or right edge if it is lit on
    // the gel's; none if on both (unless the atlas is one gel wide).
    auto columnsOf = [&](const BandRegion& r) {
        std::vector<int> k;
        for (int c = 0; c < columns; ++c)
            if ((!r.mClippedLeft || c == 0) && (!r.mClippedRight || c == columns - 1))
                k.push_back(c);
        return k;
    };
    auto sameColumns = [](const PixelBox& a, const PixelBox& b) {
        return a.mMin.x < b.mMax.x && b.mMin.x < a.mMax.x;
    };
    // Up to perCell bands share a cell, those with the most blur passes and then the widest
    // reach together, so that the bands of a cell need about as many passes over about as many
    // pixels. A cell stands against the edges of the atlas that its first band is lit on (on
    // the gel's); the others are lit on none but those.
    struct Group {
        std::vector<size_t> mMembers;
        std::vector<glm::ivec2> mOffsets; // each member's footprint moved by this lies in mFootprint
        PixelBox mFootprint;
    };
    // The edges a band is lit on: left, below, right, above.
    constexpr int kLeft = 1, kBelow = 2, kRight = 4, kAbove = 8;
    auto edgesOf = [&](size_t i) {
        const BandRegion& r = *plans[i].mRegion;
        return (r.mClippedLeft ? kLeft : 0) | (r.mClippedBelow ? kBelow : 0) | (r.mClippedRight ? kRight : 0) |
               (r.mClippedAbove ? kAbove : 0);
    };
    auto passesOf = [&](size_t i) { return plans[i].mBlur.mPasses.size(); };
    auto areaOf = [&](size_t i) {
        const glm::ivec2 size = feet[i].getSize();
        return int64_t(size.x) * int64_t(size.y);
    };
    auto groupsOf = [&](std::vector<size_t> members) {
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            return passesOf(a) != passesOf(b) ? passesOf(a) > passesOf(b) : areaOf(a) > areaOf(b);
        });
        std::vector<Group> groups;
        std::vector<bool> grouped(members.size(), false);
        for (size_t first = 0; first < members.size(); ++first) {
            if (grouped[first])
                continue;
            Group g;
            const int leader = edgesOf(members[first]);
            for (size_t k = first; k < members.size() && g.mMembers.size() < perCell; ++k) {
                if (!grouped[k] && (edgesOf(members[k]) & ~leader) == 0) {
                    g.mMembers.push_back(members[k]);
                    grouped[k] = true;
                }
            }
            // Footprints meet at their lower left corner, or at the edge the bands are lit on.
            const PixelBox& f0 = feet[g.mMembers.front()];
            g.mFootprint = f0;
            for (size_t i : g.mMembers) {
                const PixelBox& fi = feet[i];
                const glm::ivec2 offset((leader & kRight) && !(leader & kLeft) ? f0.mMax.x - fi.mMax.x
                                                                               : f0.mMin.x - fi.mMin.x,
                                        (leader & kAbove) ? f0.mMax.y - fi.mMax.y : f0.mMin.y - fi.mMin.y);
                g.mOffsets.push_back(offset);
                g.mFootprint = unite(g.mFootprint, shifted(fi, offset));
            }
            groups.push_back(std::move(g));
        }
        return groups;
    };
    auto layer = [&](const Group& g) { out.mLayered.insert(out.mLayered.end(), g.mMembers.begin(), g.mMembers.end()); };
    // Bands lit on the bottom row first, on the atlas's bottom row (those in a bottom corner, with
    // one column to choose from, before the others); then the others, each cell as low as it
    // fits; then those lit on the top row, all on the atlas's top row. Lit on both, they go
    // through the layers.
    std::vector<size_t> blurredBands;
    for (size_t i : bands) {
        if (!blurred(plans[i]))
            continue;
        const int edges = edgesOf(i);
        if ((edges & kBelow) && (edges & kAbove))
            out.mLayered.push_back(i);
        else
            blurredBands.push_back(i);
    }
    const std::vector<Group> groups = groupsOf(blurredBands);
    auto groupsLitOn = [&](int edges) {
        std::vector<const Group*> out;
        for (const Group& g : groups)
            if (edgesOf(g.mMembers.front()) == edges)
                out.push_back(&g);
        return out;
    };
    for (int edges : {kBelow | kLeft, kBelow | kRight, kBelow | kLeft | kRight, kBelow}) {
        for (const Group* g : groupsLitOn(edges)) {
            bool placed = false;
            for (int c : columnsOf(*plans[g->mMembers.front()].mRegion)) {
                if (fits(g->mFootprint, {c * pixelSize.x, 0})) {
                    take(g->mMembers, g->mOffsets, g->mFootprint, {c * pixelSize.x, 0});
                    placed = true;
                    break;
                }
            }
            if (!placed)
                layer(*g);
        }
    }
    // A cell as low as it fits in one of the columns: on the floor or on a cell in the same
    // columns. False when it fits nowhere.
    auto placeLow = [&](const Group& g, const std::vector<int>& allowed) {
        const PixelBox& f = g.mFootprint;
        std::optional<glm::ivec2> best;
        for (int c : allowed) {
            const int x = c * pixelSize.x;
            std::vector<int> rows{-f.mMin.y};
            for (const PixelBox& t : taken)
                if (sameColumns(t, shifted(f, {x, 0})))
                    rows.push_back(t.mMax.y - f.mMin.y);
            std::sort(rows.begin(), rows.end());
            for (int y : rows) {
                if (best && y >= best->y)
                    break;
                if (fits(f, {x, y})) {
                    best = glm::ivec2(x, y);
                    break;
                }
            }
        }
        if (best)
            take(g.mMembers, g.mOffsets, f, *best);
        return bool(best);
    };
    // Lit on the left or right edge first: they have fewer columns to choose from.
    for (int edges : {kLeft, kRight, kLeft | kRight, 0})
        for (const Group* g : groupsLitOn(edges))
            if (!placeLow(*g, columnsOf(*plans[g->mMembers.front()].mRegion)))
                layer(*g);
    std::vector<const Group*> atTop;
    for (int edges : {kAbove, kAbove | kLeft, kAbove | kRight, kAbove | kLeft | kRight})
        for (const Group* g : groupsLitOn(edges))
            atTop.push_back(g);
    if (!atTop.empty()) {
        // One row shift for all: above everything in their columns, the gel's top on the atlas's.
        int rows = out.mAtlasSize.y - pixelSize.y;
        for (const Group* g : atTop)
            for (int c : columnsOf(*plans[g->mMembers.front()].mRegion))
                for (const PixelBox& t : taken)
                    if (sameColumns(t, shifted(g->mFootprint, {c * pixelSize.x, 0})))
                        rows = std::max(rows, t.mMax.y - g->mFootprint.mMin.y);
        bool placed = false;
        for (const Group* group : atTop) {
            const Group& g = *group;
            bool fitted = false;
            for (int c : columnsOf(*plans[g.mMembers.front()].mRegion)) {
                if (rows + pixelSize.y <= maxRows && fits(g.mFootprint, {c * pixelSize.x, rows})) {
                    take(g.mMembers, g.mOffsets, g.mFootprint, {c * pixelSize.x, rows});
                    out.mAtTop.insert(out.mAtTop.end(), g.mMembers.begin(), g.mMembers.end());
                    fitted = placed = true;
                    break;
                }
            }
            if (!fitted)
                layer(g);
        }
        if (placed)
            out.mAtlasSize.y = rows + pixelSize.y;
    }
    out.mAtlasCells = taken;
    if (out.mAtlasSize.y > 0) {
        int used = 1;
        for (const PixelBox& t : taken)
            used = std::max(used, (t.mMax.x + pixelSize.x - 1) / std::max(pixelSize.x, 1));
        out.mAtlasSize.x = used * pixelSize.x;
    }
    std::vector<size_t> preBands;
    for (size_t i : bands)
        if (!blurred(plans[i]) || out.mAtlasShift[i])
            preBands.push_back(i);
    auto boxOf = [&](size_t i) {
        return blurred(plans[i]) ? preLayerBox(plans[i], pixelSize) : wholeBandBox(plans[i]);
    };
    out.mPreLayers = layersOf(preBands, boxOf);
    for (const std::vector<size_t>& layer : out.mPreLayers) {
        std::vector<PixelBox> clears;
        for (size_t i : layer)
            clears.push_back(boxOf(i).mGuard);
        out.mPreLayerClears.push_back(std::move(clears));
    }
    return out;
}

} // namespace velmor
