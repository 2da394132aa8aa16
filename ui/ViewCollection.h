#pragma once

#include "platform/core/Events.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <list>
#include <memory>

namespace velmor {

// The application's single list of live views in z order (front = bottom, back = top). Picks,
// keeps the press capture, rollover and keyboard focus with their flags, and ticks, draws and
// resizes every view. Key events are forwarded by the application, not routed here.
class ViewCollection {
public:
    using PickFilter = std::function<bool(const std::shared_ptr<View>&, glm::vec2)>;

    // Window points of the last press, of the last move or drag, and that last movement.
    glm::vec2 mMouseDownLoc{0, 0};
    glm::vec2 mMouseLoc{0, 0};
    glm::vec2 mMouseMoved{0, 0};
    std::shared_ptr<View> mMouseDownView;
    // Presses so far: tells one press (and the drags and release that follow) from the next.
    uint64_t mPressCount = 0;
    std::shared_ptr<View> mRolloverView;
    std::shared_ptr<View> mKeyboardFocusView;
    std::list<std::shared_ptr<View>> mViewList;

    // Adds a view and its subtree on top; a view already listed is not listed again.
    void addView(std::shared_ptr<View> v);
    // Removes a view and its subtree, dismantling the subtree; false when v is not listed.
    bool removeView(std::shared_ptr<View> v);
    // Moves a listed view and its subtree to the top; unlisted views are left alone.
    void moveViewToTop(std::shared_ptr<View> v);
    // Moves a listed view and its subtree directly above other (to the bottom when other is not
    // listed); nothing when v is unlisted or is other.
    void moveViewAbove(std::shared_ptr<View> v, std::shared_ptr<View> other);
    bool isListed(const std::shared_ptr<View>& v) const;

    // The top-most visible view hit at a window point; the filter, when given, replaces pick.
    std::shared_ptr<View> pickView(glm::vec2 p, const PickFilter& filter = {}) const;
    void setKeyboardFocusView(std::shared_ptr<View> v);

    void mouseDown(MouseEvent event);
    void mouseUp(MouseEvent event);
    void mouseMove(MouseEvent event);
    void mouseDrag(MouseEvent event);
    void updateRollover(glm::vec2 p);

    void tick(float dt);
    void draw();
    void resize();

private:
    std::list<std::shared_ptr<View>>::iterator find(const std::shared_ptr<View>& v);
    void noteMovement(glm::vec2 p);
};

} // namespace velmor
