#pragma once

#include "ui/View.h"

#include <memory>

namespace velmor {

namespace gl {
class Texture2d;
}

// A dropped picture floating over the views listed before it: dragged to move, resized by the
// handle at its bottom-right corner with its aspect kept, removed by Backspace or Delete or by
// being released wholly outside the window. A root view: its frame is in window points and its
// bounds stay the texture's size, so the frame scales the picture.
class ImageView : public View {
public:
    enum DragMode { kMove = 0, kResize = 1 };

    static constexpr float kHandleSize = 16;
    static constexpr float kMinRequestedSize = 32;
    static constexpr float kSnapDistance = 4;

    Rectf mFrameAtMouseDown;
    std::shared_ptr<gl::Texture2d> mImage;
    int mDragMode = kMove;

    // Frame and bounds start at the texture's size: one point per texture pixel.
    explicit ImageView(std::shared_ptr<gl::Texture2d> image);

    // The grab handle in the parent's space.
    Rectf getHandleRect() const;
    // The frame a resize drag gives for the drag's offset d (parent space) from the press.
    Rectf calcResizedFrame(glm::vec2 d) const;

    void draw() override;
    void drawFrame() override;
    void mouseDown(MouseEvent event) override;
    void mouseUp(MouseEvent event) override;
    void mouseDrag(MouseEvent event) override;
    void keyDown(KeyEvent event) override;

private:
    void removeSelf();
};

} // namespace velmor
