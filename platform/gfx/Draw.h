#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"

#include <glm/vec2.hpp>
#include <memory>

namespace velmor {
class PolyLine2f;
class TriMesh;
} // namespace velmor

// Immediate drawing in the current colour, through the current backend. Coordinates are
// model space (points under the window matrices).
namespace velmor::gl {

void drawSolidRect(const Rectf& r);
// A one-pixel line loop along the edges.
void drawStrokedRect(const Rectf& r);
// A stroke of lineWidth points as triangles, centred on the edges.
void drawStrokedRect(const Rectf& r, float lineWidth);
// Corner segments are picked from the radius when numSegmentsPerCorner is 0 or less.
void drawSolidRoundedRect(const Rectf& r, float cornerRadius, int numSegmentsPerCorner = 0);
void drawStrokedRoundedRect(const Rectf& r, float cornerRadius, int numSegmentsPerCorner = 0);
// Segments are picked from the radius when numSegments is 0 or less.
void drawSolidCircle(glm::vec2 center, float radius, int numSegments = 0);
// A one-pixel line loop.
void drawStrokedCircle(glm::vec2 center, float radius, int numSegments = 0);
// A ring lineWidth points wide, centred on the circle.
void drawStrokedCircle(glm::vec2 center, float radius, float lineWidth, int numSegments = 0);
// A one-pixel line.
void drawLine(glm::vec2 a, glm::vec2 b);
// A one-pixel open line through the points.
void drawLineStrip(const std::vector<glm::vec2>& points);
// The outline in one-pixel lines (closed when the polyline is).
void draw(const PolyLine2f& poly);
// The polygon filled as a fan from its first point (meant for convex polygons).
void drawSolid(const PolyLine2f& poly);
// The whole texture stretched over the rectangle, tinted by the current colour, upright.
void draw(const std::shared_ptr<const Texture2d>& texture, const Rectf& dst);
// The area of the texture (in texture pixels, top-left origin) stretched over the rectangle.
void draw(const std::shared_ptr<const Texture2d>& texture, const Rectf& srcArea, const Rectf& dst);
// The whole texture at its pixel size, its top-left corner at pos.
void draw(const std::shared_ptr<const Texture2d>& texture, glm::vec2 pos = {0, 0});
// Vertex colours as they are, not multiplied by the current colour. Throws for a mesh that is
// not valid (TriMesh::isValid).
void draw(const TriMesh& mesh);
void draw(const std::shared_ptr<const TriMesh>& mesh);
// Copies a box of framebuffer pixels (lower-left origin) from another target into the same box
// of the bound one, as it is: sample for sample when both are multisampled alike (they must
// then have the same format). The scissor box limits it; blending does not apply.
void blit(const std::shared_ptr<const Fbo>& from, glm::ivec2 lowerLeft, glm::ivec2 size);
// The unit square (0, 0)-(1, 1) as a four-vertex triangle strip through the bound program
// (gl::bindGlslProg), with kPositionAttrib = kTexCoordAttrib = the corner and kMvpUniform set.
void drawUnitQuad();
// Parts of that square (corner coordinates, each rectangle as two triangles) in one draw, as
// drawUnitQuad would draw them under a scissor box around each.
void drawUnitQuadParts(const std::vector<Rectf>& parts);

} // namespace velmor::gl
