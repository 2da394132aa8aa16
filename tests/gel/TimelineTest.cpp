/*
 * Checks the run's timeline in three parts: the text that turns a fraction of the run into hours
 * and minutes, the slider that GelSettingsView builds over a gel view, and the slider view placed
 * under the gel. The slider reads and writes the time of whatever gel the view holds at each call,
 * and it keeps no shared ownership of the view. Setting the time moves the bands between their
 * wells (time 0) and their end positions (time 1). Tests that change gLayout, gConfig or the
 * global tuning set them back before asserting, since later tests share them.
 */
#include "gel/GelRender.h"
#include "gel/GelSettingsView.h"
#include "gel/GelTimeline.h"
#include "gel/GelView.h"
#include "model/Config.h"
#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include "tests/gel/GelRenderAccess.h"

using velmor::test::GelRenderAccess;

namespace velmor {
namespace {

// The value times maxMinutes gives minutes, printed as hours and two-digit minutes rounded to the
// nearest minute: 0.5 of 180 is 90 minutes, "1:30", and 0.999 of 180 is 179.82, which rounds up to
// "3:00".
TEST(TimelineText, MinutesOfTheRun) {
    struct Case {
        float value;
        int maxMinutes;
        const char* text;
    };
    const Case cases[] = {
        {0, 180, "0:00"},
        {1.f / 180, 180, "0:01"},
        {59.f / 180, 180, "0:59"},
        {61.f / 180, 180, "1:01"},
        {0.5f, 180, "1:30"},
        {1, 180, "3:00"},
        {1, 90, "1:30"},
        {0.999f, 180, "3:00"},
        {1.25f, 180, "3:45"},
        // A negative time or maximum from a file: one sign, then the minutes as usual.
        {-61.f / 180, 180, "-1:01"},
        {0.5f, -180, "-1:30"},
        {-1.f / 180, 180, "-0:01"},
        // Values no slider reaches stay printable.
        {std::numeric_limits<float>::quiet_NaN(), 180, "0:00"},
        {1, INT_MAX, "35791394:07"},
        {-1, INT_MAX, "-35791394:08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GelSettingsView::timelineText(c.value, c.maxMinutes), c.text)
            << c.value << " of " << c.maxMinutes;
}

// A gel view on the start-up gel with the ladder in lanes 0 and 3, a root of a collection at the
// start-up place (208, 124); drawing is recorded.
class Timeline : public ::testing::Test {
protected:
    // The gel is laid out (390 x 520, 7 lanes) and holds its two ladders before the view takes it,
    // and the frame's size matches that layout.
    void SetUp() override {
        setAssetDirectories({boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets"});
        mGel->setLayout(390, 520, 7, 20);
        mGel->setSample(ladder(), 0);
        mGel->setSample(ladder(), 3);
        mView->setup(mGel);
        mViews.addView(mView);
        mView->setFrame(Rectf(208, 124, 598, 644));
    }
    // Asset directories are global, so each test resets them.
    void TearDown() override { resetAssetDirectories(); }

    static std::shared_ptr<Sample> ladder() {
        return std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
    }

    // Every band lies exactly on the well of its lane.
    void expectBandsOnTheirWells() const {
        // Fails first on an empty gel, so the loop cannot pass with nothing to check.
        ASSERT_FALSE(mGel->mBands.empty());
        for (const Band& b : mGel->mBands) {
            // At time 0, both the band's drawn rectangle and its recorded well rectangle equal the
            // lane's well bounds.
            EXPECT_EQ(b.mRect, mGel->getWellBounds(b.mLane))
                << "lane " << b.mLane << ", fragment " << b.mFragment;
            EXPECT_EQ(b.mWellRect, mGel->getWellBounds(b.mLane));
        }
    }

    // Declared before mBackend, which is built from it; members are constructed in this order.
    gl::RecordingBackend mRecorder;
    gl::ScopedBackend mBackend{mRecorder};
    ViewCollection mViews;
    std::shared_ptr<Gel> mGel = std::make_shared<Gel>();
    std::shared_ptr<GelView> mView = std::make_shared<GelView>();
};

TEST_F(Timeline, APlainBarOverTheRunStartingAtItsEnd) {
    Slider s = GelSettingsView::getTimelineSlider(mView);
    EXPECT_EQ(s.mStyle, Slider::Bar);
    EXPECT_EQ(s.mValueMappedLo, 0.f);
    EXPECT_EQ(s.mValueMappedHi, 1.f);
    EXPECT_EQ(s.mValueQuantize, 0.f);
    EXPECT_TRUE(s.mNotches.empty());
    EXPECT_TRUE(s.mIsEnabled);
    EXPECT_EQ(s.mValue, 1.f); // a new gel shows the end of its run
    ASSERT_NE(s.mIcon[0], nullptr);
    ASSERT_NE(s.mIcon[1], nullptr);
    EXPECT_EQ(s.mIconSize[0], glm::vec2(24, 24));
    // With the tuning maximum of 180 minutes, 61/180 is 61 minutes, "1:01".
    EXPECT_EQ(s.mMappedValueToString(61.f / 180), "1:01");
}

TEST_F(Timeline, TheLabelFollowsTheTuningsMaximum) {
    Slider s = GelSettingsView::getTimelineSlider(mView);
    // The label reads the global maximum when it is called, not when the slider was built. The
    // maximum is restored to 180 before the check, so later tests see it unchanged.
    GelSim::gTuning.mSliderTimelineMaxMinutes = 90;
    std::string text = s.mMappedValueToString(1);
    GelSim::gTuning.mSliderTimelineMaxMinutes = 180;
    EXPECT_EQ(text, "1:30");
}

TEST_F(Timeline, MovingItToZeroPutsEveryBandOnItsWell) {
    Slider s = GelSettingsView::getTimelineSlider(mView);
    // 0 is the start of the run.
    s.setNormalizedValue(0);
    EXPECT_EQ(mGel->mTime, 0.f);
    expectBandsOnTheirWells();
    // The next draw hands the rewound bands to the renderer.
    ASSERT_NE(mView->mGelRender, nullptr);
    // Comparing rectangles index by index shows the renderer took the rewound bands in the gel's
    // order.
    mView->updateGelImage();
    ASSERT_EQ(mView->mGelRender->getBands().size(), mGel->mBands.size());
    for (size_t i = 0; i < mGel->mBands.size(); ++i)
        EXPECT_EQ(mView->mGelRender->getBands()[i].mRect, mGel->mBands[i].mRect) << i;

    // At the end the bands stand where a gel run to its end has them.
    s.setNormalizedValue(1);
    // A fresh gel with the same layout and ladders is the reference for a run at its end, since a
    // new gel starts at time 1.
    Gel reference;
    reference.setLayout(390, 520, 7, 20);
    reference.setSample(ladder(), 0);
    reference.setSample(ladder(), 3);
    ASSERT_EQ(mGel->mBands.size(), reference.mBands.size());
    for (size_t i = 0; i < reference.mBands.size(); ++i)
        EXPECT_EQ(mGel->mBands[i].mRect, reference.mBands[i].mRect) << i;
    // The first band has left its well: its top lies below the well's bottom.
    EXPECT_GT(mGel->mBands.front().mRect.y1, mGel->getWellBounds(0).y2);
}

TEST_F(Timeline, TheSetterMovesTheBandsAndTheGetterReadsTheTime) {
    Slider s = GelSettingsView::getTimelineSlider(mView);
    // Bands move down as time grows, so halfway through the run the first band's top lies above
    // its end position.
    float endY = mGel->mBands.front().mRect.y1;
    s.setNormalizedValue(0.5f);
    EXPECT_EQ(mGel->mTime, 0.5f);
    EXPECT_LT(mGel->mBands.front().mRect.y1, endY);

    // The time is set on the gel directly and then pulled, which shows the getter reads the gel
    // rather than the slider's last value.
    mGel->setTime(0.3f);
    s.pullValueFromGetter();
    EXPECT_FLOAT_EQ(s.mValue, 0.3f);
}

TEST_F(Timeline, AGelOpenedLaterIsTheOneItMoves) {
    Slider s = GelSettingsView::getTimelineSlider(mView);
    auto opened = std::make_shared<Gel>();
    opened->setLayout(390, 520, 7, 20);
    opened->setTime(0.2f);
    // The slider reaches the gel through the view on each call, so it follows the newly set gel,
    // while the first gel keeps its end time of 1.
    mView->setGel(opened);
    s.pullValueFromGetter();
    EXPECT_FLOAT_EQ(s.mValue, 0.2f);
    s.setNormalizedValue(0.7f);
    EXPECT_EQ(opened->mTime, 0.7f);
    EXPECT_EQ(mGel->mTime, 1.f);
}

TEST_F(Timeline, ItRefersToTheGelViewWithoutOwningIt) {
    // Building and copying the slider leave the view's owner count unchanged, so the slider holds
    // no shared ownership of it.
    long owners = mView.use_count();
    Slider s = GelSettingsView::getTimelineSlider(mView);
    Slider copy = s;
    EXPECT_EQ(mView.use_count(), owners);

    // Once the gel view is gone the slider neither reaches it nor forgets its own value.
    auto other = std::make_shared<GelView>();
    other->setup(mGel);
    Slider orphan = GelSettingsView::getTimelineSlider(other);
    std::weak_ptr<GelView> weak = other;
    other.reset();
    ASSERT_TRUE(weak.expired());
    // The orphaned setter leaves the gel at 0.5, and the getter keeps the slider's own 0.25; 0.25
    // of 180 minutes is 45, "0:45".
    mGel->setTime(0.5f);
    orphan.setNormalizedValue(0.25f);
    EXPECT_EQ(mGel->mTime, 0.5f);
    orphan.pullValueFromGetter();
    EXPECT_EQ(orphan.mValue, 0.25f);
    EXPECT_EQ(orphan.mMappedValueToString(orphan.getMappedValue()), "0:45");
}

TEST_F(Timeline, WithoutAGelItDoesNothing) {
    // For a view with no gel, the setter and getter do nothing, so the slider keeps whatever value
    // was set.
    auto empty = std::make_shared<GelView>();
    Slider s = GelSettingsView::getTimelineSlider(empty);
    EXPECT_EQ(s.mValue, 0.5f); // the default: nothing to read
    s.setNormalizedValue(0.1f);
    s.pullValueFromGetter();
    EXPECT_FLOAT_EQ(s.mValue, 0.1f);
}

TEST_F(Timeline, UnderTheGelAtStartUp) {
    std::shared_ptr<SliderView> timeline = addTimelineUnderGel(mView);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->mParent.lock(), mView);
    EXPECT_TRUE(mViews.isListed(timeline));
    // Laid out in 390 - 26 - 3 x 16 = 316 points with icon boxes of 26 and gaps of 16.
    const Slider& s = timeline->mSlider;
    // The high icon's box ends at 316, so it spans 290..316. Each endpoint sits one gap inside its
    // icon box, 26 + 16 = 42 and 290 - 16 = 274, at half the icon height, 13.
    EXPECT_EQ(s.mIconPickRect[1], Rectf(290, 0, 316, 26));
    EXPECT_EQ(s.mEndpoint[0], glm::vec2(42, 13));
    EXPECT_EQ(s.mEndpoint[1], glm::vec2(274, 13));
    // The view's bounds are the slider's 316 x 26 inset by one point on each side.
    EXPECT_EQ(timeline->mBounds, Rectf(1, 1, 315, 25));
    // Moved by (16, 520 + 16) within the gel view.
    EXPECT_EQ(timeline->mFrame, Rectf(17, 537, 331, 561));
}

TEST_F(Timeline, BesideButtonLayoutUsesTheGelsWidthLessTwoMargins) {
    // With the button beside the gel, the slider takes 390 - 2 x 16 = 358 points, so the high
    // icon's box is 332..358; the flag is reset before asserting.
    gLayout.mSettingsButtonBesideGel = true;
    std::shared_ptr<SliderView> timeline = addTimelineUnderGel(mView);
    gLayout.mSettingsButtonBesideGel = false;
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->mSlider.mIconPickRect[1], Rectf(332, 0, 358, 26));
}

TEST_F(Timeline, NotUnderTheGelWhenTheConfigurationSaysSo) {
    gConfig.mTimelineUnderGel = false;
    std::shared_ptr<SliderView> timeline = addTimelineUnderGel(mView);
    gConfig.mTimelineUnderGel = true;
    EXPECT_EQ(timeline, nullptr);
    for (const auto& child : mView->mChildren)
        EXPECT_EQ(std::dynamic_pointer_cast<SliderView>(child), nullptr);
}

TEST_F(Timeline, ClickingItsStartIconThroughTheCollectionRewindsTheRun) {
    std::shared_ptr<SliderView> timeline = addTimelineUnderGel(mView);
    ASSERT_NE(timeline, nullptr);
    // Slider space (x, y) is window (208 + 16 + x, 124 + 536 + y): the low icon's centre.
    glm::ivec2 icon(224 + 13, 660 + 13);
    // The pointer is moved over the icon before the press, as in a real click.
    mViews.mouseMove(MouseEvent(icon, 0, 0));
    mViews.mouseDown(MouseEvent(icon, kLeftDown, kLeftDown));
    mViews.mouseUp(MouseEvent(icon, kLeftDown, 0));
    EXPECT_EQ(mGel->mTime, 0.f);
    expectBandsOnTheirWells();

    // Each frame the timeline shows the gel's time.
    mGel->setTime(0.4f);
    // A tick pulls the gel's time into the slider.
    mViews.tick(0.1f);
    EXPECT_FLOAT_EQ(timeline->mSlider.mValue, 0.4f);
    // A drag along the bar moves it again.
    glm::ivec2 bar(224 + 274, 660 + 13);
    // Pressing at the high endpoint, 274, and dragging 58 points left ends at 216: (216 - 42) /
    // (274 - 42) = 174 / 232 = 0.75. The pointer's position on the bar sets the time, not an
    // offset from the earlier 0.4.
    mViews.mouseMove(MouseEvent(bar, 0, 0));
    mViews.mouseDown(MouseEvent(bar, kLeftDown, kLeftDown));
    mViews.mouseDrag(MouseEvent(bar - glm::ivec2(58, 0), 0, kLeftDown));
    mViews.mouseUp(MouseEvent(bar - glm::ivec2(58, 0), kLeftDown, 0));
    EXPECT_FLOAT_EQ(mGel->mTime, 0.75f);
}

} // namespace
} // namespace velmor
