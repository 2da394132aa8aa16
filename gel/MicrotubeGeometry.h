#pragma once

#include "platform/core/Rect.h"

#include <glm/vec2.hpp>

// Where the lane tubes of the gel view stand and how points are picked against them and the
// lanes. Pure functions of the gel view's bounds and frame, shared by picking, drawing, the
// gestures and the lane sample view.
namespace velmor::microtube {

// The tube sizes, in points.
struct Metrics {
    float mGap = 0;          // between neighbouring tubes
    float mMaxLift = 0;      // how far a tube stands above the gel at most
    float mMaxHalfWidth = 0; // tubes are at most this wide on each side of the lane's centre
    float mTabMaxInset = 0;  // where the tab starts below the tube's top, at most
    float mIconMaxInset = 0; // the icon's horizontal inset, at most

    // The sizes of the layout style (kLayout).
    static Metrics fromLayout();
};

// The tube rectangle of a lane over the gel's bounds (it stands above bounds.y1).
Rectf tubeRect(const Rectf& bounds, int numLanes, int lane, const Metrics& m);
// The tube's hit area: its x extent, from its top down to the gel's top edge.
Rectf hitRect(const Rectf& tube, const Rectf& bounds);
// The first lane whose hit area holds p (bounds space, edges included); -1 for none.
int pick(const Rectf& bounds, int numLanes, glm::vec2 p, const Metrics& m);
// The tab drawn behind a tube: from a little below the tube's top to the gel's bottom.
Rectf tabRect(const Rectf& tube, const Rectf& bounds, const Metrics& m);
// Corner radius of a tab: the tube's half width.
float tabCornerRadius(float laneWidth, const Metrics& m);
// The icon of iconSize (only its proportions matter) fitted into the tube, snapped to whole
// points.
Rectf iconRect(const Rectf& tube, glm::vec2 iconSize, const Metrics& m);

// The lane under p, which is in the frame's (parent) space: -1 outside the frame (edges count
// as inside), with no lanes or with a lane width that is not positive; else clamped into
// 0..numLanes-1.
int pickLane(const Rectf& frame, const Rectf& bounds, float laneWidth, int numLanes, glm::vec2 p);

} // namespace velmor::microtube
