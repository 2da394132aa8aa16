/*
 * Lays out a square box beside an optional label texture and draws the box filled when the shown
 * value is true. A release over the view flips the bound value through the setter. Drawing reads
 * the value through getShownValue, which inverts it while a press is held over the view, so the
 * preview matches what the release will store.
 */
#include "ui/CheckboxView.h"

#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "ui/Layout.h"

#include <algorithm>

namespace velmor {

void CheckboxView::setup(const std::string& text) {
    // The window's content scale chooses the label's pixel scale, so the label is rendered at the
    // display's density.
    int scale = pixelScaleOf(getWindowContentScale());
    setup(kLayout.renderUI(text, scale), scale);
}

void CheckboxView::setup(std::shared_ptr<gl::Texture2d> label, int pixelScale) {
    // Clamped to 1 so the point-size division below never divides by zero or by a negative scale.
    mLabelScale = std::max(pixelScale, 1);
    mBoxRect = Rectf(glm::vec2(0), kLayout.mCheckboxSize);
    mLabel = std::move(label);
    Rectf frame = mBoxRect;
    if (mLabel) {
        glm::vec2 size = pointSizeOf(mLabel->getSize(), mLabelScale);
        // Left edge a gap right of the box, bottom edge 2 points below the box's bottom.
        glm::vec2 lowerLeft(mBoxRect.x2 + kLayout.mCheckboxLabelGap, mBoxRect.y2 + 2);
        // Built from the lower left upward. With the default 16-point box and 5-point gap, a 40 x
        // 16 point label spans x 21 to 61 and y 2 to 18.
        mLabelRect = Rectf(lowerLeft.x, lowerLeft.y - size.y, lowerLeft.x + size.x, lowerLeft.y);
        frame.include(mLabelRect);
    } else {
        mLabelRect = Rectf(0, 0, 0, 0);
    }
    setFrame(frame);
    setBounds(Rectf(0, 0, frame.getWidth(), frame.getHeight()));
}

bool CheckboxView::getShownValue() const {
    bool value = getValue();
    if (mHasMouseDown && pickWindowPoint(getMouseLoc()))
        return !value;
    return value;
}

void CheckboxView::draw() {
    gl::ScopedColor restore;
    if (kLayout.mDebugDrawLayout) {
        gl::color(kLayout.mDebugLayoutColor);
        gl::drawStrokedRect(mBounds);
    }
    gl::color(kLayout.mCheckboxColor);
    // Inset by half a point for the outline and by 2 points for the check fill, so the fill sits
    // inside the outline.
    gl::drawStrokedRect(mBoxRect.inflated(glm::vec2(-0.5f)));
    if (getShownValue())
        gl::drawSolidRect(mBoxRect.inflated(glm::vec2(-2)));
    if (mLabel) {
        // White leaves the label texture's own colours untinted.
        gl::color(ColorA::white());
        gl::draw(mLabel, mLabelRect);
    }
}

void CheckboxView::mouseDown(MouseEvent) {
    // Reading only: the value changes on release.
    getValue();
}

void CheckboxView::mouseUp(MouseEvent event) {
    if (!pickWindowPoint(event.getPos()))
        return;
    // The new value is the getter's value negated. Without a setter, a release changes nothing.
    bool value = !getValue();
    if (mSetter)
        mSetter(value);
}

} // namespace velmor
