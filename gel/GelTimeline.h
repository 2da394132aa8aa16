#pragma once

#include <memory>

namespace velmor {

class GelView;
class SliderView;

// The timeline under the gel at start-up: when the configuration places it there, a SliderView
// of the timeline slider becomes a child of the gel view, laid out across the gel's width and
// placed one margin below the gel. Returns that view, or null when the timeline is not under the
// gel (the gel settings panel then shows it).
std::shared_ptr<SliderView> addTimelineUnderGel(const std::shared_ptr<GelView>& gelView);

} // namespace velmor
