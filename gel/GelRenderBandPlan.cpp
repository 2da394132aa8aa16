#include "gel/GelRenderBandPlan.h"

#include "platform/core/Numbers.h"
#include "platform/core/Rand.h"

#include <algorithm>
#include <functional>
#include <glm/common.hpp>

namespace velmor {

namespace {

bool overlap(const PixelBox& a, const PixelBox& b) {
    return !a.isEmpty() && !b.isEmpty() && a.mMin.x < b.mMax.x && b.mMin.x < a.mMax.x &&
           a.mMin.y < b.mMax.y && b.mMin.y < a.mMax.y;
}

PixelBox shifted(const PixelBox& b, glm::ivec2 by) {
    return PixelBox{b.mMin + by, b.mMax + by};
}

PixelBox grown(const PixelBox& b, int by) {
    return PixelBox{b.mMin - by, b.mMax + by};
}

struct Layer {
    int mParity = 0;
    std::vector<size_t> mBands;
    PixelBox mBounds; // of the members' guards: most bands are far from most layers
};

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.isEmpty())
        return b;
    return PixelBox{glm::min(a.mMin, b.mMin), glm::max(a.mMax, b.mMax)};
}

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
    for (size_t k = 0; k < mAtlasCells.size(); ++k)
        if (std::find(mAtTop.begin(), mAtTop.end(), mCellBands[k]) != mAtTop.end())
            mAtlasCells[k] = shifted(mAtlasCells[k], {0, rows});
    mAtlasSize.y += rows;
}

std::vector<std::vector<size_t>> assignLayers(const std::vector<BandPlan>& plans,
                                              const std::vector<size_t>& bands) {
    return layersOf(bands, [&](size_t i) { return wholeBandBox(plans[i]); });
}

AtlasPlan planAtlas(const std::vector<BandPlan>& plans, const std::vector<size_t>& bands, glm::ivec2 pixelSize,
                    int columns, int maxRows) {
    AtlasPlan out;
    out.mAtlasShift.resize(plans.size());
    columns = std::max(columns, 1);
    // Each atlas band takes its reach (guard, and region grown by the filter's texel); reaches
    // of two bands must not meet, as within a layer.
    std::vector<PixelBox> taken;
    auto footprint = [&](size_t i) {
        PixelBox f = reachOf(wholeBandBox(plans[i]));
        f.mMin = glm::max(f.mMin, glm::ivec2(0));
        f.mMax = glm::min(f.mMax, pixelSize);
        return f;
    };
    auto fits = [&](const PixelBox& f, glm::ivec2 shift) {
        const PixelBox s = shifted(f, shift);
        if (s.mMin.y < 0 || s.mMax.y > maxRows)
            return false;
        return std::none_of(taken.begin(), taken.end(), [&](const PixelBox& t) { return overlap(t, s); });
    };
    std::vector<size_t> cellBands;
    auto take = [&](size_t i, const PixelBox& f, glm::ivec2 shift) {
        taken.push_back(shifted(f, shift));
        cellBands.push_back(i);
        out.mAtlasShift[i] = shift;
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
    // Bands lit on the bottom row first, on the atlas's bottom row; then the others, each as
    // low as it fits; then those lit on the top row, all on the atlas's top row.
    std::vector<size_t> inside, atTop;
    for (size_t i : bands) {
        if (!blurred(plans[i]))
            continue;
        const BandRegion& r = *plans[i].mRegion;
        if (r.mClippedAbove && r.mClippedBelow) {
            out.mLayered.push_back(i);
        } else if (r.mClippedAbove) {
            atTop.push_back(i);
        } else if (!r.mClippedBelow) {
            inside.push_back(i);
        } else {
            const PixelBox f = footprint(i);
            bool placed = false;
            for (int c : columnsOf(r)) {
                if (fits(f, {c * pixelSize.x, 0})) {
                    take(i, f, {c * pixelSize.x, 0});
                    placed = true;
                    break;
                }
            }
            if (!placed)
                out.mLayered.push_back(i);
        }
    }
    for (size_t i : inside) {
        const PixelBox f = footprint(i);
        std::optional<glm::ivec2> best;
        for (int c : columnsOf(*plans[i].mRegion)) {
            // The lowest place is on the floor or on top of a band in the same columns.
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
            take(i, f, *best);
        else
            out.mLayered.push_back(i);
    }
    if (!atTop.empty()) {
        // One row shift for all: above everything in their columns, the gel's top on the atlas's.
        int rows = out.mAtlasSize.y - pixelSize.y;
        for (size_t i : atTop) {
            const PixelBox f = footprint(i);
            for (int c : columnsOf(*plans[i].mRegion))
                for (const PixelBox& t : taken)
                    if (sameColumns(t, shifted(f, {c * pixelSize.x, 0})))
                        rows = std::max(rows, t.mMax.y - f.mMin.y);
        }
        bool placed = false;
        for (size_t i : atTop) {
            const PixelBox f = footprint(i);
            bool fitted = false;
            for (int c : columnsOf(*plans[i].mRegion)) {
                if (rows + pixelSize.y <= maxRows && fits(f, {c * pixelSize.x, rows})) {
                    take(i, f, {c * pixelSize.x, rows});
                    out.mAtTop.push_back(i);
                    fitted = placed = true;
                    break;
                }
            }
            if (!fitted)
                out.mLayered.push_back(i);
        }
        if (placed)
            out.mAtlasSize.y = rows + pixelSize.y;
    }
    out.mAtlasCells = taken;
    out.mCellBands = cellBands;
    if (out.mAtlasSize.y > 0) {
        int used = 1;
        for (const std::optional<glm::ivec2>& s : out.mAtlasShift)
            if (s)
                used = std::max(used, s->x / std::max(pixelSize.x, 1) + 1);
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
