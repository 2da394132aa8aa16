#pragma once

#include "platform/gfx/Backend.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

// Turns drawing primitives into vertices for the GL backend. Pure, so the shapes are tested
// without a display.
namespace velmor::gl {

struct Vertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

enum class DrawMode { Triangles, TriangleStrip, TriangleFan, Lines, LineStrip, LineLoop };

struct Geometry {
    DrawMode mode = DrawMode::Triangles;
    std::vector<Vertex> vertices;
};

// Segments of a full circle of this radius when none are given.
int autoCircleSegments(float radius);
// Segments of one quarter-circle corner of this radius when none are given.
int autoCornerSegments(float radius);

// Every primitive but Mesh and UnitQuad, in colour c.
Geometry tessellate(const Primitive& p, const glm::vec4& c);

// Texture coordinates of a texture area (pixels, top-left origin) for a texture of the given
// size and row order: the area's top edge maps to the picture's top row either way.
Rectf textureCoords(const Rectf& area, glm::ivec2 textureSize, bool topDown);

} // namespace velmor::gl
