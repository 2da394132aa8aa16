#include "gel/MicrotubeGeometry.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace microtube;

const Rectf kBounds(0, 0, 390, 520);
constexpr int kLanes = 7;
constexpr float kLaneWidth = 390.f / 7.f;
// Read when a test runs: the layout style is a global of another file.
Metrics metrics() {
    return Metrics::fromLayout();
}

TEST(MicrotubeGeometry, TubeOfLaneZeroOnTheDefaultGel) {
    const Rectf tube = tubeRect(kBounds, kLanes, 0, metrics());
    const float cx = 0.5f * kLaneWidth;
    // Half width capped at 20, lifted by at most 6 above the square of side w - 4.
    EXPECT_FLOAT_EQ(tube.x1, cx - 20.f);
    EXPECT_FLOAT_EQ(tube.x2, cx + 20.f);
    EXPECT_FLOAT_EQ(tube.y2, -6.f - 2.f);
    EXPECT_FLOAT_EQ(tube.y1, -6.f - 2.f - (kLaneWidth - 4.f));
}

TEST(MicrotubeGeometry, NarrowLanesUseTheirOwnProportions) {
    // 20 lanes of 19.5: half width 0.4 w, lift 0.25 w.
    const Rectf tube = tubeRect(kBounds, 20, 3, metrics());
    const float w = 19.5f;
    const float cx = 3.5f * w;
    EXPECT_FLOAT_EQ(tube.x1, cx - 0.4f * w);
    EXPECT_FLOAT_EQ(tube.x2, cx + 0.4f * w);
    EXPECT_FLOAT_EQ(tube.y2, -0.25f * w - 2.f);
}

TEST(MicrotubeGeometry, IconOfLaneZeroWithASquareIcon) {
    const Rectf icon = iconRect(tubeRect(kBounds, kLanes, 0, metrics()), {32, 32}, metrics());
    EXPECT_EQ(icon, Rectf(18, -44, 38, -24));
    // Only the proportions count.
    EXPECT_EQ(iconRect(tubeRect(kBounds, kLanes, 0, metrics()), {64, 64}, metrics()), icon);
}

TEST(MicrotubeGeometry, TallIconFillsTheTubeHeight) {
    const Rectf tube = tubeRect(kBounds, kLanes, 0, metrics());
    const Rectf icon = iconRect(tube, {10, 100}, metrics());
    EXPECT_NEAR(icon.getHeight(), tube.getHeight(), 1e-4f);
    EXPECT_NEAR(icon.getCenter().x, tube.getCenter().x, 0.5f);
}

TEST(MicrotubeGeometry, TabStartsBelowTheTubeTopAndReachesTheGelBottom) {
    const Rectf tube = tubeRect(kBounds, kLanes, 2, metrics());
    const Rectf tab = tabRect(tube, kBounds, metrics());
    EXPECT_EQ(tab, Rectf(tube.x1, tube.y1 + 16.f, tube.x2, 520.f));
    EXPECT_FLOAT_EQ(tabCornerRadius(kLaneWidth, metrics()), 20.f);
    EXPECT_FLOAT_EQ(tabCornerRadius(10.f, metrics()), 4.f);
}

struct PickCase {
    glm::vec2 p;
    int lane;
};

void PrintTo(const PickCase& c, std::ostream* os) {
    *os << "(" << c.p.x << ", " << c.p.y << ") -> " << c.lane;
}

class TubePicking : public testing::TestWithParam<PickCase> {};

TEST_P(TubePicking, HitAreaIncludesEdgesAndTheGapUnderTheTube) {
    EXPECT_EQ(pick(kBounds, kLanes, GetParam().p, metrics()), GetParam().lane);
}

