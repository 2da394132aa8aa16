/*
 * Maps points and scissor boxes between a view's bounds space and window (root) space, and keeps
 * the parent, child and collection links of a view tree consistent. The matrix getters recurse up
 * the parent chain, and picking, drawing and scissoring all build on them. setParent works with
 * ViewCollection::addView and removeView so that collection membership follows parent changes.
 */
#include "ui/View.h"

#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "ui/ViewCollection.h"

#include <algorithm>

namespace velmor {

void View::draw() {
    gl::ScopedColor color(ColorA::white());
    gl::drawSolidRect(mBounds);
    gl::color(0, 0, 0, 0.5f);
    gl::drawStrokedRect(mBounds);
}

bool View::pickWindowPoint(glm::vec2 windowPoint) const {
    return pick(transformPoint(getRootToParentMatrix(), windowPoint));
}

glm::mat4 View::getRootToChildMatrix() const {
    // The frame-to-bounds mapping takes a point from the parent's space into this view's space.
    // Applying the parent's matrix first lets a root point pass through each ancestor down to this
    // view.
    glm::mat4 own = getRectMappingAsMatrix(mFrame, mBounds);
    if (auto parent = mParent.lock())
        return own * parent->getRootToChildMatrix();
    return own;
}

glm::mat4 View::getChildToRootMatrix() const {
    // Mirror of getRootToChildMatrix: this view's bounds-to-frame mapping is applied first, then
    // each ancestor's, out to root space.
    glm::mat4 own = getRectMappingAsMatrix(mBounds, mFrame);
    if (auto parent = mParent.lock())
        return parent->getChildToRootMatrix() * own;
    return own;
}

glm::mat4 View::getRootToParentMatrix() const {
    auto parent = mParent.lock();
    return parent ? parent->getRootToChildMatrix() : glm::mat4(1);
}

glm::mat4 View::getParentToRootMatrix() const {
    auto parent = mParent.lock();
    return parent ? parent->getChildToRootMatrix() : glm::mat4(1);
}

void View::setParent(std::shared_ptr<View> parent) {
    auto old = mParent.lock();
    // Also returns when both are null, so detaching an unparented view does nothing.
    if (old == parent)
        return;
    auto self = shared_from_this();
    if (parent && (parent == self || parent->hasAncestor(self)))
        return; // would make a cycle
    ViewCollection* oldCollection = old ? old->mCollection : nullptr;
    ViewCollection* newCollection = parent ? parent->mCollection : nullptr;
    // Leave the old collection before attaching: its removal detaches this view from any
    // parent, so doing it afterwards would lose the new one.
    if (oldCollection != newCollection && oldCollection)
        oldCollection->removeView(self);
    // The parent is read again because removeView may already have cleared it and unlinked this
    // view from its siblings.
    if (auto still = mParent.lock()) {
        auto& siblings = still->mChildren;
        auto it = std::find(siblings.begin(), siblings.end(), self);
        if (it != siblings.end())
            siblings.erase(it);
    }
    mParent = parent;
    if (parent)
        parent->mChildren.push_back(self);
    if (oldCollection != newCollection && newCollection)
        newCollection->addView(self);
}

bool View::hasAncestor(const std::shared_ptr<View>& v) const {
    if (!v)
        return false;
    // Walks from the parent upward, so a view is never its own ancestor.
    for (auto p = mParent.lock(); p; p = p->mParent.lock())
        if (p == v)
            return true;
    return false;
}

void View::setIsVisible(bool visible) {
    mIsVisible = visible;
    for (auto& child : mChildren)
        child->setIsVisible(visible);
}

glm::vec2 View::getMouseLoc() const {
    return mCollection ? mCollection->mMouseLoc : glm::vec2(0);
}

glm::vec2 View::getMouseDownLoc() const {
    return mCollection ? mCollection->mMouseDownLoc : glm::vec2(0);
}

glm::vec2 View::getMouseMoved() const {
    return mCollection ? mCollection->mMouseMoved : glm::vec2(0);
}

glm::ivec2 View::getScissorLowerLeftForBounds() const {
    return getScissorLowerLeftForBounds(getWindowContentScale(), float(getWindowHeight()));
}

glm::ivec2 View::getScissorSizeForBounds() const {
    return getScissorSizeForBounds(getWindowContentScale());
}

glm::ivec2 View::getScissorLowerLeftForBounds(float s, float windowHeight) const {
    glm::vec2 q = transformPoint(getChildToRootMatrix(), mBounds.getLowerLeft());
    // Root y grows downward, so it is flipped against the window height. With height 600, scale 2
    // and a lower-left corner at (10, 500), the result is (20, 200).
    return {int(q.x * s), int((windowHeight - q.y) * s)};
}

glm::ivec2 View::getScissorSizeForBounds(float s) const {
    glm::mat4 c = getChildToRootMatrix();
    glm::vec2 ll = transformPoint(c, mBounds.getLowerLeft());
    glm::vec2 ur = transformPoint(c, mBounds.getUpperRight());
    // Width and height are truncated to whole points before scaling, so a 100.6-point width gives
    // 200 pixels at scale 2.
    int w = int(ur.x - ll.x);
    int h = int(ll.y - ur.y);
    return {int(float(w) * s), int(float(h) * s)};
}

} // namespace velmor
