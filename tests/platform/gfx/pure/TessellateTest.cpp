#include "platform/gfx/Tessellate.h"

#include <algorithm>
#include <glm/geometric.hpp>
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
