/*
 * Sizes a button from its picture, works out its state from the enable function and the press and
 * rollover flags, and draws a fill, the picture and an optional debug outline, each tinted by that
 * state. Both setup overloads end in the texture one, so a label is simply a rendered picture.
 * getState feeds both drawFill and draw, and mouseUp runs the click function only for a release
 * over the button.
 */
#include "ui/ButtonView.h"

#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "ui/Layout.h"

namespace velmor {

void ButtonView::setup(std::shared_ptr<gl::Texture2d> image, int pixelScale) {
    // With a texture, the size is its pixel size divided by pixelScale: a 64 x 48 texture at scale
    // 2 gives 32 x 24 points. A null texture falls back to the layout's default size.
    glm::vec2 size = image ? pointSizeOf(image->getSize(), pixelScale) : kLayout.mButtonDefaultSize;
    Rectf rect(glm::vec2(0), size);
    // Frame and bounds share one origin-based rect, so the button's own space starts at 0,0 and
    // mBounds is what the fill and the picture are drawn into.
    setFrame(rect);
    setBounds(rect);
    mImage = std::move(image);
}

void ButtonView::setup(const std::string& label, int pixelScale) {
    // renderUI returns null for empty text, so an empty label gets the default size and the grey
    // placeholder rect.
    setup(kLayout.renderUI(label, pixelScale), pixelScale);
}

ButtonView::State ButtonView::getState() const {
    // Disabled outranks every other state. Pressed needs both a held press and the pointer still
    // over the button, so dragging off shows rollover or normal instead.
    if (mEnabledFunction && !mEnabledFunction())
        return State::Disabled;
    if (mHasMouseDown && pickWindowPoint(getMouseLoc()))
        return State::Pressed;
    if (mHasRollover)
        return State::Rollover;
    return State::Normal;
}

void ButtonView::drawFill() const {
    // A fill colour with zero alpha skips the background entirely, even in the disabled and
    // pressed states.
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
    fillRect(mBounds, mCornerRadius);
}

namespace {

// The tint of a button in each state; `normal` is its colour at rest.
ColorA stateColor(ButtonView::State state, ColorA normal) {
    switch (state) {
    case ButtonView::State::Disabled:
        return kDisableColor;
    case ButtonView::State::Pressed:
        return ColorA(kLayout.mButtonPressedColor, 1);
    case ButtonView::State::Rollover:
        return ColorA(kLayout.mButtonRolloverColor, 1);
    case ButtonView::State::Normal:
        break;
    }
    // Normal keeps the caller's colour: white leaves an image untinted, and grey draws the
    // placeholder of a button without one.
    return normal;
}

} // namespace

void ButtonView::draw() {
    drawFill();
    // Restores the current colour at scope end, so the state tint set below does not carry over
    // into later drawing.
    gl::ScopedColor restore;
    if (mImage) {
        gl::color(stateColor(getState(), ColorA::white()));
        gl::draw(mImage, mBounds);
    } else {
        gl::color(stateColor(getState(), ColorA::gray(0.5f)));
        gl::drawSolidRect(mBounds);
    }
    if (kLayout.mDebugDrawLayout) {
        gl::color(kLayout.mDebugLayoutColor);
        gl::drawStrokedRect(mBounds);
    }
}

void ButtonView::mouseUp(MouseEvent event) {
    // A release outside the button, or one with no click function set, does nothing.
    if (!pickWindowPoint(event.getPos()) || !mClickFunction)
        return;
    // A copy, so a click that replaces the function (or closes the owner) runs to the end.
    auto click = mClickFunction;
    click();
}

void ButtonView::resize() {
    // Without a layout function the button keeps its current frame.
    if (mLayoutFunction)
        mLayoutFunction(*this);
}

} // namespace velmor