const float kTop = -8.f - (kLaneWidth - 4.f);
const float kCx0 = 0.5f * kLaneWidth;
INSTANTIATE_TEST_SUITE_P(DefaultGel, TubePicking,
                         testing::Values(PickCase{{kCx0, -30}, 0},                   // inside lane 0's tube
                                         PickCase{{kCx0 - 20, -30}, 0},              // left edge
                                         PickCase{{kCx0 + 20, -30}, 0},              // right edge
                                         PickCase{{kCx0, kTop}, 0},                  // top edge
                                         PickCase{{kCx0, kTop - 0.01f}, -1},         // just above
                                         PickCase{{kCx0, -4}, 0},                    // gap under the tube
                                         PickCase{{kCx0, 0}, 0},                     // the gel's top edge
                                         PickCase{{kCx0, 0.01f}, -1},                // inside the gel
                                         PickCase{{kCx0 + 21, -30}, -1},             // between tubes
                                         PickCase{{6.5f * kLaneWidth, -30}, 6},      // last lane
                                         PickCase{{kLaneWidth * 1.5f + 19, -10}, 1}, // lane 1
                                         PickCase{{-1, -30}, -1}));

TEST(MicrotubeGeometry, NoLanesNoTubes) {
    EXPECT_EQ(pick(kBounds, 0, {kCx0, -30}, metrics()), -1);
}

struct LaneCase {
    glm::vec2 p;
    int lane;
};

void PrintTo(const LaneCase& c, std::ostream* os) {
    *os << "(" << c.p.x << ", " << c.p.y << ") -> " << c.lane;
}

class LanePicking : public testing::TestWithParam<LaneCase> {};

// The default gel placed at (208, 124) in its parent.
const Rectf kFrame(208, 124, 598, 644);

TEST_P(LanePicking, InsideTheFrameClampedToTheLanes) {
    EXPECT_EQ(pickLane(kFrame, kBounds, kLaneWidth, kLanes, GetParam().p), GetParam().lane);
}

INSTANTIATE_TEST_SUITE_P(DefaultGel, LanePicking,
                         testing::Values(LaneCase{{208, 300}, 0},                     // left edge
                                         LaneCase{{207.9f, 300}, -1},                 // left of the frame
                                         LaneCase{{598, 300}, 6},                     // right edge: last lane
                                         LaneCase{{598.1f, 300}, -1},                 // right of the frame
                                         LaneCase{{208 + kLaneWidth * 3.5f, 124}, 3}, // top edge
                                         LaneCase{{208 + kLaneWidth * 3.5f, 644}, 3}, // bottom edge
                                         LaneCase{{208 + kLaneWidth * 3.5f, 123}, -1},
                                         LaneCase{{208 + kLaneWidth * 2 + 0.5f, 300}, 2}));

TEST(MicrotubeGeometry, PickLaneWithoutLanesOrWidthAnswersMinusOne) {
    const glm::vec2 inside(300, 300);
    EXPECT_EQ(pickLane(kFrame, kBounds, kLaneWidth, 0, inside), -1);
    EXPECT_EQ(pickLane(kFrame, kBounds, 0.f, kLanes, inside), -1);
    EXPECT_EQ(pickLane(kFrame, kBounds, -5.f, kLanes, inside), -1);
}

TEST(MicrotubeGeometry, PickLaneMapsAScaledFrame) {
    // A frame twice the bounds' size: the parent's x 2 * 100 is the bounds' x 100, lane 1.
    const Rectf frame(0, 0, 780, 1040);
    EXPECT_EQ(pickLane(frame, kBounds, kLaneWidth, kLanes, {200, 10}), 1);
    // A frame without width maps onto the left edge.
    EXPECT_EQ(pickLane(Rectf(10, 0, 10, 100), kBounds, kLaneWidth, kLanes, {10, 50}), 0);
}

TEST(MicrotubeGeometry, PickLaneOnALaneBoundaryTakesTheLaneToItsRight) {
    struct Case {
        Rectf frame;
        int lanes;
        float x; // parent space; its bounds x is a lane boundary
        int lane;
    };
    const Case cases[] = {
        {kFrame, 20, 208 + 13 * 19.5f, 13},             // 19.5-point lanes at the start-up place
        {Rectf(0, 0, 780, 1040), 12, 2 * 7 * 32.5f, 7}, // a frame twice the bounds' size
        {Rectf(0, 0, 780, 1040), 20, 2 * 13 * 19.5f, 13},
        {kFrame, 10, 208 + 4 * 39.f, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickLane(c.frame, kBounds, 390.f / float(c.lanes), c.lanes, {c.x, 300}), c.lane)
            << c.lanes << " lanes at " << c.x;
}

} // namespace
} // namespace velmor
