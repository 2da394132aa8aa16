#pragma once

#include "platform/core/Rand.h"
#include "platform/core/Rect.h"

#include <bit>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

// The GL-free decisions of the gel renderer: which blur passes run, where the flames,
// dents and smile go. The GL passes only carry them out.

// A float's bits: equal bits make equal keys (of warp maps, of bands drawn together), and bits
// order even NaNs.
inline uint32_t bitsOf(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Blur radii beyond this many pixels add nothing visible but cost two passes per three
// pixels; the cap keeps a hostile file from stalling the program.
constexpr int kMaxBlurRadius = 256;

struct BlurPass {
    int mTaps = 5;             // 5, 9 or 13: the kernel's width, worth 1, 2 or 3 units of radius
    glm::vec2 mDirection;      // (1, 0) horizontal, (0, 1) vertical
    bool mBindProgram = false; // the pass's program must be bound first (a change of step size)
};

struct BlurSchedule {
    bool mFillYellow = false; // no 5-tap program: the image becomes a yellow warning fill
    std::vector<BlurPass> mPasses;
};

// The passes that blur an image by radius units (one unit = variance of one pixel squared),
// given which of the 5-, 9- and 13-tap programs exist. Radius is capped at kMaxBlurRadius.
BlurSchedule planBlur(int radius, bool have5, bool have9, bool have13);

// The smear of a band: length points above it (direction < 0) or below it (direction > 0),
// as wide as the band.
Rectf smearRect(const Rectf& band, float direction, float length);

// The overload flame columns of a band, drawn from rand (two draws per column): solid
// rectangles standing on the band's top edge, at most height tall.
std::vector<Rectf> flameRects(const Rectf& band, float height, Rand& rand);

struct WellDent {
    float mCenter = 0;    // fraction of the gel width
    float mHalfWidth = 0; // fraction of the gel width
    float mDepth = 0;     // band heights, signed
};

// The dents of a damaged well for a band spanning band.x1..x2 of a gel gelWidth wide.
// Damage is clamped to [0, 1]; none at 0.
std::vector<WellDent> wellDents(const Rectf& band, float gelWidth, float damage, int seed);
// The vertical displacement the dents give at fractional position x: they add where they overlap.
float wellDentDisplacement(const std::vector<WellDent>& dents, float x);

// The smile's displacement at fractional x for a band from a to b (fractions of the gel
// width): 0 at the middle, -1 at both ends, beyond them growing further.
glm::vec2 smileDisplacement(float a, float b, float exponent, glm::vec2 pos);

// The overcook distortion at the fractional position: sideways shift varying down the gel,
// vertical shift varying across it.
glm::vec2 overcookDisplacement(glm::vec2 pos);

} // namespace velmor
