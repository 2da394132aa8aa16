/*
 * Checks Rectf geometry: corners are kept in the order given, so sizes can be negative until
 * canonicalized; it also checks inclusive containment and intersection, in-place moves and
 * resizes, point distance and centred fitting.
 */
#include "platform/core/Rect.h"

#include <gtest/gtest.h>

using velmor::Rectf;

TEST(Rectf, KeepsCornersAsGiven) {
    Rectf r(10, 20, 4, 8);
    EXPECT_EQ(r.x1, 10);
    EXPECT_EQ(r.getWidth(), -6);
    EXPECT_EQ(r.canonicalized(), Rectf(4, 8, 10, 20));
}

TEST(Rectf, ContainsEdgesInclusive) {
    Rectf r(0, 0, 10, 5);
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_TRUE(r.contains({10, 5}));
    EXPECT_FALSE(r.contains({10.001f, 2}));
    EXPECT_FALSE(r.contains({5, -0.001f}));
}

TEST(Rectf, OffsetInflateCentre) {
    Rectf r(0, 0, 10, 4);
    // The size 10 × 4 is kept and centred on (100, 50), giving 95..105 by 48..52. inflate then
    // adds 1 and 2 on each side, and scaleCentered(0.5) halves 12 × 8 to 6 × 4 about the same
    // centre.
    r.offsetCenterTo({100, 50});
    EXPECT_EQ(r, Rectf(95, 48, 105, 52));
    r.inflate({1, 2});
    EXPECT_EQ(r, Rectf(94, 46, 106, 54));
    r.scaleCentered(0.5f);
    EXPECT_EQ(r, Rectf(97, 48, 103, 52));
}

TEST(Rectf, IncludeIntersectsDistance) {
    Rectf r(0, 0, 1, 1);
    r.include(glm::vec2(3, -2));
    EXPECT_EQ(r, Rectf(0, -2, 3, 1));
    // Rectangles touching only at the corner (3, 1) count as intersecting; a gap of 0.5 does not.
    EXPECT_TRUE(r.intersects(Rectf(3, 1, 5, 5)));
    EXPECT_FALSE(r.intersects(Rectf(3.5f, 1, 5, 5)));
    // (6, 5) is 3 and 4 away from the nearest corner (3, 1), so the distance is 5; a point inside
    // gives 0.
    EXPECT_FLOAT_EQ(r.distance({6, 5}), 5.0f);
    EXPECT_EQ(r.distance({1, 0}), 0.0f);
}

// A 10 × 20 icon scaled by 5 fills the 100-unit height, giving 50 wide at x 25..75. Without growth
// it is centred at 45..55 by 40..60. Into 4 × 4 it shrinks by 0.2 to 2 × 4 at x 1..3.
TEST(Rectf, CenteredFit) {
    Rectf icon(0, 0, 10, 20);
    // Grows into the target when expansion is allowed.
    EXPECT_EQ(icon.getCenteredFit(Rectf(0, 0, 100, 100), true), Rectf(25, 0, 75, 100));
    // Only centred when it already fits and may not grow.
    EXPECT_EQ(icon.getCenteredFit(Rectf(0, 0, 100, 100), false), Rectf(45, 40, 55, 60));
    // Shrinks either way when too large.
    EXPECT_EQ(icon.getCenteredFit(Rectf(0, 0, 4, 4), false), Rectf(1, 0, 3, 4));
}
