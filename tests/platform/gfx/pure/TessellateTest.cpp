#include "platform/gfx/Tessellate.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::gl;

namespace {

Rectf bounds(const Geometry& g) {
    Rectf r(g.vertices.at(0).pos, g.vertices.at(0).pos);
    for (const Vertex& v : g.vertices)
        r.include(v.pos);
    return r;
}

Primitive prim(PrimitiveKind kind) {
    Primitive p;
    p.kind = kind;
    return p;
}

} // namespace

TEST(Tessellate, AutomaticSegmentsGrowWithTheRadius) {
    EXPECT_EQ(autoCircleSegments(0.5f), 8);
    EXPECT_EQ(autoCircleSegments(10.4f), 65);
    EXPECT_EQ(autoCircleSegments(1e6f), 1024);
    EXPECT_EQ(autoCornerSegments(1), 2);
    EXPECT_EQ(autoCornerSegments(20), 31);
    EXPECT_GT(autoCircleSegments(20), autoCircleSegments(10));
}

TEST(Tessellate, ShapesStayWithinTheirOutlines) {
    const glm::vec4 c(1, 0, 0, 1);
    Primitive rr = prim(PrimitiveKind::SolidRoundedRect);
    rr.rect = Rectf(10, 20, 50, 30);
    rr.radius = 20; // clamped to half the height
    Geometry g = tessellate(rr, c);
    EXPECT_EQ(g.mode, DrawMode::TriangleFan);
    Rectf b = bounds(g);
    EXPECT_NEAR(b.x1, 10, 1e-4f);
    EXPECT_NEAR(b.x2, 50, 1e-4f);
    EXPECT_NEAR(b.y1, 20, 1e-4f);
    EXPECT_NEAR(b.y2, 30, 1e-4f);
    // 4 corners of (segments + 1) points, the centre and the closing point.
    EXPECT_EQ(g.vertices.size(), size_t(4 * (autoCornerSegments(5) + 1) + 2));
    EXPECT_TRUE(
        std::all_of(g.vertices.begin(), g.vertices.end(), [&](const Vertex& v) { return v.color == c; }));

    Primitive ring = prim(PrimitiveKind::StrokedCircle);
    ring.center = {0, 0};
    ring.radius = 10;
    ring.lineWidth = 2;
    ring.segments = 16;
    g = tessellate(ring, c);
    EXPECT_EQ(g.mode, DrawMode::TriangleStrip);
    EXPECT_EQ(g.vertices.size(), 34u);
    for (size_t i = 0; i < g.vertices.size(); ++i)
        EXPECT_NEAR(glm::length(g.vertices[i].pos), i % 2 ? 9 : 11, 1e-4f);

    ring.lineWidth = 0;
    g = tessellate(ring, c);
    EXPECT_EQ(g.mode, DrawMode::LineLoop);
    EXPECT_EQ(g.vertices.size(), 16u);
}

TEST(Tessellate, WideStrokeIsCentredOnTheEdges) {
    Primitive p = prim(PrimitiveKind::StrokedRect);
    p.rect = Rectf(20, 10, 50, 40);
    p.lineWidth = 4;
    Geometry g = tessellate(p, glm::vec4(1));
    EXPECT_EQ(g.mode, DrawMode::TriangleStrip);
    EXPECT_EQ(bounds(g), Rectf(18, 8, 52, 42));
    EXPECT_EQ(g.vertices[1].pos, glm::vec2(22, 12)); // inner corner
    p.lineWidth = 0;
    g = tessellate(p, glm::vec4(1));
    EXPECT_EQ(g.mode, DrawMode::LineLoop);
    EXPECT_EQ(bounds(g), p.rect);
}

