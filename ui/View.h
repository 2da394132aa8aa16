#pragma once

#include "platform/core/Events.h"
#include "platform/core/Rect.h"
#include "platform/gfx/Matrices.h"
#include "ui/PixelHelpers.h"
#include "ui/VirtualSharedFromThis.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace velmor {

class ViewCollection;

// Base of every on-screen element. A view maps between its own bounds space and the window
// ("root") space; ordering, picking and dispatch belong to its ViewCollection.
class View : public virtual_enable_shared_from_this<View> {
public:
    // Kept by the collection; subclasses and owners read them.
    bool mHasRollover = false;
    bool mHasMouseDown = false;
    bool mHasKeyboardFocus = false;
    // Invisible views are neither drawn nor picked, but still ticked and resized.
    bool mIsVisible = true;
    // Rectangle in the parent's bounds space (root space without parent); set via setFrame.
    Rectf mFrame{0, 0, 1, 1};
    // The view's own drawing space; set via setBounds.
    Rectf mBounds{0, 0, 1, 1};
    std::weak_ptr<View> mParent;
    std::vector<std::shared_ptr<View>> mChildren;
    // Set by ViewCollection::addView and never cleared.
    ViewCollection* mCollection = nullptr;

    virtual ~View() = default;

    virtual void setFrame(Rectf frame) { mFrame = frame; }
    virtual void setBounds(Rectf bounds) { mBounds = bounds; }
    // Drawn in bounds space (the child-to-root matrix is on the view-matrix stack).
    virtual void draw();
    // Drawn after draw, in root space.
    virtual void drawFrame() {}
    virtual void tick(float /*dt*/) {}
    // p is in the parent's space; edges inclusive.
    virtual bool pick(glm::vec2 p) const { return mFrame.contains(p); }
    // pick for a point in window points.
    bool pickWindowPoint(glm::vec2 windowPoint) const;
    // Event positions are window points; map them with getRootToChildMatrix.
    virtual void mouseDown(MouseEvent) {}
    virtual void mouseUp(MouseEvent) {}
    virtual void mouseMove(MouseEvent) {}
    virtual void mouseDrag(MouseEvent) {}
    virtual void keyDown(KeyEvent) {}
    virtual void keyUp(KeyEvent) {}
    virtual void resize() {}

    glm::mat4 getRootToChildMatrix() const;
    glm::mat4 getChildToRootMatrix() const;
    glm::mat4 getRootToParentMatrix() const;
    glm::mat4 getParentToRootMatrix() const;

    // Attaches to parent (null detaches), moving the subtree between collections as needed.
    // A parent that is this view or one of its descendants is refused.
    void setParent(std::shared_ptr<View> parent);
    bool hasAncestor(const std::shared_ptr<View>& v) const;
    // Sets the flag on this view and every descendant.
    void setIsVisible(bool visible);

    // The collection's mouse positions in window points, (0, 0) outside any collection.
    glm::vec2 getMouseLoc() const;
    glm::vec2 getMouseDownLoc() const;
    glm::vec2 getMouseMoved() const;

    Rectf snapToPixel(const Rectf& r) const { return velmor::snapToPixel(r); }

    // The bounds as an OpenGL scissor box in window pixels, for the current window.
    glm::ivec2 getScissorLowerLeftForBounds() const;
    glm::ivec2 getScissorSizeForBounds() const;
    // The same for a given content scale and window height in points.
    glm::ivec2 getScissorLowerLeftForBounds(float contentScale, float windowHeight) const;
    glm::ivec2 getScissorSizeForBounds(float contentScale) const;
};

} // namespace velmor
