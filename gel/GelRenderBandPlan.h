#pragma once

#include "gel/GelRenderPlan.h"
#include "gel/GelRenderRegion.h"
#include "model/Band.h"

#include <cstddef>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace velmor {

// What the renderer's size and programs decide about every band.
struct PassSetup {
    glm::ivec2 mGelSize{0, 0};   // points
    glm::ivec2 mPixelSize{0, 0}; // of every render target
    float mScale = 1;            // pixels per point
    bool mHave5 = true, mHave9 = true, mHave13 = true, mHaveWarp = true;
    // Off: every band's passes run over the whole target.
    bool mLimitRegions = true;
};

// One band's rendering, decided once and read by every stage: its flame columns (from the
// band's own generator), its well-damage dents, its blur passes and where its passes run.
struct BandPlan {
    std::vector<Rectf> mFlames;
    std::vector<WellDent> mDents;
    BlurSchedule mBlur;
    bool mSmile = false; // a smile warp runs (before the dent warp)
    // Nothing: the passes cover the whole target (regions off, a value not finite, or a
    // missing program's warning fill).
    std::optional<BandRegion> mRegion;

    int numWarps() const { return int(mSmile) + int(!mDents.empty()); }
    // Nothing of the band lands on the target.
    bool isOffTarget() const { return mRegion && mRegion->mRegion.isEmpty(); }
};

BandPlan planBand(const Band& band, const PassSetup& setup);

// Groups bands (indices into plans; each with a region that is not empty) into layers that
// can share one pair of band targets pass for pass: within a layer no band's guard meets
// what another band writes (its region, and the texel beside it that a linear filter
// reads), and every band has the same parity of warp passes, so that all their images end
// in the same target. Bands keep their order within a layer; a band goes into the first
// layer that takes it.
std::vector<std::vector<size_t>> assignLayers(const std::vector<BandPlan>& plans,
                                              const std::vector<size_t>& bands);

} // namespace velmor
