/*
 * Tests the geometry helpers that do no drawing: rect-to-rect matrices, the global model, view and
 * projection stacks, and polygon operations (containment, area, centroid, clipping to a rectangle
 * and convex hull). apply pushes a 2D point through a 4 x 4 matrix as (x, y, 0, 1). hasPoint
 * matches points within a tolerance, because clipping produces computed coordinates.
 */
#include "platform/gfx/Matrices.h"
#include "platform/gfx/PolyLine.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace velmor;

namespace {

glm::vec2 apply(const glm::mat4& m, glm::vec2 p) {
    // w = 1 so translations apply, and z = 0 keeps the point in the plane.
    glm::vec4 v = m * glm::vec4(p, 0, 1);
    return {v.x, v.y};
}

bool hasPoint(const PolyLine2f& poly, glm::vec2 p, float eps = 1e-4f) {
    // Each axis must differ by strictly less than eps.
    return std::any_of(poly.begin(), poly.end(),
                       [&](glm::vec2 q) { return glm::all(glm::lessThan(glm::abs(q - p), glm::vec2(eps))); });
}

} // namespace

TEST(RectMapping, MapsCornersOntoCorners) {
    struct Case {
        Rectf from, to;
    };
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), Rectf(10, 20, 30, 60)},
        {Rectf(5, 5, 15, 10), Rectf(0, 0, 100, 50)},
        {Rectf(0, 0, 390, 520), Rectf(208, 124, 598, 644)},
        {Rectf(0, 0, 10, 10), Rectf(10, 10, 0, 0)}, // flipped
    };
    for (const Case& c : cases) {
        glm::mat4 m = getRectMappingAsMatrix(c.from, c.to);
        // Corners must map exactly; the round trip of the centre through the inverse mapping is
        // checked only to 1e-4.
        EXPECT_EQ(apply(m, c.from.getUpperLeft()), c.to.getUpperLeft());
        EXPECT_EQ(apply(m, c.from.getLowerRight()), c.to.getLowerRight());
        glm::vec2 back = apply(getRectMappingAsMatrix(c.to, c.from), apply(m, c.from.getCenter()));
        EXPECT_NEAR(back.x, c.from.getCenter().x, 1e-4f);
        EXPECT_NEAR(back.y, c.from.getCenter().y, 1e-4f);
    }
    // A source of zero width divides by zero, so the x scale (to width 1 over from width 0) is not
    // finite.
    EXPECT_FALSE(std::isfinite(getRectMappingAsMatrix(Rectf(0, 0, 0, 1), Rectf(0, 0, 1, 1))[0][0]));
}

TEST(MatrixStacks, PushPopAndWindowMatrices) {
    // The matrix stacks are global state shared by every test, so they are reset first.
    gl::resetMatrices();
    gl::setMatricesWindow(200, 100);
    // Window matrices put y downward: (0, 0) lands at NDC (-1, 1) and (200, 100) at (1, -1).
    glm::vec4 ndc = gl::getModelViewProjection() * glm::vec4(0, 0, 0, 1);
    EXPECT_FLOAT_EQ(ndc.x, -1); // top left
    EXPECT_FLOAT_EQ(ndc.y, 1);
    ndc = gl::getModelViewProjection() * glm::vec4(200, 100, 0, 1);
    EXPECT_FLOAT_EQ(ndc.x, 1);
    EXPECT_FLOAT_EQ(ndc.y, -1);
    {
        gl::ScopedModelMatrix m;
        gl::translate(glm::vec2(10, 5));
        gl::scale(glm::vec2(2, 2));
        // The scale applies before the translate, so (1, 1) becomes (2, 2) and then (12, 7).
        EXPECT_EQ(apply(gl::getModelView(), {1, 1}), glm::vec2(12, 7));
        gl::ScopedViewMatrix v;
        // Mapping the unit rect onto one shifted 100 in x is a pure translation, so the point
        // moves to (112, 7).
        gl::multViewMatrix(getRectMappingAsMatrix(Rectf(0, 0, 1, 1), Rectf(100, 0, 101, 1)));
        EXPECT_EQ(apply(gl::getModelView(), {1, 1}), glm::vec2(112, 7));
    }
    // Both scoped matrices have popped, leaving identity, and popping below the base of any stack
    // throws.
    EXPECT_EQ(gl::getModelMatrix(), glm::mat4(1));
    EXPECT_EQ(gl::getViewMatrix(), glm::mat4(1));
    EXPECT_THROW(gl::popModelMatrix(), Exception);
    EXPECT_THROW(gl::popViewMatrix(), Exception);
    EXPECT_THROW(gl::popProjectionMatrix(), Exception);
}

