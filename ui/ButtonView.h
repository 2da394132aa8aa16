#pragma once

#include "platform/core/Color.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace velmor {

namespace gl {
class Texture2d;
}

// The tint of a disabled button.
inline constexpr ColorA kDisableColor(0.5f, 0.5f, 0.5f, 0.5f);

// A picture (interface image or rendered label) with an optional filled background, tinted by
// state; calls its click function when a press on it is released over it.
class ButtonView : public View {
public:
    enum class State { Normal, Rollover, Pressed, Disabled };

    std::function<void()> mClickFunction;
    // Drawn disabled while it returns false; always enabled when empty. Clicks still go through.
    std::function<bool()> mEnabledFunction;
    // Called with the button on every resize, to re-place it.
    std::function<void(ButtonView&)> mLayoutFunction;
    // Alpha <= 0: no fill.
    ColorA mFillColor{0, 0, 0, 0};
    // <= 0: square corners.
    float mCornerRadius = 0;
    std::shared_ptr<gl::Texture2d> mImage;

    // Size is the texture's pixel size / pixelScale (or the layout's default size without one);
    // frame = bounds at the origin.
    void setup(std::shared_ptr<gl::Texture2d> image, int pixelScale);
    // A text label rendered with the interface font at pixelScale.
    void setup(const std::string& label, int pixelScale);

    // Disabled, pressed (holding the press with the pointer over it), rollover or normal.
    State getState() const;
    void drawFill() const;

    void draw() override;
    void mouseUp(MouseEvent event) override;
    void resize() override;
};

} // namespace velmor
