/*
 * Keeps views in a list whose order is the z order and routes mouse input through it. Picking
 * scans from the top down. A press captures the picked view, drags and the release go to that
 * capture, and moves go to the capture or else to the rollover view. addView and removeView
 * recurse over subtrees, with children placed after their parent. removeView also clears every
 * capture pointer that refers to the view. The tick, draw and resize passes iterate over copies of
 * the list, so handlers can add or remove views while a pass runs.
 */
#include "ui/ViewCollection.h"

#include "platform/gfx/Matrices.h"

#include <algorithm>
#include <vector>

namespace velmor {

std::list<std::shared_ptr<View>>::iterator ViewCollection::find(const std::shared_ptr<View>& v) {
    return std::find(mViewList.begin(), mViewList.end(), v);
}

bool ViewCollection::isListed(const std::shared_ptr<View>& v) const {
    return v && std::find(mViewList.begin(), mViewList.end(), v) != mViewList.end();
}

void ViewCollection::addView(std::shared_ptr<View> v) {
    if (!v || isListed(v))
        return;
    mViewList.push_back(v);
    v->mCollection = this;
    // Copied because the recursion may change the child vector. Children are pushed after v, so
    // they sit above it.
    auto children = v->mChildren;
    for (auto& child : children)
        addView(child);
}

bool ViewCollection::removeView(std::shared_ptr<View> v) {
    auto it = find(v);
    if (!v || it == mViewList.end())
        return false;
    if (mKeyboardFocusView == v) {
        v->mHasKeyboardFocus = false;
        mKeyboardFocusView.reset();
    }
    if (mMouseDownView == v)
        mMouseDownView.reset();
    if (mRolloverView == v)
        mRolloverView.reset();
    // Erasing before setParent(nullptr) makes setParent's own call to removeView find nothing and
    // return false.
    mViewList.erase(it);
    v->setParent(nullptr);
    // Each child's removal detaches it from v, shrinking v->mChildren, so the loop runs over a
    // copy.
    auto children = v->mChildren;
    for (auto& child : children)
        removeView(child);
    return true;
}

void ViewCollection::moveViewToTop(std::shared_ptr<View> v) {
    auto it = find(v);
    if (!v || it == mViewList.end())
        return;
    mViewList.erase(it);
    mViewList.push_back(v);
    auto children = v->mChildren;
    for (auto& child : children)
        moveViewToTop(child);
}

void ViewCollection::moveViewAbove(std::shared_ptr<View> v, std::shared_ptr<View> other) {
    auto it = find(v);
    if (!v || v == other || it == mViewList.end())
        return;
    mViewList.erase(it);
    // v is erased first, so other is looked up in the list without it. A null or unlisted other
    // puts v at the very bottom.
    auto otherIt = other ? find(other) : mViewList.end();
    auto where = otherIt == mViewList.end() ? mViewList.begin() : std::next(otherIt);
    mViewList.insert(where, v);
    // Each child lands directly above v, so later siblings end up below earlier ones.
    auto children = v->mChildren;
    for (auto& child : children)
        moveViewAbove(child, v);
}

std::shared_ptr<View> ViewCollection::pickView(glm::vec2 p, const PickFilter& filter) const {
    for (auto it = mViewList.rbegin(); it != mViewList.rend(); ++it) {
        const auto& v = *it;
        if (!v->mIsVisible)
            continue;
        // The point is mapped into the view's bounds and then back through its own bounds-to-frame
        // mapping. This gives the parent-space point that pick and the filter expect.
        glm::vec2 local = transformPoint(v->getRootToChildMatrix(), p);
        glm::vec2 inParent = transformPoint(getRectMappingAsMatrix(v->mBounds, v->mFrame), local);
        if (filter ? filter(v, inParent) : v->pick(inParent))
            return v;
    }
    return nullptr;
}

void ViewCollection::setKeyboardFocusView(std::shared_ptr<View> v) {
    if (v == mKeyboardFocusView)
        return;
    if (mKeyboardFocusView)
        mKeyboardFocusView->mHasKeyboardFocus = false;
    mKeyboardFocusView = v;
    if (v)
        v->mHasKeyboardFocus = true;
}

void ViewCollection::updateRollover(glm::vec2 p) {
    // The old flag is cleared before picking, so if the same view is picked again it simply ends
    // up flagged.
    if (mRolloverView)
        mRolloverView->mHasRollover = false;
    mRolloverView = pickView(p);
    if (mRolloverView)
        mRolloverView->mHasRollover = true;
}

void ViewCollection::mouseDown(MouseEvent event) {
    mMouseDownLoc = event.getPos();
    ++mPressCount;
    // A press without a release in between must not leave the earlier view looking pressed.
    if (mMouseDownView)
        mMouseDownView->mHasMouseDown = false;
    mMouseDownView = pickView(mMouseDownLoc);
    if (auto v = mMouseDownView) {
        v->mHasMouseDown = true;
        v->mouseDown(event);
    }
    // While a press is held there is no rollover view; updateRollover restores one on release.
    if (mRolloverView)
        mRolloverView->mHasRollover = false;
    mRolloverView.reset();
}

void ViewCollection::noteMovement(glm::vec2 p) {
    // mouseDown does not update mMouseLoc, so the first drag after a press measures from the last
    // move or drag. The very first event measures from (0, 0).
    mMouseMoved = p - mMouseLoc;
    mMouseLoc = p;
}

void ViewCollection::mouseDrag(MouseEvent event) {
    noteMovement(event.getPos());
    if (auto v = mMouseDownView)
        v->mouseDrag(event);
}

void ViewCollection::mouseUp(MouseEvent event) {
    // Our own reference keeps the view alive, and its flag cleared, even when its handler
    // removes it from the collection.
    if (auto v = mMouseDownView) {
        v->mouseUp(event);
        v->mHasMouseDown = false;
        mMouseDownView.reset();
    }
    updateRollover(event.getPos());
}

void ViewCollection::mouseMove(MouseEvent event) {
    noteMovement(event.getPos());
    // While pressed, the captured view receives every move and rollover stays frozen.
    if (auto v = mMouseDownView) {
        v->mouseMove(event);
        return;
    }
    auto old = mRolloverView;
    updateRollover(event.getPos());
    // The view the pointer just left gets one last move, so it can see that its rollover flag was
    // cleared.
    if (old && old != mRolloverView)
        old->mouseMove(event);
    if (auto v = mRolloverView)
        v->mouseMove(event);
}

void ViewCollection::tick(float dt) {
    // Weak references skip views that were destroyed by earlier ticks in the same pass.
    std::vector<std::weak_ptr<View>> snapshot(mViewList.begin(), mViewList.end());
    for (auto& weak : snapshot)
        if (auto v = weak.lock())
            v->tick(dt);
}

void ViewCollection::draw() {
    // Children are listed above their parents, so they draw over them.
    std::vector<std::shared_ptr<View>> snapshot(mViewList.begin(), mViewList.end());
    for (auto& v : snapshot) {
        if (!v->mIsVisible)
            continue;
        {
            // The scope ends before drawFrame, so drawFrame runs without this view's child-to-root
            // matrix.
            gl::ScopedViewMatrix scope;
            gl::multViewMatrix(v->getChildToRootMatrix());
            v->draw();
        }
        v->drawFrame();
    }
}

void ViewCollection::resize() {
    std::vector<std::shared_ptr<View>> snapshot(mViewList.begin(), mViewList.end());
    for (auto& v : snapshot)
        v->resize();
}

} // namespace velmor
