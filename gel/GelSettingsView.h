#pragma once

#include "ui/Slider.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace velmor {

class BufferView;
class GelView;
class SliderView;
namespace gl {
class Texture2d;
}

// The panel headed "Gel" beside the gel view: the gel's buffer (a buffer editor), lane count,
// well damage and voltage, and the timeline when it is not under the gel. Every edit goes through
// a Gel setter and then GelView::gelDidChange. Frame and bounds are set by the gel view.
class GelSettingsView : public View {
public:
    // Held weakly: the gel view holds the panel, and the panel must not keep a released gel view
    // (with its gel and renderer) alive. Edits reach the gel through its mGel at each call.
    std::weak_ptr<GelView> mGelView;
    // Bound to the gel's buffer; a child after the sliders.
    std::shared_ptr<BufferView> mBufferView;
    Rectf mBraceRect;
    std::shared_ptr<gl::Texture2d> mBrace;
    int mContentScale = 1;
    std::shared_ptr<gl::Texture2d> mHeading;
    Rectf mHeadingRect;
    // Top to bottom, each a child.
    std::vector<std::shared_ptr<SliderView>> mSliders;

    // Builds the panel for a gel view; once, right after make_shared.
    void setup(std::shared_ptr<GelView> gelView);
    void makeSliders();
    // Places the brace, the sliders and the heading.
    void layout();
    void setBounds(Rectf bounds) override;
    void draw() override;
    // Leaves the collection with its children; a closed panel is not reused.
    void close();

    // The timeline: a Bar slider over the elapsed part of the run (0..1) of the gel view's current
    // gel, labelled in minutes of "Slider.TimelineMaxMinutes". It refers to the gel view without
    // owning it (the gel view owns the slider's view) and does nothing once the gel view is gone.
    static Slider getTimelineSlider(const std::shared_ptr<GelView>& gelView);

    // The timeline's label for a part of the run: "m:ss" of value * maxMinutes minutes, with a
    // leading "-" when negative.
    static std::string timelineText(float value, int maxMinutes);

private:
    void addSlider(const Slider& slider);
    void addSliderWithIcons(Slider slider, const std::string& name);
};

} // namespace velmor
