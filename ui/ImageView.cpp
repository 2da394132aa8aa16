/*
 * Shows a texture as a view that can be moved, resized and removed from its collection. mouseDown
 * records the frame, takes keyboard focus and chooses move or resize depending on whether the
 * press hit the corner handle. mouseDrag then either shifts the frame or rebuilds it with
 * calcResizedFrame from the offset since the press. mouseUp and keyDown remove the view when its
 * frame lies wholly outside the window, or on Delete or Backspace.
 */
#include "ui/ImageView.h"

#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace velmor {

namespace {

constexpr ColorA kHandleFill(0.75f, 0.75f, 0.75f, 1);
constexpr ColorA kHandleOutline(0.35f, 0.35f, 0.35f, 1);
constexpr ColorA kFocusRingColor(1, 1, 0.5f, 1);
constexpr float kFocusRingOffset = 2;
constexpr float kFocusRingWidth = 4;

} // namespace

ImageView::ImageView(std::shared_ptr<gl::Texture2d> image) : mImage(std::move(image)) {
    if (mImage) {
        // The bounds stay at the texture's size, so later frame changes scale the drawn picture.
        setBounds(mImage->getBounds());
        setFrame(mImage->getBounds());
    }
}

Rectf ImageView::getHandleRect() const {
    // A kHandleSize square inside the frame's lower right corner, in the frame's (parent) space.
    return Rectf(mFrame.x2 - kHandleSize, mFrame.y2 - kHandleSize, mFrame.x2, mFrame.y2);
}

Rectf ImageView::calcResizedFrame(glm::vec2 d) const {
    const Rectf& start = mFrameAtMouseDown;
    // Each side is clamped to at least kMinRequestedSize before the aspect fit, so dragging past
    // the opposite corner cannot flip or collapse the frame.
    glm::vec2 requested(std::max(kMinRequestedSize, start.getWidth() + d.x),
                        std::max(kMinRequestedSize, start.getHeight() + d.y));
    glm::vec2 size = requested;
    // A degenerate frame has no aspect to keep; the requested box is all there is.
    if (start.getWidth() > 0 && start.getHeight() > 0)
        size = start.getCenteredFit(Rectf(glm::vec2(0), requested), true).getSize();
    if (mImage) {
        glm::vec2 texture(mImage->getSize());
        // Snaps to the texture's own size when within kSnapDistance points of it: 402 x 299 for a
        // 400 x 300 texture is about 2.2 away, so it becomes 400 x 300.
        if (glm::vec2 off = size - texture; std::hypot(off.x, off.y) <= kSnapDistance)
            size = texture;
    }
    glm::vec2 ul = start.getUpperLeft();
    // The upper left stays where it was at the press, and only the size changes.
    return Rectf(ul, ul + size);
}

void ImageView::draw() {
    if (!mImage)
        return;
    gl::ScopedColor color(ColorA::white());
    gl::draw(mImage, mBounds);
}

void ImageView::drawFrame() {
    gl::ScopedColor restore;
    Rectf handle = getHandleRect();
    gl::color(kHandleFill);
    gl::drawSolidRect(handle);
    gl::color(kHandleOutline);
    gl::drawStrokedRect(handle);
    if (mHasKeyboardFocus) {
        gl::color(kFocusRingColor);
        gl::drawStrokedRect(mFrame.inflated(glm::vec2(kFocusRingOffset)), kFocusRingWidth);
    }
}

void ImageView::mouseDown(MouseEvent event) {
    // Saved first because every resize drag is measured from this frame, not from the current one.
    mFrameAtMouseDown = mFrame;
    if (mCollection)
        mCollection->setKeyboardFocusView(shared_from_this());
    // The handle rect is in parent space, so the window point is mapped there before the hit test.
    glm::vec2 p = transformPoint(getRootToParentMatrix(), event.getPos());
    mDragMode = getHandleRect().contains(p) ? kResize : kMove;
}

void ImageView::mouseDrag(MouseEvent event) {
    if (mDragMode == kMove) {
        setFrame(mFrame + getMouseMoved());
        return;
    }
    glm::mat4 toParent = getRootToParentMatrix();
    // Both points go through the same matrix, so d is the drag's offset in parent space.
    glm::vec2 d = transformPoint(toParent, event.getPos()) - transformPoint(toParent, getMouseDownLoc());
    setFrame(calcResizedFrame(d));
}

void ImageView::mouseUp(MouseEvent) {
    glm::vec2 window(getWindowSize());
    // Any overlap with the window keeps the view. Only a frame released wholly outside the window
    // is removed.
    if (mFrame.intersects(Rectf(glm::vec2(0), window)))
        return;
    removeSelf();
    std::cout << "implicitly removing and deleting ImageView" << std::endl;
}

void ImageView::keyDown(KeyEvent event) {
    if (event.getCode() == kKeyDelete || event.getCode() == kKeyBackspace)
        removeSelf();
}

void ImageView::removeSelf() {
    // The caller (the collection's release handling, the application's key dispatch) holds
    // its own reference, so this view outlives the call.
    if (mCollection)
        mCollection->removeView(shared_from_this());
}

} // namespace velmor
