#include "platform/gfx/Tessellate.h"

#include "platform/gfx/Texture.h"

#include <algorithm>
#include <cmath>

namespace velmor::gl {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kHalfPi = 1.57079632679f;

Vertex vtx(glm::vec2 p, const glm::vec4& c, glm::vec2 uv = {0, 0}) {
    return {p, uv, c};
}

void rectCorners(const Rectf& r, const glm::vec4& c, Geometry& g) {
    g.vertices = {vtx({r.x1, r.y1}, c), vtx({r.x2, r.y1}, c), vtx({r.x2, r.y2}, c), vtx({r.x1, r.y2}, c)};
}

Geometry solidRect(const Rectf& r, const glm::vec4& c) {
    Geometry g{DrawMode::TriangleStrip, {}};
    g.vertices = {vtx({r.x1, r.y1}, c), vtx({r.x2, r.y1}, c), vtx({r.x1, r.y2}, c), vtx({r.x2, r.y2}, c)};
    return g;
}

// A closed band between two outlines of the same length, as one triangle strip.
Geometry ring(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner, const glm::vec4& c) {
    Geometry g{DrawMode::TriangleStrip, {}};
    for (size_t i = 0; i <= outer.size(); ++i) {
        size_t k = i % outer.size();
        g.vertices.push_back(vtx(outer[k], c));
        g.vertices.push_back(vtx(inner[k], c));
    }
    return g;
}

std::vector<glm::vec2> rectOutline(const Rectf& r) {
    return {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
}

Geometry strokedRect(const Rectf& r, float width, const glm::vec4& c) {
    if (width <= 0) {
        Geometry g{DrawMode::LineLoop, {}};
        rectCorners(r, c, g);
        return g;
    }
    Rectf n = r.canonicalized();
    glm::vec2 h(width / 2);
    return ring(rectOutline(n.inflated(h)), rectOutline(n.inflated(-h)), c);
}

std::vector<glm::vec2> circleOutline(glm::vec2 center, float radius, int segments) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < segments; ++i) {
        float a = kTwoPi * float(i) / float(segments);
        pts.push_back(center + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// The outline of a rounded rectangle, corners clockwise from the top left (y down).
std::vector<glm::vec2> roundedOutline(const Rectf& rect, float radius, int segments) {
    Rectf r = rect.canonicalized();
    radius = std::clamp(radius, 0.f, std::min(r.getWidth(), r.getHeight()) / 2);
    if (segments <= 0)
        segments = autoCornerSegments(radius);
    const glm::vec2 centers[4] = {{r.x1 + radius, r.y1 + radius},
                                  {r.x2 - radius, r.y1 + radius},
                                  {r.x2 - radius, r.y2 - radius},
                                  {r.x1 + radius, r.y2 - radius}};
    std::vector<glm::vec2> pts;
    for (int corner = 0; corner < 4; ++corner) {
        float start = kHalfPi * float(corner + 2); // top-left corner starts pointing left
        for (int i = 0; i <= segments; ++i) {
            float a = start + kHalfPi * float(i) / float(segments);
            pts.push_back(centers[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return pts;
}

Geometry fan(glm::vec2 center, const std::vector<glm::vec2>& outline, const glm::vec4& c) {
    Geometry g{DrawMode::TriangleFan, {vtx(center, c)}};
    for (glm::vec2 p : outline)
        g.vertices.push_back(vtx(p, c));
    if (!outline.empty())
        g.vertices.push_back(vtx(outline.front(), c));
    return g;
}

Geometry lines(DrawMode mode, const std::vector<glm::vec2>& pts, const glm::vec4& c) {
    Geometry g{mode, {}};
    for (glm::vec2 p : pts)
        g.vertices.push_back(vtx(p, c));
    return g;
}

Geometry circle(const Primitive& p, bool solid, const glm::vec4& c) {
    int segments = p.segments > 0 ? p.segments : autoCircleSegments(p.radius);
    if (solid)
        return fan(p.center, circleOutline(p.center, p.radius, segments), c);
    if (p.lineWidth <= 0)
        return lines(DrawMode::LineLoop, circleOutline(p.center, p.radius, segments), c);
    float h = p.lineWidth / 2;
    return ring(circleOutline(p.center, p.radius + h, segments),
                circleOutline(p.center, std::max(p.radius - h, 0.f), segments), c);
}

Geometry texturedRect(const Primitive& p, const glm::vec4& c) {
    Rectf tc = textureCoords(p.texArea, p.texture->getSize(), p.texture->isTopDown());
    const Rectf& r = p.rect;
    Geometry g{DrawMode::TriangleStrip, {}};
    g.vertices = {vtx({r.x1, r.y1}, c, {tc.x1, tc.y1}), vtx({r.x2, r.y1}, c, {tc.x2, tc.y1}),
                  vtx({r.x1, r.y2}, c, {tc.x1, tc.y2}), vtx({r.x2, r.y2}, c, {tc.x2, tc.y2})};
    return g;
}

} // namespace

int autoCircleSegments(float radius) {
    return std::clamp(int(std::floor(kTwoPi * std::abs(radius))), 8, 1024);
}

int autoCornerSegments(float radius) {
    return std::clamp(int(std::floor(kHalfPi * std::abs(radius))), 2, 256);
}

Rectf textureCoords(const Rectf& area, glm::ivec2 size, bool topDown) {
    float w = float(std::max(size.x, 1)), h = float(std::max(size.y, 1));
    Rectf tc(area.x1 / w, area.y1 / h, area.x2 / w, area.y2 / h);
    if (!topDown) {
        tc.y1 = 1 - tc.y1;
        tc.y2 = 1 - tc.y2;
    }
    return tc;
}

Geometry tessellate(const Primitive& p, const glm::vec4& c) {
    switch (p.kind) {
    case PrimitiveKind::SolidRect:
        return solidRect(p.rect, c);
    case PrimitiveKind::StrokedRect:
        return strokedRect(p.rect, p.lineWidth, c);
    case PrimitiveKind::SolidRoundedRect:
        return fan(p.rect.getCenter(), roundedOutline(p.rect, p.radius, p.segments), c);
    case PrimitiveKind::StrokedRoundedRect:
        return lines(DrawMode::LineLoop, roundedOutline(p.rect, p.radius, p.segments), c);
    case PrimitiveKind::SolidCircle:
        return circle(p, true, c);
    case PrimitiveKind::StrokedCircle:
        return circle(p, false, c);
    case PrimitiveKind::Line:
        return lines(DrawMode::Lines, p.points, c);
    case PrimitiveKind::LineStrip:
        return lines(DrawMode::LineStrip, p.points, c);
    case PrimitiveKind::PolyLine:
        return lines(p.closed ? DrawMode::LineLoop : DrawMode::LineStrip, p.points, c);
    case PrimitiveKind::SolidPolyLine:
        return lines(DrawMode::TriangleFan, p.points, c);
    case PrimitiveKind::Texture:
        return p.texture ? texturedRect(p, c) : Geometry{};
    case PrimitiveKind::Mesh:
    case PrimitiveKind::UnitQuad:
        break;
    }
    return {};
}

} // namespace velmor::gl
