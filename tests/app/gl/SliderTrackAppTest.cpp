#include "AppFixture.h"

#include "gel/GelSettingsView.h"
#include "sample/FragmentView.h"
#include "sample/SampleView.h"
#include "ui/Layout.h"
#include "ui/PixelHelpers.h"
#include "ui/SliderView.h"

#include <cmath>

namespace velmor::test {
namespace {

// The window row a Bar slider's track is drawn on, and the part of it the track lights
// (its ends left out).
struct Track {
    int row = 0;
    int x1 = 0, x2 = 0;
};

Track trackOf(const SliderView& view) {
    const glm::mat4 toWindow = view.getChildToRootMatrix();
    const glm::vec2 a = transformPoint(toWindow, view.mSlider.mEndpoint[0] + glm::vec2(0, 0.5f));
    const glm::vec2 b = transformPoint(toWindow, view.mSlider.mEndpoint[1] + glm::vec2(0, 0.5f));
    return {int(std::floor(a.y)), int(std::ceil(a.x)) + 1, int(std::floor(b.x)) - 1};
}

// The pixels of the track's row in the bar's colour: everything but what the handle covers.
int barPixels(const Surface8u& pixels, const Track& t) {
    const Color bar = kLayout.mSliderBarColor;
    int n = 0;
    for (int x = t.x1; x < t.x2; ++x) {
        const ColorA c = testing::AppHarness::pixel(pixels, {x, t.row});
        if (std::abs(c.r - bar.r) + std::abs(c.g - bar.g) + std::abs(c.b - bar.b) < 0.02f)
            ++n;
    }
    return n;
}

class SliderTracks : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mApp = &launch();
        mHarness->runFrames(1);
    }

    // Most of the track shows (the handle hides a part of it).
    void expectTrackShows(const SliderView& view, const char* what) {
        ASSERT_EQ(view.mSlider.mStyle, Slider::Bar) << what;
        const Track t = trackOf(view);
        ASSERT_GT(t.x2 - t.x1, 60) << what;
        const int lit = barPixels(mHarness->readPixels(), t);
        EXPECT_GT(lit, (t.x2 - t.x1) * 2 / 3)
            << what << " on row " << t.row << ": " << lit << " of " << t.x2 - t.x1;
    }

    ClockedApp* mApp = nullptr;
};

// Both tracks lie on row 383 at start-up, one of the rows (63 + 64 k) where the software driver
// with multisampling once lit no line.
TEST_F(SliderTracks, TheGelPanelsLanesSliderAndTheConcentrationSliderShowTheirTracks) {
    GelView& gel = *mApp->mGelView;
    gel.toggleSettingsView();
    mHarness->runFrames(1);
    ASSERT_TRUE(gel.mSettingsView);
    ASSERT_FALSE(gel.mSettingsView->mSliders.empty());
    const SliderView& lanes = *gel.mSettingsView->mSliders.front();
    EXPECT_EQ(trackOf(lanes).row, 383);
    expectTrackShows(lanes, "lanes");

    gel.toggleSettingsView();
    const glm::ivec2 tube(gel.calcMicrotubeRect(0).getCenter() + gel.mFrame.getUpperLeft());
    mHarness->mouseMove(tube);
    mHarness->mouseDown(tube);
    mHarness->mouseUp(tube);
    ASSERT_TRUE(gel.mSampleView);
    gel.mSampleView->selectFragment(0);
    mHarness->runFrames(2);
    ASSERT_TRUE(gel.mSampleView->mFragEditor);
    ASSERT_GE(gel.mSampleView->mFragEditor->mSliders.size(), 2u);
    const SliderView& concentration = *gel.mSampleView->mFragEditor->mSliders[1];
    EXPECT_EQ(trackOf(concentration).row, 383);
    expectTrackShows(concentration, "concentration");
}

// At 1024 x 700 the timeline lies on row 639, another of those rows.
TEST_F(SliderTracks, TheTimelineShowsItsTrackInASmallerWindow) {
    mHarness->resizeWindow({1024, 700});
    mHarness->runFrames(2);
    std::shared_ptr<SliderView> timeline;
    for (const auto& child : mApp->mGelView->mChildren)
        if (auto slider = std::dynamic_pointer_cast<SliderView>(child))
            timeline = slider;
    ASSERT_TRUE(timeline);
    EXPECT_EQ(trackOf(*timeline).row, 639);
    expectTrackShows(*timeline, "timeline");
}

} // namespace
} // namespace velmor::test
