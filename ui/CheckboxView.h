#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace velmor {

namespace gl {
class Texture2d;
}

// A 16 x 16 box with a rendered label, bound to a bool by getter and setter; a release over it
// flips the value. While pressed over it, it previews the flipped value.
class CheckboxView : public View {
public:
    // Without a getter the value reads as false.
    std::function<bool()> mGetter;
    std::function<void(bool)> mSetter;
    Rectf mBoxRect{0, 0, 0, 0};
    Rectf mLabelRect{0, 0, 0, 0};
    std::shared_ptr<gl::Texture2d> mLabel;
    // Pixel scale the label was rendered at.
    int mLabelScale = 1;

    // Renders the label at the window's pixel scale and lays out box and label.
    void setup(const std::string& text);
    // Lays out the box beside an already rendered label (null: no label).
    void setup(std::shared_ptr<gl::Texture2d> label, int pixelScale);

    bool getValue() const { return mGetter ? mGetter() : false; }
    // The value drawn: the getter's, flipped while the press is held over the box.
    bool getShownValue() const;

    void draw() override;
    void mouseDown(MouseEvent event) override;
    void mouseUp(MouseEvent event) override;
};

} // namespace velmor
