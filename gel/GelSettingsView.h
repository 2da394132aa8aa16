#pragma once

#include "ui/Slider.h"

#include <memory>
#include <string>

namespace velmor {

class GelView;

// The gel settings panel. The panel itself is still to come; for now it offers the timeline
// slider, which the start-up timeline under the gel uses as well.
class GelSettingsView {
public:
    // The timeline: a Bar slider over the elapsed part of the run (0..1) of the gel view's current
    // gel, labelled in minutes of "Slider.TimelineMaxMinutes". It refers to the gel view without
    // owning it (the gel view owns the slider's view) and does nothing once the gel view is gone.
    static Slider getTimelineSlider(const std::shared_ptr<GelView>& gelView);

    // The timeline's label for a part of the run: "m:ss" of value * maxMinutes minutes, with a
    // leading "-" when negative.
    static std::string timelineText(float value, int maxMinutes);
};

} // namespace velmor
