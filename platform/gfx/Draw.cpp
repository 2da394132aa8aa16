/*
 * Turns each immediate drawing call into a Primitive, filling only the fields its kind uses, and
 * passes it to whatever backend() returns at the time of the call; nothing is drawn or buffered
 * here. Null textures, null meshes, empty blit boxes and empty part lists return before reaching
 * the backend, while an invalid mesh throws.
 */
#include "platform/gfx/Draw.h"

#include "platform/core/Exception.h"
#include "platform/gfx/PolyLine.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TriMesh.h"

namespace velmor::gl {
namespace {

Primitive make(PrimitiveKind kind) {
    Primitive p;
    p.kind = kind;
    return p;
}

// A radius, segment count and width of 0 mean square corners, segments chosen by the backend, and
// a one-pixel outline, as Primitive defines those fields.
Primitive rectPrimitive(PrimitiveKind kind, const Rectf& r, float radius, int segments, float width) {
    Primitive p = make(kind);
    p.rect = r;
    p.radius = radius;
    p.segments = segments;
    p.lineWidth = width;
    return p;
}

Primitive circlePrimitive(PrimitiveKind kind, glm::vec2 c, float radius, int segments, float width) {
    Primitive p = make(kind);
    p.center = c;
    p.radius = radius;
    p.segments = segments;
    p.lineWidth = width;
    return p;
}

} // namespace

void drawSolidRect(const Rectf& r) {
    backend().draw(rectPrimitive(PrimitiveKind::SolidRect, r, 0, 0, 0));
}

void drawStrokedRect(const Rectf& r) {
    backend().draw(rectPrimitive(PrimitiveKind::StrokedRect, r, 0, 0, 0));
}

void drawStrokedRect(const Rectf& r, float lineWidth) {
    backend().draw(rectPrimitive(PrimitiveKind::StrokedRect, r, 0, 0, lineWidth));
}

void drawSolidRoundedRect(const Rectf& r, float cornerRadius, int numSegmentsPerCorner) {
    backend().draw(rectPrimitive(PrimitiveKind::SolidRoundedRect, r, cornerRadius, numSegmentsPerCorner, 0));
}

void drawStrokedRoundedRect(const Rectf& r, float cornerRadius, int numSegmentsPerCorner) {
    backend().draw(
        rectPrimitive(PrimitiveKind::StrokedRoundedRect, r, cornerRadius, numSegmentsPerCorner, 0));
}

void drawSolidCircle(glm::vec2 center, float radius, int numSegments) {
    backend().draw(circlePrimitive(PrimitiveKind::SolidCircle, center, radius, numSegments, 0));
}

void drawStrokedCircle(glm::vec2 center, float radius, int numSegments) {
    backend().draw(circlePrimitive(PrimitiveKind::StrokedCircle, center, radius, numSegments, 0));
}

void drawStrokedCircle(glm::vec2 center, float radius, float lineWidth, int numSegments) {
    backend().draw(circlePrimitive(PrimitiveKind::StrokedCircle, center, radius, numSegments, lineWidth));
}

void drawLine(glm::vec2 a, glm::vec2 b) {
    Primitive p = make(PrimitiveKind::Line);
    p.points = {a, b};
    backend().draw(p);
}

void drawLineStrip(const std::vector<glm::vec2>& points) {
    Primitive p = make(PrimitiveKind::LineStrip);
    p.points = points;
    backend().draw(p);
}

void draw(const PolyLine2f& poly) {
    Primitive p = make(PrimitiveKind::PolyLine);
    p.points = poly.getPoints();
    p.closed = poly.isClosed();
    backend().draw(p);
}

void drawSolid(const PolyLine2f& poly) {
    Primitive p = make(PrimitiveKind::SolidPolyLine);
    p.points = poly.getPoints();
    // A filled polygon is always treated as closed, whatever the polyline says.
    p.closed = true;
    backend().draw(p);
}

void draw(const std::shared_ptr<const Texture2d>& texture, const Rectf& dst) {
    if (!texture)
        return;
    // The source area is the texture's full bounds, so the whole texture is stretched over dst.
    draw(texture, texture->getBounds(), dst);
}

void draw(const std::shared_ptr<const Texture2d>& texture, const Rectf& srcArea, const Rectf& dst) {
    if (!texture)
        return;
    Primitive p = make(PrimitiveKind::Texture);
    p.texture = texture;
    p.texArea = srcArea;
    p.rect = dst;
    backend().draw(p);
}

void draw(const std::shared_ptr<const Texture2d>& texture, glm::vec2 pos) {
    if (!texture)
        return;
    // The bounds are shifted by pos and keep their size: bounds (0, 0)-(64, 32) with pos (10, 20)
    // give the destination (10, 20)-(74, 52).
    draw(texture, texture->getBounds() + pos);
}

void draw(const TriMesh& mesh) {
    // The mesh is validated before any backend sees it, so the recording backend never receives a
    // malformed mesh either.
    if (!mesh.isValid())
        throw Exception("gl::draw: mesh with missing colours, a partial triangle or an index out of range");
    Primitive p = make(PrimitiveKind::Mesh);
    // The primitive holds a raw pointer that is valid only during the draw call below, so a
    // backend must not keep it.
    p.mesh = &mesh;
    backend().draw(p);
}

void draw(const std::shared_ptr<const TriMesh>& mesh) {
    if (mesh)
        draw(*mesh);
}

void blit(const std::shared_ptr<const Fbo>& from, glm::ivec2 lowerLeft, glm::ivec2 size) {
    // A null source and a box of zero or negative width or height are dropped silently.
    if (!from || size.x <= 0 || size.y <= 0)
        return;
    Primitive p = make(PrimitiveKind::Blit);
    p.source = from;
    // The box runs from lowerLeft to lowerLeft + size in framebuffer pixels: lowerLeft (8, 4) with
    // size (16, 16) gives (8, 4)-(24, 20).
    p.rect = Rectf(glm::vec2(lowerLeft), glm::vec2(lowerLeft + size));
    backend().draw(p);
}

void drawUnitQuad() {
    backend().draw(make(PrimitiveKind::UnitQuad));
}

namespace {

// Two corners per rectangle, as a unit quad's parts are given.
std::vector<glm::vec2> cornersOf(const std::vector<Rectf>& rects) {
    std::vector<glm::vec2> corners;
    // Exactly two corners are stored for each rectangle.
    corners.reserve(rects.size() * 2);
    for (const Rectf& r : rects) {
        corners.push_back(r.getUpperLeft());
        corners.push_back(r.getLowerRight());
    }
    return corners;
}

} // namespace

void drawUnitQuadParts(const std::vector<Rectf>& parts) {
    // An empty list must stop here, because an empty point list on a unit quad means the whole
    // square.
    if (parts.empty())
        return;
    Primitive p = make(PrimitiveKind::UnitQuad);
    // Each part is stored as its upper-left corner, then its lower-right one; the GL backend reads
    // them in pairs.
    p.points = cornersOf(parts);
    backend().draw(p);
}

} // namespace velmor::gl