TEST(Tessellate, PolylinesAndLines) {
    Primitive p = prim(PrimitiveKind::PolyLine);
    p.points = {{0, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(tessellate(p, glm::vec4(1)).mode, DrawMode::LineStrip);
    p.closed = true;
    EXPECT_EQ(tessellate(p, glm::vec4(1)).mode, DrawMode::LineLoop);
    p.kind = PrimitiveKind::SolidPolyLine;
    EXPECT_EQ(tessellate(p, glm::vec4(1)).mode, DrawMode::TriangleFan);
    EXPECT_EQ(tessellate(p, glm::vec4(1)).vertices.size(), 3u);
    p.kind = PrimitiveKind::Line;
    p.points = {{0, 0}, {3, 4}};
    EXPECT_EQ(tessellate(p, glm::vec4(1)).mode, DrawMode::Lines);
}

TEST(Tessellate, TextureCoordinatesKeepThePictureUpright) {
    // The area's top edge samples the picture's top row whichever row comes first.
    Rectf topDown = textureCoords(Rectf(0, 0, 64, 48), {64, 48}, true);
    EXPECT_EQ(topDown, Rectf(0, 0, 1, 1));
    Rectf bottomUp = textureCoords(Rectf(0, 0, 64, 48), {64, 48}, false);
    EXPECT_EQ(bottomUp, Rectf(0, 1, 1, 0));
    Rectf area = textureCoords(Rectf(16, 12, 32, 24), {64, 48}, false);
    EXPECT_EQ(area, Rectf(0.25f, 0.75f, 0.5f, 0.5f));
}

namespace {

Geometry lineGeometry(DrawMode mode, std::vector<glm::vec2> pts) {
    Geometry g{mode, {}};
    for (size_t i = 0; i < pts.size(); ++i)
        g.vertices.push_back({pts[i], {0, 0}, glm::vec4(float(i), 0, 0, 1)});
    return g;
}

} // namespace

TEST(Tessellate, LineQuadsAreOnePixelWideAndStartHalfAPixelEarly) {
    // Through pixel centres: the quad covers the pixels from the first up to the last, not it.
    Geometry q = lineQuads(lineGeometry(DrawMode::Lines, {{10.5f, 20.5f}, {30.5f, 20.5f}}), glm::mat4(1));
    EXPECT_EQ(q.mode, DrawMode::Triangles);
    ASSERT_EQ(q.vertices.size(), 6u);
    EXPECT_EQ(bounds(q), Rectf(10, 20, 30, 21));
    // Upwards and leftwards alike.
    q = lineQuads(lineGeometry(DrawMode::Lines, {{5.5f, 30.5f}, {5.5f, 10.5f}}), glm::mat4(1));
    EXPECT_EQ(bounds(q), Rectf(5, 11, 6, 31));
    // Each corner keeps its own end's colour.
    for (const Vertex& v : q.vertices)
        EXPECT_EQ(v.color.r, v.pos.y > 20 ? 0.f : 1.f);
    // A diagonal: every corner half a pixel across the line and the start moved back by half.
    q = lineQuads(lineGeometry(DrawMode::Lines, {{0, 0}, {30, 40}}), glm::mat4(1));
    const glm::vec2 along(0.6f, 0.8f), across(-0.8f, 0.6f);
    for (const Vertex& v : q.vertices) {
        EXPECT_NEAR(std::abs(glm::dot(v.pos, across)), 0.5f, 1e-5f);
        const float t = glm::dot(v.pos, along);
        EXPECT_TRUE(std::abs(t + 0.5f) < 1e-4f || std::abs(t - 49.5f) < 1e-4f) << t;
    }
    // So long that the square of its length is past the largest float: still half a pixel aside.
    q = lineQuads(lineGeometry(DrawMode::Lines, {{0, 0}, {1e20f, 1e20f}}), glm::mat4(1));
    ASSERT_EQ(q.vertices.size(), 6u);
    EXPECT_NEAR(q.vertices[0].pos.x, 0.f, 1e-5f);
    EXPECT_NEAR(q.vertices[0].pos.y, -std::sqrt(0.5f), 1e-5f);
}

TEST(Tessellate, LineQuadsFollowTheLineModesAndSkipWhatCannotBeDrawn) {
    const std::vector<glm::vec2> tri = {{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        DrawMode mode;
        std::vector<glm::vec2> pts;
        size_t quads;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {DrawMode::Lines, tri, 1}, // the odd point is dropped
        {DrawMode::LineStrip, tri, 2},
        {DrawMode::LineLoop, tri, 3},
        {DrawMode::LineLoop, {{0, 0}}, 0},
        {DrawMode::LineStrip, {{0, 0}, {0, 0}, {5, 0}}, 1}, // no length
        {DrawMode::LineStrip, {{0, 0}, {nan, 0}, {5, 0}, {9, 0}}, 1},
        // A long line draws; one whose length is past the largest float does not.
        {DrawMode::Lines, {{0, 0}, {1e20f, 1e20f}, {-3e38f, 0}, {3e38f, 0}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineQuads(lineGeometry(c.mode, c.pts), glm::mat4(1)).vertices.size(), c.quads * 6)
            << int(c.mode) << " " << c.pts.size();
    // A point behind the eye (w <= 0) draws nothing.
    glm::mat4 flip(1);
    flip[3][3] = -1;
    EXPECT_TRUE(lineQuads(lineGeometry(DrawMode::Lines, tri), flip).vertices.empty());
    // Other geometry comes back as it is.
    Geometry fan = lineGeometry(DrawMode::TriangleFan, tri);
    EXPECT_EQ(lineQuads(fan, glm::mat4(1)).vertices.size(), 3u);
    EXPECT_EQ(lineQuads(fan, glm::mat4(1)).mode, DrawMode::TriangleFan);
}

TEST(Tessellate, ClipToPixelsIsTheViewportTransform) {
    const glm::mat4 m = clipToPixels({10, 20}, {100, 50});
    auto pixel = [&](glm::vec4 clip) {
        glm::vec4 p = m * clip;
        return glm::vec2(p) / p.w;
    };
    EXPECT_EQ(pixel({-1, -1, 0, 1}), glm::vec2(10, 20));
    EXPECT_EQ(pixel({1, 1, 0, 1}), glm::vec2(110, 70));
    EXPECT_EQ(pixel({0, 0, 0, 1}), glm::vec2(60, 45));
    EXPECT_EQ(pixel({2, -2, 0, 2}), glm::vec2(110, 20));
    // Through the window matrices: points land on the same framebuffer pixels.
    const glm::mat4 ortho = glm::ortho(0.f, 64.f, 48.f, 0.f, -1.f, 1.f);
    const glm::vec4 p = clipToPixels({0, 0}, {128, 96}) * ortho * glm::vec4(10.25f, 10.25f, 0, 1);
    EXPECT_EQ(glm::vec2(p) / p.w, glm::vec2(20.5f, 96 - 20.5f));
}