TEST(PolyLine, ContainsAndCentroid) {
    PolyLine2f square({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    EXPECT_TRUE(square.contains({1, 1}));
    EXPECT_TRUE(square.contains({3.9f, 0.1f}));
    EXPECT_FALSE(square.contains({5, 1}));
    EXPECT_FALSE(square.contains({-0.1f, 2}));
    EXPECT_FLOAT_EQ(square.calcArea(), 16);
    EXPECT_EQ(square.calcCentroid(), glm::vec2(2, 2));

    // An L shape: the area centroid is not the mean of the corners.
    PolyLine2f ell({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    glm::vec2 c = ell.calcCentroid();
    // The L is three unit squares centred at (0.5, 0.5), (1.5, 0.5) and (0.5, 1.5), so the
    // centroid is 2.5 / 3 = 5/6 on each axis. The mean of the corners would be (1, 1).
    EXPECT_NEAR(c.x, 5.f / 6, 1e-5f);
    EXPECT_NEAR(c.y, 5.f / 6, 1e-5f);
    // Clockwise order gives the same centroid.
    std::vector<glm::vec2> rev(ell.getPoints().rbegin(), ell.getPoints().rend());
    EXPECT_NEAR(PolyLine2f(rev).calcCentroid().x, 5.f / 6, 1e-5f);

    // Zero area: the mean of the points.
    EXPECT_EQ(PolyLine2f({{0, 0}, {2, 2}, {4, 4}}).calcCentroid(), glm::vec2(2, 2));
    EXPECT_EQ(PolyLine2f({{1, 3}}).calcCentroid(), glm::vec2(1, 3));
    EXPECT_EQ(PolyLine2f().calcCentroid(), glm::vec2(0, 0));
    // An open line of two points encloses nothing.
    EXPECT_FALSE(PolyLine2f({{0, 0}, {1, 1}}).contains({0.5f, 0.5f}));
}

TEST(PolyLine, IntersectionWithARectangleKeepsBoundaryPoints) {
    // A diamond cut by a rectangle through its centre: the cut keeps the left half, and the
    // diamond's top and bottom corners, which lie on the cutting edge, stay.
    PolyLine2f diamond({{0, 2}, {2, 0}, {4, 2}, {2, 4}}, true);
    // The rectangle's right edge x = 2 passes exactly through the diamond's corners (2, 0) and (2,
    // 4).
    auto parts = PolyLine2f::calcIntersection(diamond, Rectf(-1, -1, 2, 5));
    ASSERT_EQ(parts.size(), 1u);
    const PolyLine2f& half = parts[0];
    EXPECT_TRUE(half.isClosed());
    EXPECT_EQ(half.size(), 3u);
    EXPECT_TRUE(hasPoint(half, {0, 2}));
    EXPECT_TRUE(hasPoint(half, {2, 0}));
    EXPECT_TRUE(hasPoint(half, {2, 4}));
    // The diamond's diagonals are 4 and 4, so its area is 8 and the left half is 4.
    EXPECT_NEAR(half.calcArea(), 4, 1e-4f);

    // Disjoint, and a rectangle holding the whole polygon.
    EXPECT_TRUE(PolyLine2f::calcIntersection(diamond, Rectf(10, 10, 20, 20)).empty());
    auto whole = PolyLine2f::calcIntersection(diamond, Rectf(-5, -5, 9, 9));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(whole[0].calcArea(), 8, 1e-4f);
    // A rectangle given with its corners swapped is the same rectangle.
    EXPECT_EQ(PolyLine2f::calcIntersection(diamond, Rectf(2, 5, -1, -1)).size(), 1u);
    // An open two-point line yields no parts.
    EXPECT_TRUE(PolyLine2f::calcIntersection(PolyLine2f({{0, 0}, {1, 1}}), Rectf(0, 0, 1, 1)).empty());
}

TEST(ConvexHull, PointsAndDegenerateInputs) {
    // (2, 1) and (2, 2) are inside the square and must be dropped.
    auto hull = calcConvexHull(std::vector<glm::vec2>{{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}, {2, 2}});
    EXPECT_EQ(hull.size(), 4u);
    EXPECT_FALSE(hull.isClosed());
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(4, 0), glm::vec2(4, 4), glm::vec2(0, 4)})
        EXPECT_TRUE(hasPoint(hull, corner));
    EXPECT_FALSE(hasPoint(hull, {2, 2}));

    EXPECT_EQ(calcConvexHull(std::vector<glm::vec2>{}).size(), 0u);
    // Identical points collapse to one, and a duplicate pair with one other point gives two.
    EXPECT_EQ(calcConvexHull(std::vector<glm::vec2>{{1, 1}, {1, 1}, {1, 1}}).getPoints(),
              std::vector<glm::vec2>({{1, 1}}));
    EXPECT_EQ(calcConvexHull(std::vector<glm::vec2>{{1, 1}, {3, 1}, {1, 1}}).size(), 2u);
    // The loupe callout: a frame's four corners and a point outside it.
    PolyLine2f callout = calcConvexHull(PolyLine2f({{10, 10}, {50, 10}, {50, 40}, {10, 40}, {80, 25}}));
    EXPECT_EQ(callout.size(), 5u);
    // The hull comes back open; it is closed before the containment tests.
    callout.setClosed();
    EXPECT_TRUE(callout.contains({60, 25}));
    // The hull edge from (50, 10) to (80, 25) is at y = 15 when x = 60. (60, 12) lies above it, so
    // it is outside.
    EXPECT_FALSE(callout.contains({60, 12}));
}
