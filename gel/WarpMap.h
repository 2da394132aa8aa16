#pragma once

#include "platform/core/Surface.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace velmor {

// A warp map is an RGB image holding one displacement per pixel: red x, green y, each in
// [-1, 1] stored as int((d + 1) * 127.5); blue is 0. The warp shader decodes d = c / 255 * 2 - 1.
using WarpMap = Surface8u;

// One displacement component as stored: clipped to [-1, 1]; a non-finite value means no
// displacement (127).
uint8_t encodeWarp(float d);

// A warp map of size pixels whose pixel (i, j) holds f at the fractional position
// (i / size.x, j / size.y), the pixel's left and top edge. An empty size gives an empty map.
std::shared_ptr<WarpMap> makeWarpByFracPos(glm::ivec2 size, const std::function<glm::vec2(glm::vec2)>& f);

struct WellDent;
// The one-row map of a band's smile, width pixels wide, for a band from a to b (fractions of
// the gel width).
std::shared_ptr<WarpMap> makeSmileMap(int width, float a, float b, float exponent);
// The one-row map of the smiles of bands lying in several lanes, spans (x1, x2) in fractions of
// the gel width: each column takes the smile of the lane whose middle lies nearest its own, so
// within each lane's columns it is that lane's makeSmileMap.
std::shared_ptr<WarpMap> makeLanesSmileMap(int width, const std::vector<glm::vec2>& spans, float exponent);
// The one-row map of a band's well-damage dents, width pixels wide.
std::shared_ptr<WarpMap> makeDentMap(int width, const std::vector<WellDent>& dents);

} // namespace velmor
