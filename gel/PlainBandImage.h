#pragma once

#include "model/Band.h"
#include "platform/core/Surface.h"

#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

// The sum of the areas, in gel points, of every band's plain quads (plainBandQuads).
double plainBandArea(const std::vector<Band>& bands);

// What blending every band's plain quads costs the driver, counted in pixels: those they cover at
// `pixelsPerPoint` (the content scale), and for each quad its setup, which costs the software
// driver about as much as blending kQuadSetupPixels of them (measured with the window's 4
// samples: a tall quad's setup is dearer, a short one's cheaper).
inline constexpr double kQuadSetupPixels = 1300.0;
double plainBandPixels(const std::vector<Band>& bands, float pixelsPerPoint);

// Past either limit the plain bands are composited on the CPU instead of blended quad by quad.
// 1.2e8 pixels take the software driver about 20 times the 20-ladder gel's frame at content
// scale 1 (at scale 2 about 7 times: that gel's own frame costs more there). The band
// benchmark's full gel, 20 lanes x 30 fragments x 7 multimers (4,200 bands), stays below both
// at every time and at content scales 1 and 2 (at most 1.13e8 pixels, at the end of the run at
// scale 2), as do the ladder and the editors' full gel; the editors can make gels past them.
struct PlainBandLimits {
    size_t mBands = 20000;
    double mPixels = 1.2e8;
};

bool plainBandsPastLimits(const std::vector<Band>& bands, float pixelsPerPoint,
                          const PlainBandLimits& limits = {});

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
