#include "ui/ButtonView.h"

#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "ui/Layout.h"

#include <algorithm>

namespace velmor {

void ButtonView::setup(std::shared_ptr<gl::Texture2d> image, int pixelScale) {
    int scale = std::max(pixelScale, 1);
    glm::vec2 size = kLayout.mButtonDefaultSize;
    if (image)
        size = {float(image->getWidth() / scale), float(image->getHeight() / scale)};
    Rectf rect(glm::vec2(0), size);
    setFrame(rect);
    setBounds(rect);
    mImage = std::move(image);
}

void ButtonView::setup(const std::string& label, int pixelScale) {
    setup(kLayout.renderUI(label, pixelScale), pixelScale);
}

ButtonView::State ButtonView::getState() const {
    if (mEnabledFunction && !mEnabledFunction())
        return State::Disabled;
    if (mHasMouseDown && pick(transformPoint(getRootToParentMatrix(), getMouseLoc())))
        return State::Pressed;
    if (mHasRollover)
        return State::Rollover;
    return State::Normal;
}

void ButtonView::drawFill() const {
    if (mFillColor.a <= 0)
        return;
    ColorA fill = mFillColor;
    switch (getState()) {
    case State::Disabled:
        fill = ColorA(0.8f, 0.8f, 0.8f, 1);
        break;
    case State::Pressed:
        fill = ColorA(kLayout.mButtonPressedColor, 1);
        break;
    case State::Rollover:
        fill = ColorA(kLayout.mButtonRolloverColor, 1);
        break;
    case State::Normal:
        break;
    }
    gl::ScopedColor color(fill);
    if (mCornerRadius > 0)
        gl::drawSolidRoundedRect(mBounds, mCornerRadius);
    else
        gl::drawSolidRect(mBounds);
}

void ButtonView::draw() {
    drawFill();
    State state = getState();
    gl::ScopedColor restore;
    if (mImage) {
        switch (state) {
        case State::Disabled:
            gl::color(kDisableColor);
            break;
        case State::Pressed:
            gl::color(0.7f, 0.7f, 0.7f, 1);
            break;
        case State::Rollover:
            gl::color(0.9f, 0.9f, 0.9f, 1);
            break;
        case State::Normal:
            gl::color(ColorA::white());
            break;
        }
        gl::draw(mImage, mBounds);
    } else {
        switch (state) {
        case State::Disabled:
            gl::color(kDisableColor);
            break;
        case State::Pressed:
            gl::color(0.7f, 0.7f, 0.7f, 1);
            break;
        case State::Rollover:
            gl::color(0.9f, 0.9f, 0.9f, 1);
            break;
        case State::Normal:
            gl::color(0.5f, 0.5f, 0.5f, 1);
            break;
        }
        gl::drawSolidRect(mBounds);
    }
    if (kLayout.mDebugDrawLayout) {
        gl::color(kLayout.mDebugLayoutColor);
        gl::drawStrokedRect(mBounds);
    }
}

void ButtonView::mouseUp(MouseEvent event) {
    if (!pick(transformPoint(getRootToParentMatrix(), event.getPos())) || !mClickFunction)
        return;
    // A copy, so a click that replaces the function (or closes the owner) runs to the end.
    auto click = mClickFunction;
    click();
}

void ButtonView::resize() {
    if (mLayoutFunction)
        mLayoutFunction(*this);
}

} // namespace velmor
