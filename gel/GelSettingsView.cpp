#include "gel/GelSettingsView.h"

#include "gel/GelView.h"
#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "platform/core/Numbers.h"
#include "ui/Layout.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmor {

std::string GelSettingsView::timelineText(float value, int maxMinutes) {
    int minutes = saturatingCast<int>(std::round(float(maxMinutes) * value));
    // A negative time or maximum (from an edited tuning file) prints one sign, then m:ss.
    long long magnitude = std::llabs((long long)minutes);
    long long seconds = magnitude % 60;
    std::string text = minutes < 0 ? "-" : "";
    text += std::to_string(magnitude / 60) + ":";
    if (seconds < 10)
        text += "0";
    return text + std::to_string(seconds);
}

Slider GelSettingsView::getTimelineSlider(const std::shared_ptr<GelView>& gelView) {
    Slider s;
    std::weak_ptr<GelView> weakView = gelView;
    s.mSetter = [weakView](float v) {
        std::shared_ptr<GelView> view = weakView.lock();
        if (!view || !view->mGel)
            return;
        view->mGel->setTime(v);
        view->gelDidChange();
    };
    // NaN without a gel: the slider then keeps the value it shows.
    s.mGetter = [weakView]() {
        std::shared_ptr<GelView> view = weakView.lock();
        if (!view || !view->mGel)
            return std::numeric_limits<float>::quiet_NaN();
        return view->mGel->mTime;
    };
    s.mMappedValueToString = [](float v) {
        return timelineText(v, GelSim::kTuning.mSliderTimelineMaxMinutes);
    };
    s.loadIcons(kLayout.sliderIconPath() / "clock-lo.png", kLayout.sliderIconPath() / "clock-hi.png");
    s.pullValueFromGetter();
    return s;
}

} // namespace velmor
