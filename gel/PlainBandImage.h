#pragma once

#include "model/Band.h"
#include "platform/core/Surface.h"

#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

// The sum of the areas, in gel points, of every band's plain quads (plainBandQuads): what
// blending them costs the driver, which fills each quad's every pixel and sample.
double plainBandArea(const std::vector<Band>& bands);

// Past either limit the plain bands are composited on the CPU instead of blended quad by quad:
// the driver's cost grows with the quads (setup) and with their area (fill). The fullest gel
// the editors make, 20 lanes x 30 fragments x 7 multimers (4,200 bands), stays below both at
// every time (its area peaks near 2.4e7 when run to the end).
struct PlainBandLimits {
    size_t mBands = 20000;
    double mArea = 1.0e8;
};

bool plainBandsPastLimits(const std::vector<Band>& bands, const PlainBandLimits& limits = {});

// Where gel points land in framebuffer pixels (lower-left origin): pixel = scale * point + offset,
// and how the target rasterises there: each pixel takes its colour at its centre where its
// coverage point (from its lower-left corner) lies inside a quad, edges snapped to
// 1 / 2^subpixelBits of a pixel, a point on a left or lower edge inside, on a right or upper one
// outside. With multisampling the window shows its first sample (Mesa's software driver does).
struct PixelMap {
    glm::vec2 mScale{1.f};
    glm::vec2 mOffset{0.f};
    glm::vec2 mCoverage{0.5f};
    int mSubpixelBits = 8;
};

// The plain bands of `bands` as additive blending of their quads over black gives them in the
// framebuffer box [lo, lo + size), blended as an 8-bit target does (terms rounded, sums
// saturated at 255: for nonnegative terms the order does not matter), each pixel covered as the
// map says. Where the window averages several samples a pixel, pixels an edge crosses differ.
// Rows top first (the highest framebuffer row first when the map turns points downwards, as the
// window's does), RGBA, alpha 255.
Surface8u compositePlainBands(const std::vector<Band>& bands, const PixelMap& map, glm::ivec2 lo,
                              glm::ivec2 size);

} // namespace velmor
