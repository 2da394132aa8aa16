#pragma once

#include "ui/View.h"

#include <memory>
#include <vector>

namespace velmor {

class BufferView;
class SampleView;
class SliderView;
namespace gl {
class Texture2d;
}

// The buffer-and-dyes panel beside a lane's sample view: the sample's buffer (a buffer editor)
// and the amounts of its four loading dyes (one block slider each), under the heading
// "Buffer + Dyes". Every dye edit is written into the shared sample and handed to the gel view.
class SampleSettingsView : public View {
public:
    // Held weakly: the sample view holds the panel, and a panel left open must not keep its
    // sample view (and through it the gel view) alive. The sample is looked up at every call.
    std::weak_ptr<SampleView> mSampleView;
    std::shared_ptr<BufferView> mBufferView;
    Rectf mBraceRect;
    std::shared_ptr<gl::Texture2d> mBrace;
    int mContentScale = 1;
    std::shared_ptr<gl::Texture2d> mDyesHeading;
    Rectf mDyesHeadingRect;
    std::shared_ptr<gl::Texture2d> mHeading;
    Rectf mHeadingRect;
    // Dye 0 to 3, top to bottom; children before the buffer editor.
    std::vector<std::shared_ptr<SliderView>> mSliders;

    // Builds the panel for its sample view; once, right after make_shared.
    void setup(std::shared_ptr<SampleView> owner);
    void makeSliders();
    // Places the brace, the dye sliders and the texts.
    void layout();
    void setBounds(Rectf bounds) override;
    void draw() override;
    // Tells the gel view the owner's sample changed.
    void modelDidChange();
    // Leaves the collection with its children; a closed panel is not reused.
    void close();
};

} // namespace velmor
