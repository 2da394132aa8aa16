/*
 * Works out each lane's tube, hit area, tab and icon rectangles from the gel view's bounds and the
 * Metrics sizes, and picks lanes from points. tubeRect is the base: hitRect, tabRect and iconRect
 * all start from its result, and pick tests each lane's hit area in turn. pickLane instead maps a
 * frame point into bounds and divides by the lane width. Nothing is kept between calls.
 */
#include "gel/MicrotubeGeometry.h"

#include "platform/core/Numbers.h"
#include "platform/gfx/Matrices.h"
#include "ui/Layout.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>

namespace velmor::microtube {

Metrics Metrics::fromLayout() {
    Metrics m;
    m.mGap = kLayout.mMicrotubeGap;
    m.mMaxLift = kLayout.mMicrotubeMaxLift;
    m.mMaxHalfWidth = kLayout.mMicrotubeMaxHalfWidth;
    m.mTabMaxInset = kLayout.mMicrotubeTabMaxInset;
    m.mIconMaxInset = kLayout.mMicrotubeIconMaxInset;
    return m;
}

Rectf tubeRect(const Rectf& bounds, int numLanes, int lane, const Metrics& m) {
    // Lanes split the bounds' width equally: a width of 400 with 4 lanes gives w = 100, with lane
    // 1 centred at x1 + 150.
    const float w = bounds.getWidth() / float(numLanes);
    const float cx = bounds.x1 + (float(lane) + 0.5f) * w;
    const float side = w - m.mGap;
    Rectf r(0, 0, side, side);
    // With w = 100 and a gap of 10, a 90-point square is centred 50 above the gel's top, then
    // lifted 25 more unless mMaxLift is smaller.
    r.offsetCenterTo({cx, bounds.y1 - w / 2.f});
    r.offset({0.f, -std::min(0.25f * w, m.mMaxLift)});
    // Only the width is narrowed, to 40 each side for w = 100, so the tube keeps its 90-point
    // height.
    const float halfWidth = std::min(0.4f * w, m.mMaxHalfWidth);
    r.x1 = cx - halfWidth;
    r.x2 = cx + halfWidth;
    return r;
}

Rectf hitRect(const Rectf& tube, const Rectf& bounds) {
    return Rectf(tube.x1, tube.y1, tube.x2, bounds.y1);
}

int pick(const Rectf& bounds, int numLanes, glm::vec2 p, const Metrics& m) {
    // Lanes are tried in order, so where hit areas overlap the lower-numbered lane wins.
    for (int lane = 0; lane < numLanes; ++lane)
        if (hitRect(tubeRect(bounds, numLanes, lane, m), bounds).contains(p))
            return lane;
    return -1;
}

Rectf tabRect(const Rectf& tube, const Rectf& bounds, const Metrics& m) {
    // The tab starts at most halfway down the tube.
    const float inset = std::min(tube.getHeight() / 2.f, m.mTabMaxInset);
    return Rectf(tube.x1, tube.y1 + inset, tube.x2, bounds.y2);
}

float tabCornerRadius(float laneWidth, const Metrics& m) {
    return std::min(0.4f * laneWidth, m.mMaxHalfWidth);
}

Rectf iconRect(const Rectf& tube, glm::vec2 iconSize, const Metrics& m) {
    const float d = std::min(0.25f * tube.getWidth(), m.mIconMaxInset);
    const Rectf target(tube.x1 + d, tube.y1, tube.x2 - d, tube.y2);
    const Rectf fitted = Rectf(0, 0, iconSize.x, iconSize.y).getCenteredFit(target, true);
    return snapToPixel(fitted);
}

int pickLane(const Rectf& frame, const Rectf& bounds, float laneWidth, int numLanes, glm::vec2 p) {
    if (!frame.contains(p) || numLanes <= 0 || !(laneWidth > 0.f))
        return -1;
    // Frame to bounds through the same matrix as every other mapping of the view, so a point on
    // a lane boundary lands in the same lane; a frame without width maps every x onto the
    // bounds' left edge.
    const float x =
        frame.getWidth() != 0.f ? transformPoint(getRectMappingAsMatrix(frame, bounds), p).x : bounds.x1;
    // The clamp puts a negative x in lane 0, and an x at or past the last lane's end in the last
    // lane.
    const int lane = saturatingCast<int>(x / laneWidth);
    return std::clamp(lane, 0, numLanes - 1);
}

} // namespace velmor::microtube
