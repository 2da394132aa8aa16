#pragma once

#include "gel/GelRenderPlan.h"
#include "model/Band.h"
#include "platform/core/Rect.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace velmor {

// A box of render-target pixels counted from the bottom left, as GL's scissor takes it:
// columns mMin.x .. mMax.x - 1, rows mMin.y .. mMax.y - 1.
struct PixelBox {
    glm::ivec2 mMin{0, 0};
    glm::ivec2 mMax{0, 0};

    bool isEmpty() const { return mMax.x <= mMin.x || mMax.y <= mMin.y; }
    glm::ivec2 getSize() const { return mMax - mMin; }
    bool operator==(const PixelBox&) const = default;
};

inline PixelBox shifted(const PixelBox& b, glm::ivec2 by) {
    return PixelBox{b.mMin + by, b.mMax + by};
}

// The smallest box holding both (an empty one holds nothing).
inline PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return PixelBox{glm::min(a.mMin, b.mMin), glm::max(a.mMax, b.mMax)};
}

// Where one band's passes need to run. Outside mRegion the band image is black at every
// pass, so passes, and the addition into the composite, may skip it. A pass reads at most
// the guard's margin away from where it writes: with the margin between mRegion and mGuard
// cleared in both band targets, reads that leave mRegion see black, as over a whole target.
struct BandRegion {
    PixelBox mRegion;
    PixelBox mGuard;
    // Where the image can be lit after each pass (the warps, then the blur passes): what the
    // band draws grown by the reach of the passes so far. The last one is mRegion. A pass that
    // writes only its own box leaves black elsewhere, as a pass over all of mRegion would.
    std::vector<PixelBox> mPassBoxes;
    // How far the guard reaches beyond what a pass writes (before clamping to the target).
    glm::ivec2 mGuardMargin{0, 0};
    // The band can be lit on the target's bottom, top, left or right edge: a pass reading past
    // it reads the edge again (the textures clamp), so the band is rendered against that edge.
    bool mClippedBelow = false;
    bool mClippedAbove = false;
    bool mClippedLeft = false;
    bool mClippedRight = false;
    bool operator==(const BandRegion&) const = default;
};

// What a band draws and which passes it gets, as rendered at a gel of gelSize points on
// targets of pixelSize pixels: its body and smears (from band), its flame columns, its
// well-damage dents (a dent pass when not empty) and its blur passes, every grey level drawn
// at grey times its own (plain water dims them, by any factor its tuning gives). Nothing when
// a value is not finite: the caller then runs the passes over the whole target.
std::optional<BandRegion> bandRegion(const Band& band, const std::vector<Rectf>& flames,
                                     const std::vector<WellDent>& dents, const BlurSchedule& blur,
                                     glm::ivec2 gelSize, glm::ivec2 pixelSize, float grey = 1);

} // namespace velmor
