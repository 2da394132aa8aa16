/*
 * Adds the timeline slider as a child of the gel view, in a single row directly under the gel,
 * when the configuration places it there.
 */
#include "gel/GelTimeline.h"

#include "gel/GelSettingsView.h"
#include "gel/GelView.h"
#include "model/Config.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"

namespace velmor {

std::shared_ptr<SliderView> addTimelineUnderGel(const std::shared_ptr<GelView>& gelView) {
    if (!gelView || !kConfig.mTimelineUnderGel)
        return nullptr;
    float gelWidth = gelView->mBounds.getWidth();
    float gelHeight = gelView->mBounds.getHeight();
    float margin = kLayout.mMargin;
    // Without the settings button beside the gel, the row leaves room for it on the right.
    float width = kLayout.mSettingsButtonBesideGel ? gelWidth - 2.f * margin
                                                   : gelWidth - kLayout.mSliderIconSize.x - 3.f * margin;

    auto view = std::make_shared<SliderView>(GelSettingsView::getTimelineSlider(gelView));
    // The row step is 0 because the row holds one slider. The row's top sits one margin below the
    // gel's height in the gel view's own coordinates: a 400-point gel with a 10-point margin and
    // the button beside gets a 380-point-wide row at y 410 when the gel is 400 tall.
    SliderView::layoutSlidersInWidth({view}, glm::vec2(margin, gelHeight + margin), 0.f, width,
                                     kLayout.mSliderIconGap, kLayout.mSliderIconSize);
    view->setParent(gelView);
    return view;
}

} // namespace velmor
