#pragma once

#include "platform/gfx/Backend.h"

#include <glm/mat4x4.hpp>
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

// True for the one-pixel line modes.
bool isLineMode(DrawMode m);

// One-pixel lines (Lines, LineStrip or LineLoop; other geometry comes back as it is) as
// triangles in framebuffer pixels; toPixels is clipToPixels(viewport) times the model-view-
// projection. Each segment becomes a quad one pixel wide centred on it, running from half
// a pixel before its start to half a pixel before its end. Drivers light such quads by the
// triangle rule wherever they fall, multisampled or not, which GL lines do not promise: a
// software driver with multisampling drops a horizontal line through the pixel centres of every
// 64th row from the window's top. Like the aliased line rule, a line through pixel centres
// lights its first pixel and not its last, so a strip or loop lights each joint once.
// Segments of no length or with a point behind the eye draw nothing.
Geometry lineQuads(const Geometry& lines, const glm::mat4& toPixels);

// The viewport transform as a matrix on clip coordinates: framebuffer pixels = xy / w.
glm::mat4 clipToPixels(glm::ivec2 lowerLeft, glm::ivec2 size);

// Texture coordinates of a texture area (pixels, top-left origin) for a texture of the given
// size and row order: the area's top edge maps to the picture's top row either way.
Rectf textureCoords(const Rectf& area, glm::ivec2 textureSize, bool topDown);

} // namespace velmor::gl
