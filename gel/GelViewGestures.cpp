// The gel view under the mouse and the keyboard.
#include "gel/GelView.h"

#include "model/Config.h"
#include "ui/ViewCollection.h"

#include <glm/geometric.hpp>

namespace velmor {

void GelView::mouseDown(MouseEvent event) {
    const glm::vec2 pos(event.getPos());
    const glm::vec2 p = transformPoint(getRootToChildMatrix(), pos);
    mMouseDownBand = Band();
    mDragLoupe.reset();
    mDragTempLane = -1;
    mMouseDownSelectedMicrotube = mSelectedMicrotube;

    if (event.getModifiers() & kCommandDown) {
        if (mHoverGelDetailView) {
            mHoverGelDetailView->close();
            mHoverGelDetailView.reset();
        }
        mDragLoupe = addLoupe(p);
        if (mDragLoupe) {
            // The press's drags move the new loupe's point and frame together.
            mDragLoupe->mDragMode = SampleView::kDragBoth;
            mDragMode = DragMode::NewLoupe;
        }
        return;
    }

    // A right press (a new fragment at the pressed height) and presses on bands are handled
    // with band dragging; until then they act as a press on the lane column.

    mMouseDownMicrotube = pickMicrotube(p);
    if (mMouseDownMicrotube != -1) {
        const int lane = mMouseDownMicrotube;
        if (lane != mSelectedMicrotube)
            selectMicrotube(lane);
        if (mSelection->mSample != getSample(lane))
            mSelection->clear();
    } else {
        const glm::vec2 inParent = transformPoint(getRootToParentMatrix(), pos);
        const int lane = mFrame.contains(inParent) ? pickLane(inParent) : -1;
        if (lane != -1 && getSample(lane)) {
            mMouseDownMicrotube = lane;
            if (lane != mSelectedMicrotube)
                selectMicrotube(lane);
        }
        mSelection->clear();
    }
    if (mCollection && mSampleView)
        mCollection->setKeyboardFocusView(mSampleView);
}

void GelView::mouseDrag(MouseEvent event) {
    if (glm::length(getMouseMoved()) <= 0.f)
        return;
    if (mDragMode == DragMode::NewLoupe && mDragLoupe)
        mDragLoupe->mouseDrag(event);
}

void GelView::mouseUp(MouseEvent /*event*/) {
    mDragLoupe.reset();
    mDragMode = DragMode::None;
}

void GelView::mouseMove(MouseEvent /*event*/) {
    updateHoverGelDetailView();
}

void GelView::keyDown(KeyEvent /*event*/) {
    updateHoverGelDetailView();
}

void GelView::keyUp(KeyEvent /*event*/) {
    updateHoverGelDetailView();
}

} // namespace velmor
