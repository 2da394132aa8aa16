/*
 * Builds vertex lists in one colour for each drawing primitive, and turns one-pixel line geometry
 * into triangle quads in framebuffer pixels. tessellate picks a helper by primitive kind; circles
 * and rounded rectangles are first built as point outlines, which fan, ring or lines then wrap
 * into a Geometry with its draw mode. lineQuads projects each line segment's ends to pixels
 * through the caller's matrix (clipToPixels times the model-view-projection) and emits two
 * triangles per segment. Every function returns its Geometry by value and makes no GL calls.
 */
#include "platform/gfx/Tessellate.h"

#include "platform/gfx/Texture.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

namespace velmor::gl {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kHalfPi = 1.57079632679f;

// Vertex stores pos, uv, color in that order, so the arguments are reordered here; untextured
// shapes keep uv at zero.
Vertex vtx(glm::vec2 p, const glm::vec4& c, glm::vec2 uv = {0, 0}) {
    return {p, uv, c};
}

// Corners in order around the rectangle, as a LineLoop needs, unlike the zigzag order of
// solidRect.
void rectCorners(const Rectf& r, const glm::vec4& c, Geometry& g) {
    g.vertices = {vtx({r.x1, r.y1}, c), vtx({r.x2, r.y1}, c), vtx({r.x2, r.y2}, c), vtx({r.x1, r.y2}, c)};
}

Geometry solidRect(const Rectf& r, const glm::vec4& c) {
    Geometry g{DrawMode::TriangleStrip, {}};
    // Zigzag order for a strip: the two triangles share the diagonal from (x2, y1) to (x1, y2).
    g.vertices = {vtx({r.x1, r.y1}, c), vtx({r.x2, r.y1}, c), vtx({r.x1, r.y2}, c), vtx({r.x2, r.y2}, c)};
    return g;
}

// A closed band between two outlines of the same length, as one triangle strip.
Geometry ring(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner, const glm::vec4& c) {
    Geometry g{DrawMode::TriangleStrip, {}};
    // Runs to i == size so that k wraps to 0 and the first pair repeats, closing the band; inner
    // needs at least as many points as outer. A four-point rectangle outline gives 10 vertices.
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
    // A width of zero or less falls back to a one-pixel loop through the corners as given.
    if (width <= 0) {
        Geometry g{DrawMode::LineLoop, {}};
        rectCorners(r, c, g);
        return g;
    }
    // Canonicalised so that inflating by +h and -h moves every edge outward and inward; width 4
    // gives h = 2, a band from 2 px outside to 2 px inside each edge.
    Rectf n = r.canonicalized();
    glm::vec2 h(width / 2);
    return ring(rectOutline(n.inflated(h)), rectOutline(n.inflated(-h)), c);
}

std::vector<glm::vec2> circleOutline(glm::vec2 center, float radius, int segments) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < segments; ++i) {
        // Evenly spaced from angle 0, the last point one step short of a full turn; fan, ring and
        // LineLoop add the closing edge.
        float a = kTwoPi * float(i) / float(segments);
        pts.push_back(center + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// The outline of a rounded rectangle, corners clockwise from the top left (y down).
std::vector<glm::vec2> roundedOutline(const Rectf& rect, float radius, int segments) {
    Rectf r = rect.canonicalized();
    // The radius stays between 0 and half the shorter side: a 100 x 40 rectangle with radius 30
    // gets 20, so the corners meet.
    radius = std::clamp(radius, 0.f, std::min(r.getWidth(), r.getHeight()) / 2);
    if (segments <= 0)
        segments = autoCornerSegments(radius);
    const glm::vec2 centers[4] = {{r.x1 + radius, r.y1 + radius},
                                  {r.x2 - radius, r.y1 + radius},
                                  {r.x2 - radius, r.y2 - radius},
                                  {r.x1 + radius, r.y2 - radius}};
    std::vector<glm::vec2> pts;
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 (centre x1 + r, y1 + r) starts at angle pi, pointing to -x, and sweeps to
        // 3pi/2, which with y down is its top; each later corner starts a quarter turn further.
        // Each corner emits segments + 1 points, both ends included, so straight edges come from
        // joining one corner's last point to the next corner's first.
        float start = kHalfPi * float(corner + 2); // top-left corner starts pointing left
        for (int i = 0; i <= segments; ++i) {
            float a = start + kHalfPi * float(i) / float(segments);
            pts.push_back(centers[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return pts;
}

Geometry fan(glm::vec2 center, const std::vector<glm::vec2>& outline, const glm::vec4& c) {
    // Centre first, then the outline, then its first point again to close the fan; an empty
    // outline leaves only the centre.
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
    // A positive line width makes a band centred on the radius; the inner radius stops at 0, so a
    // stroke wider than the diameter fills to the centre.
    if (p.lineWidth <= 0)
        return lines(DrawMode::LineLoop, circleOutline(p.center, p.radius, segments), c);
    float h = p.lineWidth / 2;
    return ring(circleOutline(p.center, p.radius + h, segments),
                circleOutline(p.center, std::max(p.radius - h, 0.f), segments), c);
}

Geometry texturedRect(const Primitive& p, const glm::vec4& c) {
    // texArea is in texture pixels; the texture must be non-null, which tessellate checks before
    // calling.
    Rectf tc = textureCoords(p.texArea, p.texture->getSize(), p.texture->isTopDown());
    const Rectf& r = p.rect;
    Geometry g{DrawMode::TriangleStrip, {}};
    g.vertices = {vtx({r.x1, r.y1}, c, {tc.x1, tc.y1}), vtx({r.x2, r.y1}, c, {tc.x2, tc.y1}),
                  vtx({r.x1, r.y2}, c, {tc.x1, tc.y2}), vtx({r.x2, r.y2}, c, {tc.x2, tc.y2})};
    return g;
}

// The vertex index pairs GL would join for a line mode.
std::vector<std::pair<size_t, size_t>> lineSegments(DrawMode mode, size_t n) {
    std::vector<std::pair<size_t, size_t>> segs;
    // Lines pairs (0,1), (2,3) and so on, dropping an odd last vertex; strips join each neighbour,
    // and a loop adds the last-to-first segment: three points give (0,1), (1,2), (2,0).
    if (mode == DrawMode::Lines) {
        for (size_t i = 0; i + 1 < n; i += 2)
            segs.emplace_back(i, i + 1);
        return segs;
    }
    for (size_t i = 0; i + 1 < n; ++i)
        segs.emplace_back(i, i + 1);
    if (mode == DrawMode::LineLoop && n >= 2)
        segs.emplace_back(n - 1, 0);
    return segs;
}

// A point in pixels; false when it is behind the eye or not a number.
bool toPixel(const glm::mat4& toPixels, glm::vec2 p, glm::vec2& out) {
    glm::vec4 c = toPixels * glm::vec4(p, 0, 1);
    // Written as !(w > 0) so that a NaN w is rejected too.
    if (!(c.w > 0))
        return false;
    out = glm::vec2(c) / c.w;
    return std::isfinite(out.x) && std::isfinite(out.y);
}

void appendQuad(const Vertex& a, const Vertex& b, glm::vec2 pa, glm::vec2 pb, Geometry& g) {
    // Scaled down before normalising, so that the square of a long line cannot overflow.
    glm::vec2 d = pb - pa;
    // Dividing by the larger component first keeps the length finite: d = (3e20, 4e20) becomes
    // (0.75, 1), length 1.25, where squaring 4e20 would overflow a float.
    float longest = std::max(std::abs(d.x), std::abs(d.y));
    if (!(longest > 0) || !std::isfinite(longest))
        return;
    d /= longest;
    // along and across are half a pixel each, so the quad is one pixel wide and spans from half a
    // pixel before pa to half a pixel before pb.
    glm::vec2 along = d / glm::length(d) * 0.5f;
    glm::vec2 across(-along.y, along.x);
    const Vertex q[4] = {{pa - along - across, a.uv, a.color},
                         {pa - along + across, a.uv, a.color},
                         {pb - along - across, b.uv, b.color},
                         {pb - along + across, b.uv, b.color}};
    // Two triangles (0,1,2) and (2,1,3); each end keeps its own vertex's uv and colour.
    for (int k : {0, 1, 2, 2, 1, 3})
        g.vertices.push_back(q[k]);
}

} // namespace

bool isLineMode(DrawMode m) {
    return m == DrawMode::Lines || m == DrawMode::LineStrip || m == DrawMode::LineLoop;
}

Geometry lineQuads(const Geometry& lines, const glm::mat4& toPixels) {
    if (!isLineMode(lines.mode))
        return lines;
    Geometry g{DrawMode::Triangles, {}};
    for (auto [i, j] : lineSegments(lines.mode, lines.vertices.size())) {
        glm::vec2 pa, pb;
        // A segment is dropped when either end fails to project.
        if (toPixel(toPixels, lines.vertices[i].pos, pa) && toPixel(toPixels, lines.vertices[j].pos, pb))
            appendQuad(lines.vertices[i], lines.vertices[j], pa, pb, g);
    }
    return g;
}

glm::mat4 clipToPixels(glm::ivec2 lowerLeft, glm::ivec2 size) {
    // Maps clip x from -1..1 to lowerLeft.x .. lowerLeft.x + size.x: with size 800, x = -1 gives 0
    // and x = 1 gives 800. z and w pass through, so the caller divides by w after.
    glm::vec2 half = glm::vec2(size) / 2.f;
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(glm::vec2(lowerLeft) + half, 0));
    return glm::scale(m, glm::vec3(half, 1));
}

int autoCircleSegments(float radius) {
    // About one segment per pixel of circumference: radius 10 gives floor(62.8) = 62, kept within
    // 8..1024; a negative radius counts as its magnitude.
    return std::clamp(int(std::floor(kTwoPi * std::abs(radius))), 8, 1024);
}

int autoCornerSegments(float radius) {
    // Radius 10 gives floor(15.7) = 15 segments per corner, kept within 2..256.
    return std::clamp(int(std::floor(kHalfPi * std::abs(radius))), 2, 256);
}

Rectf textureCoords(const Rectf& area, glm::ivec2 size, bool topDown) {
    // Sizes under 1 count as 1, so the divisions stay finite. For a bottom-up texture of height
    // 100, area rows 0..50 map to v 1..0.5 instead of 0..0.5.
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
        // Fans from the first point, so the fill matches the outline only when every point is
        // visible from that first point.
        return lines(DrawMode::TriangleFan, p.points, c);
    case PrimitiveKind::Texture:
        // Without a texture the result is empty Triangles geometry.
        return p.texture ? texturedRect(p, c) : Geometry{};
    case PrimitiveKind::Mesh:
    case PrimitiveKind::UnitQuad:
    // These kinds produce empty geometry here.
    case PrimitiveKind::Blit:
        break;
    }
    return {};
}

} // namespace velmor::gl
