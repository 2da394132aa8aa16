#pragma once

#include "platform/core/Rect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace velmor {

// A 2-D point through a matrix's 2-D part.
glm::vec2 transformPoint(const glm::mat4& m, glm::vec2 p);

// x1 and y1 rounded to whole points (halves away from zero), width and height kept.
Rectf snapToPixel(const Rectf& r);

// The window's content scale truncated to a whole pixel scale, never below 1 (it divides).
int pixelScaleOf(float contentScale);

// A texture's size in points: its pixel size divided by its pixel scale (integer division; a
// scale below 1 counts as 1).
glm::vec2 pointSizeOf(glm::ivec2 pixelSize, int scale);

// A filled rectangle, its corners rounded when the radius is positive.
void fillRect(const Rectf& r, float cornerRadius);

} // namespace velmor
