#pragma once

#include "model/Band.h"
#include "platform/core/Surface.h"

#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

// What blending every band's plain quads (plainBandQuads) costs the driver, counted in pixels:
// those they cover at `pixelsPerPoint` (the content scale), and for each quad its setup, which
// costs the software driver about as much as blending kQuadSetupPixels of them (measured with the
// window's 4 samples: a tall quad's setup is dearer, a short one's cheaper).
inline constexpr double kQuadSetupPixels = 1300.0;
double plainBandPixels(const std::vector<Band>& bands, float pixelsPerPoint);

// Past either limit the plain bands are composited on the CPU instead of blended quad by quad:
// more bands, or quads costing more pixels per pixel of the window (the viewport) than allowed.
// The window's own frame (cleared, the kept image copied in, swapped) costs the software driver
// about as much as 5 to 6 pixels of quads per pixel of the window, at content scales 1 and 2, so
// 60 keeps the frame after a change within about 15 times the 20-ladder gel's at both (6.3e7
// pixels at scale 1 in the program's window, 2.5e8 at scale 2; the ladder gel's frame costs 3
// times more at scale 2). The ladder, the band benchmark's and the editors' full gels stay
// below at every time and at both scales (the band benchmark's gel, 20 lanes x 30 fragments x 7
// multimers, reaches 4.0e7 pixels at scale 1 and 1.13e8 at scale 2); the editors can make gels
// past them.
struct PlainBandLimits {
    size_t mBands = 20000;
    double mPixelsPerWindowPixel = 60.0;
};

// `windowPixels`: the pixels of the window (the viewport) the bands are drawn in.
bool plainBandsPastLimits(const std::vector<Band>& bands, float pixelsPerPoint, double windowPixels,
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
