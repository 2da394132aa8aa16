#include "gel/GelRenderBandPlan.h"

#include "platform/core/Numbers.h"
#include "platform/core/Rand.h"

#include <algorithm>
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

// Whether b may not share a layer with a: either band's reads would meet the other's writes.
bool conflict(const BandRegion& a, const BandRegion& b) {
    return overlap(a.mGuard, grown(b.mRegion, 1)) || overlap(b.mGuard, grown(a.mRegion, 1));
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

std::vector<std::vector<size_t>> assignLayers(const std::vector<BandPlan>& plans,
                                              const std::vector<size_t>& bands) {
    std::vector<Layer> layers;
    for (size_t i : bands) {
        const BandRegion& r = *plans[i].mRegion;
        const int parity = plans[i].numWarps() % 2;
        const PixelBox reach = unite(r.mGuard, grown(r.mRegion, 1));
        auto fits = [&](const Layer& layer) {
            if (layer.mParity != parity)
                return false;
            if (!overlap(layer.mBounds, reach))
                return true;
            for (size_t j : layer.mBands)
                if (conflict(*plans[j].mRegion, r))
                    return false;
            return true;
        };
        auto it = std::find_if(layers.begin(), layers.end(), fits);
        if (it == layers.end())
            it = layers.insert(layers.end(), Layer{parity, {}, {}});
        it->mBands.push_back(i);
        it->mBounds = unite(it->mBounds, reach);
    }
    std::vector<std::vector<size_t>> out;
    out.reserve(layers.size());
    for (Layer& layer : layers)
        out.push_back(std::move(layer.mBands));
    return out;
}

} // namespace velmor
