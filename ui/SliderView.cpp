/*
 * Binds a Slider to the view system and to the mouse. Frame and bounds both equal the slider's
 * bounds, so points converted with the root-to-child matrix are in slider space. The layout
 * functions lay out each slider, recompute frame and bounds, then move only the frame by a per-row
 * offset. mouseDown records the handle hit, the starting value and the pressed icon; mouseDrag and
 * mouseUp act on that state, and mouseUp clears the icon.
 */
#include "ui/SliderView.h"

#include <cmath>

namespace velmor {

SliderView::SliderView(const Slider& slider) : mSlider(slider) {
    setFrameAndBoundsWithSlider();
}

void SliderView::setFrameAndBoundsWithSlider() {
    Rectf r = mSlider.calcBounds();
    setFrame(r);
    setBounds(r);
}

void SliderView::placeLaidOutSlider(glm::vec2 offset) {
    setFrameAndBoundsWithSlider();
    // Only the frame moves, so slider space is the same after placement.
    setFrame(mFrame + offset);
}

void SliderView::layoutSlidersInWidth(const std::vector<std::shared_ptr<SliderView>>& views, glm::vec2 pos,
                                      float rowStep, float width, float iconGap, glm::vec2 iconSize) {
    for (size_t i = 0; i < views.size(); ++i) {
        views[i]->mSlider.doLayoutInWidth(width, iconGap, iconSize);
        // Row i sits i * rowStep below pos; e.g. rowStep 40 puts the third slider 80 lower.
        views[i]->placeLaidOutSlider(pos + glm::vec2(0, float(i) * rowStep));
    }
}

void SliderView::layoutSlidersFromBar(const std::vector<std::shared_ptr<SliderView>>& views, glm::vec2 pos,
                                      float rowStep, glm::vec2 barSize, float iconGap) {
    for (size_t i = 0; i < views.size(); ++i) {
        views[i]->mSlider.doLayoutFromBar(barSize, iconGap);
        views[i]->placeLaidOutSlider(pos + glm::vec2(0, float(i) * rowStep));
    }
}

glm::vec2 SliderView::toBounds(glm::vec2 windowPoint) const {
    return transformPoint(getRootToChildMatrix(), windowPoint);
}

void SliderView::draw() {
    glm::vec2 mouse = toBounds(getMouseLoc());
    // The icon shows pressed only while the mouse is still over the icon that was pressed.
    mSlider.draw(mSlider.pickIcon(mouse) == mHighlightIcon ? mHighlightIcon : -1);
}

void SliderView::tick(float) {
    mSlider.pullValueFromGetter();
}

void SliderView::mouseDown(MouseEvent event) {
    if (!mSlider.mIsEnabled)
        return;
    glm::vec2 p = toBounds(event.getPos());
    // A graph has no handle to grab: its hidden one would swallow presses on the middle column.
    mIsDraggingHandle = mSlider.mStyle != Slider::Graph && mSlider.calcHandleRect().contains(p);
    // Read before the press below changes the value, so a handle drag starts from the value before
    // the press.
    mDragStartValue = mSlider.mValue;
    mHighlightIcon = mSlider.pickIcon(p);
    if (mSlider.calcPickRect().contains(p))
        mSlider.setValueWithMouse(p);
}

void SliderView::mouseDrag(MouseEvent event) {
    glm::vec2 moved = getMouseMoved();
    if (!mSlider.mIsEnabled || (moved.x == 0.f && moved.y == 0.f))
        return;
    glm::vec2 down = toBounds(getMouseDownLoc());
    glm::vec2 p = toBounds(event.getPos());
    if (mIsDraggingHandle) {
        float barLength = std::fabs(mSlider.mEndpoint[0].x - mSlider.mEndpoint[1].x);
        // Handle drags add the horizontal travel as a share of the bar; e.g. 50 points on a bar
        // 200 long adds 0.25 to the start value.
        mSlider.setNormalizedValue(mDragStartValue + (p.x - down.x) / barLength);
    } else if (mSlider.calcPickRect().contains(down)) {
        mSlider.setValueWithMouse(p);
    }
}

void SliderView::mouseUp(MouseEvent event) {
    if (!mSlider.mIsEnabled)
        return;
    glm::vec2 p = toBounds(event.getPos());
    glm::vec2 d = getMouseLoc() - getMouseDownLoc();
    float moved = std::sqrt(d.x * d.x + d.y * d.y);
    // A release under 2 points from the press counts as a click and sets the value there;
    // otherwise a release on the icon that was pressed moves to that end.
    if (moved < 2.f && mSlider.calcPickRect().contains(p))
        mSlider.setValueWithMouse(p);
    else if (mHighlightIcon != -1 && mSlider.pickIcon(p) == mHighlightIcon)
        mSlider.setLimitValue(mHighlightIcon);
    mHighlightIcon = -1;
}

} // namespace velmor
