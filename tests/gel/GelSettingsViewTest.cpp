/*
 * Drives the gel view's settings panel through the fixture's view collection with real mouse
 * events. The settings button toggles a fresh GelSettingsView, listed at top level just after the
 * gel view. The panel tracks the gel view's frame, and its sliders and buffer editor write into
 * whichever gel the view holds. Window points are computed by hand from the gel view's origin
 * (208, 124) and the panel's origin (628, 124). Tear-down restores gConfig.mTimelineUnderGel and
 * GelSim::gTuning, since tests change both globals.
 */
#include "GelViewTestUtil.h"

#include "gel/GelRender.h"
#include "gel/GelSettingsView.h"
#include "model/Config.h"
#include "model/GelSimTuning.h"
#include "platform/gfx/Texture.h"
#include "sample/BufferView.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/ButtonView.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include "tests/gel/GelRenderAccess.h"

using velmor::test::GelRenderAccess;

namespace velmor {
namespace {

using test::at;
using test::dnaSample;

// The panel stands at (628, 124) of the window beside the start-up gel.
class GelSettingsViewTest : public test::GelViewFixture {
protected:
    // The saved globals go back before the base tear-down, so the next test starts from the values
    // captured at construction.
    void TearDown() override {
        gConfig.mTimelineUnderGel = mSavedTimelineUnderGel;
        GelSim::gTuning = mSavedTuning;
        test::GelViewFixture::TearDown();
    }

    glm::ivec2 settingsButton() const {
        // The button frame is in gel view space; adding the gel view's window origin gives window
        // points. The origin agrees with the panel's 628: 208 + 390 wide + a 30-point gap, the
        // same gap PanelFollowsTheGelView shows with 490 + 30 = 520.
        const glm::vec2 c = mView->mSettingsButton->mFrame.getCenter() + glm::vec2(208, 124);
        return {int(c.x), int(c.y)};
    }
    // A press and release at one point is a click. The button toggles, so two calls open and then
    // close the panel.
    void clickSettingsButton() {
        const glm::ivec2 p = settingsButton();
        mCollection.mouseDown(at(p.x, p.y));
        mCollection.mouseUp(at(p.x, p.y));
    }
    // Returns whatever panel the click left in place, which is null if the click closed one.
    std::shared_ptr<GelSettingsView> open() {
        clickSettingsButton();
        return mView->mSettingsView;
    }
    // A slider-space point of a panel slider in window points.
    static glm::ivec2 window(const SliderView& v, glm::vec2 p) {
        // Goes from slider space through the slider's frame origin minus its bounds origin, then
        // adds the panel's window origin. Rounding to the nearest whole point keeps the drag on
        // the intended x.
        const glm::vec2 w = p + v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft() + glm::vec2(628, 124);
        return {int(std::round(w.x)), int(std::round(w.y))};
    }
    // Presses a slider's bar at slider-space x and drags along it to every x in [from, to].
    template <typename F> void sweep(const SliderView& v, int from, int to, F&& check) {
        // The press lands one point inside the low endpoint on the bar's own line, so it grabs the
        // bar, and every drag keeps that y.
        const float y = v.mSlider.mEndpoint[0].y;
        const glm::ivec2 down = window(v, {v.mSlider.mEndpoint[0].x + 1, y});
        mCollection.mouseDown(at(down.x, down.y));
        for (int x = from; x <= to; ++x) {
            const glm::ivec2 p = window(v, {float(x), y});
            mCollection.mouseDrag(at(p.x, p.y));
            check(float(x));
        }
        // check runs after each drag, so it sees the value that drag produced; the release goes
        // back to the press point.
        mCollection.mouseUp(at(down.x, down.y));
    }

    // Captured when the fixture is constructed, before the test body can touch either global.
    bool mSavedTimelineUnderGel = gConfig.mTimelineUnderGel;
    GelSim::Tuning mSavedTuning = GelSim::gTuning;
};

TEST_F(GelSettingsViewTest, SettingsButtonOpensAndClosesThePanel) {
    auto panel = open();
    ASSERT_TRUE(panel);
    // The panel is 303 by 520 and sits at the window origin (628, 124) named in the fixture.
    EXPECT_EQ(panel->mFrame, Rectf(628, 124, 931, 644));
    EXPECT_EQ(panel->mBounds, Rectf(0, 0, 303, 520));
    EXPECT_TRUE(mCollection.isListed(panel));
    // No parent: the panel is listed at the collection's top level, not as a child of the gel
    // view.
    EXPECT_TRUE(panel->mParent.expired());
    // Right above the gel view, before the gel view's own children.
    auto it = std::find(mCollection.mViewList.begin(), mCollection.mViewList.end(), mView);
    ASSERT_NE(it, mCollection.mViewList.end());
    EXPECT_EQ(*std::next(it), panel);
    for (auto& child : panel->mChildren)
        EXPECT_TRUE(mCollection.isListed(child));

    // The test's own strong reference is dropped before closing, so these weak pointers can show
    // that closing frees the panel, its sliders, its buffer editor and the editor's sliders.
    std::weak_ptr<GelSettingsView> weakPanel = panel;
    std::weak_ptr<SliderView> weakSlider = panel->mSliders[0];
    std::weak_ptr<BufferView> weakEditor = panel->mBufferView;
    std::weak_ptr<SliderView> weakEditorSlider = panel->mBufferView->mSliders[0];
    panel.reset();
    clickSettingsButton();
    EXPECT_EQ(mView->mSettingsView, nullptr);
    EXPECT_TRUE(weakPanel.expired());
    EXPECT_TRUE(weakSlider.expired());
    EXPECT_TRUE(weakEditor.expired());
    EXPECT_TRUE(weakEditorSlider.expired());
    EXPECT_EQ(mCollection.mViewList.size(), 2u); // the gel view and its button
}

// Each open builds a new panel; the closed one is freed, not kept for reuse.
TEST_F(GelSettingsViewTest, AFreshPanelEachTime) {
    auto first = open();
    std::weak_ptr<GelSettingsView> weakFirst = first;
    first.reset();
    clickSettingsButton();
    auto second = open();
    ASSERT_TRUE(second);
    EXPECT_TRUE(weakFirst.expired());
    EXPECT_TRUE(mCollection.isListed(second));
}

TEST_F(GelSettingsViewTest, OpeningDeselectsAndSelectingALaneCloses) {
    auto s = dnaSample({500});
    mView->setSample(2, s);
    mView->selectMicrotube(2);
    *mView->mSelection = SampleFragRef(s, 0);
    // Opening clears both the tube selection and the fragment selection that were set just above.
    auto panel = open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
    EXPECT_EQ(mView->mSelection->mSample, nullptr);
    EXPECT_EQ(mView->mSelection->mFrag, -1);

    // Selecting a tube while the panel is open closes it and unlists its children as well.
    mView->selectMicrotube(2);
    EXPECT_EQ(mView->mSettingsView, nullptr);
    EXPECT_FALSE(mCollection.isListed(panel));
    for (auto& child : panel->mChildren)
        EXPECT_FALSE(mCollection.isListed(child));
}

TEST_F(GelSettingsViewTest, PanelFollowsTheGelView) {
    auto panel = open();
    // Worked example: the gel view's right edge at 490 plus the 30-point gap puts the panel at x
    // 520, with the same top and bottom and the same 303 width.
    mView->setFrame(Rectf(100, 200, 490, 720));
    EXPECT_EQ(panel->mFrame, Rectf(520, 200, 823, 720));
}

TEST_F(GelSettingsViewTest, ReleasingTheGelViewWithThePanelOpen) {
    auto panel = open();
    std::weak_ptr<GelView> weakView = mView;
    std::weak_ptr<Gel> weakGel = mGel;
    mCollection.removeView(mView);
    mView.reset();
    // With both test references gone, only the panel's buffer editor can still be holding the gel.
    mGel.reset();
    EXPECT_TRUE(weakView.expired());
    // Still listed, its sliders reaching no gel view: edits go nowhere and ticks keep the values.
    auto& lanes = panel->mSliders[0]->mSlider;
    const float shown = lanes.mValue;
    // The drag goes to the slider alone. With no gel view to read back from, the tick leaves it at
    // 1 instead of putting back the shown value.
    lanes.setNormalizedValue(1.f);
    mCollection.tick(0.1f);
    EXPECT_EQ(lanes.mValue, 1.f);
    EXPECT_NE(shown, 1.f);
    // The buffer editor still edits the gel it is bound to; closed and dropped, the gel goes too.
    panel->close();
    EXPECT_FALSE(mCollection.isListed(panel));
    panel.reset();
    EXPECT_TRUE(weakGel.expired());
}

// One expected panel layout per setting of gConfig.mTimelineUnderGel.
struct SliderSetCase {
    bool timelineUnderGel;
    std::vector<std::string> texts; // mapped-value text at the low end, "" for none
};

class GelSettingsSliders : public GelSettingsViewTest, public ::testing::WithParamInterface<SliderSetCase> {};

// Checks, for every slider in order, its child position, its low-end text, its place in the
// column, its icon pick area and both icons. The buffer editor is then checked as the last child.
TEST_P(GelSettingsSliders, OrderPlacesAndTexts) {
    gConfig.mTimelineUnderGel = GetParam().timelineUnderGel;
    auto panel = open();
    const auto& texts = GetParam().texts;
    ASSERT_EQ(panel->mSliders.size(), texts.size());
    // The children are the sliders in order, followed by the buffer editor.
    ASSERT_EQ(panel->mChildren.size(), texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        const SliderView& v = *panel->mSliders[i];
        EXPECT_EQ(panel->mChildren[i], panel->mSliders[i]);
        const Slider& s = v.mSlider;
        EXPECT_EQ(s.mMappedValueToString ? s.mMappedValueToString(s.mValueMappedLo) : "", texts[i]) << i;
        // The sliders stand in one column 56 points apart, starting at (84, 246). For example,
        // slider 2 sits at (84, 358).
        EXPECT_EQ(v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft(), glm::vec2(84, 246 + 56.f * float(i)))
            << i;
        EXPECT_EQ(s.mIconPickRect[1].x2, 217.f) << i;
        EXPECT_TRUE(s.mIcon[0] && s.mIcon[1]) << i;
    }
    EXPECT_EQ(panel->mChildren.back(), panel->mBufferView);
    EXPECT_EQ(panel->mBufferView->mFrame, Rectf(61, 15, 364, 195));
    EXPECT_EQ(panel->mBufferView->mBounds, Rectf(0, 0, 303, 180));
    EXPECT_EQ(panel->mBufferView->mGel, mGel);
}

// With the timeline away from the gel, a clock slider reading 0:00 joins as the second slider and
// pushes the rest down one, so voltage moves from index 2 to index 3.
INSTANTIATE_TEST_SUITE_P(Config, GelSettingsSliders,
                         ::testing::Values(SliderSetCase{true, {"7", "", "-300 V", ""}},
                                           SliderSetCase{false, {"7", "0:00", "", "-300 V", ""}}));

// Turning the timeline off makes index 1 the clock slider.
TEST_F(GelSettingsViewTest, ClockInThePanelMovesTheTime) {
    gConfig.mTimelineUnderGel = false;
    auto panel = open();
    // A normalized value of 0.25 on the clock lands in the gel's time unchanged.
    panel->mSliders[1]->mSlider.setNormalizedValue(0.25f);
    EXPECT_EQ(mGel->mTime, 0.25f);
}

// Lanes 7 to 19 get samples while 20 lanes exist, then the gel drops back to 7. Raising the count
// must recompute bands for those hidden lanes too.
TEST_F(GelSettingsViewTest, LanesAreWholeCountsAndTwentyRecomputesEveryLane) {
    mGel->setNumLanes(20);
    for (int lane = 0; lane < 20; ++lane)
        mGel->setSample(dnaSample({1000}), lane);
    mGel->setNumLanes(7);
    auto panel = open();
    const SliderView& lanes = *panel->mSliders[0];
    std::set<int> seen;
    // The sweep runs from -10 to 230, past both ends of the bar, so both clamped ends are reached.
    sweep(lanes, -10, 230, [&](float) {
        EXPECT_GE(mGel->mNumLanes, 7);
        EXPECT_LE(mGel->mNumLanes, 20);
        EXPECT_EQ(lanes.mSlider.getMappedValue(), float(mGel->mNumLanes));
        seen.insert(mGel->mNumLanes);
    });
    // The counts 7 through 20 inclusive are 14 values, so every whole count was seen on the way.
    EXPECT_EQ(seen.size(), 14u);
    ASSERT_EQ(mGel->mNumLanes, 20);
    EXPECT_EQ(lanes.mSlider.mMappedValueToString(lanes.mSlider.getMappedValue()), "20");

    // Every lane has its band, and the next drawn frame hands them all to the renderer.
    GelRenderAccess::bands(*mView->mGelRender).clear();
    // Sends the current value of 20 to the gel again, so the bands are rebuilt from it.
    lanes.mSlider.pushValueToSetter();
    std::set<int> lanesWithBands;
    for (const Band& b : mGel->mBands)
        lanesWithBands.insert(b.mLane);
    EXPECT_EQ(lanesWithBands.size(), 20u);
    // The bands in the renderer were cleared above, so this check shows that updateGelImage hands
    // the whole list over again.
    mView->updateGelImage();
    EXPECT_EQ(mView->mGelRender->getBands().size(), mGel->mBands.size());
}

// Sweeps the voltage bar from end to end. Every step must give whole volts, and within 4 points of
// the 70 V and 0 V notches the value must snap onto the notch.
TEST_F(GelSettingsViewTest, VoltageSnapsToItsNotchesAndStepsInWholeVolts) {
    auto panel = open();
    const SliderView& voltage = *panel->mSliders[2];
    const Slider& s = voltage.mSlider;
    const float x0 = s.mEndpoint[0].x, x1 = s.mEndpoint[1].x;
    // The voltage runs linearly from -300 at x0 to 300 at x1. For example, 0 V lies halfway along,
    // and 70 V lies 370/600 of the way.
    auto xOf = [&](float volts) { return x0 + (volts + 300.f) / 600.f * (x1 - x0); };
    int snapped70 = 0, snapped0 = 0;
    sweep(voltage, int(x0), int(x1), [&](float x) {
        const float v = mGel->mVoltage;
        EXPECT_EQ(v, std::round(v)) << "x " << x;
        // Each notch catches a closed window 8 points wide. Outside both windows no x may give
        // exactly 70 V.
        if (std::fabs(x - xOf(70)) <= 4.f) {
            EXPECT_EQ(v, 70.f) << "x " << x;
            ++snapped70;
        } else if (std::fabs(x - xOf(0)) <= 4.f) {
            EXPECT_EQ(v, 0.f) << "x " << x;
            ++snapped0;
        } else {
            EXPECT_NE(v, 70.f) << "x " << x;
        }
    });
    // An 8-point closed window holds 8 or 9 whole x values, so these counts show the sweep went
    // through each window.
    EXPECT_GE(snapped70, 8);
    EXPECT_GE(snapped0, 8);
    // The sweep ends at x1, the high end, which is 300 V.
    EXPECT_EQ(mGel->mVoltage, 300.f);
    EXPECT_EQ(s.mMappedValueToString(70.f), "70 V");
}

TEST_F(GelSettingsViewTest, GelRotateCannotBeMoved) {
    auto panel = open();
    const SliderView& rotate = *panel->mSliders[3];
    // The rotate slider is disabled. It has notches at both ends and the middle, and it stays at
    // the middle one.
    EXPECT_FALSE(rotate.mSlider.mIsEnabled);
    EXPECT_EQ(rotate.mSlider.mNotches, (std::vector<float>{0.f, 0.5f, 1.f}));
    // The gel is copied before any input, so the checks below can show that no gel setting moved.
    const Gel before = *mGel;
    sweep(rotate, 0, 217, [&](float) { EXPECT_EQ(rotate.mSlider.mValue, 0.5f); });
    // Clicks the centre of the slider's second icon as well. The tick afterwards lets any pending
    // update run before the value is read.
    const glm::ivec2 icon = window(rotate, rotate.mSlider.mIconRect[1].getCenter());
    mCollection.mouseDown(at(icon.x, icon.y));
    mCollection.mouseUp(at(icon.x, icon.y));
    mCollection.tick(0.1f);
    EXPECT_EQ(rotate.mSlider.mValue, 0.5f);
    EXPECT_EQ(mGel->mVoltage, before.mVoltage);
    EXPECT_EQ(mGel->mNumLanes, before.mNumLanes);
    EXPECT_EQ(mGel->mWellDamage, before.mWellDamage);
}

TEST_F(GelSettingsViewTest, WellDamageReachesTheGel) {
    auto panel = open();
    // Under the default config, index 1 is well damage, and setting it writes straight into the
    // gel.
    panel->mSliders[1]->mSlider.setNormalizedValue(0.75f);
    EXPECT_EQ(mGel->mWellDamage, 0.75f);
    // The other way round: a change made in the gel reaches the slider on the next tick.
    mGel->setWellDamage(0.25f);
    mCollection.tick(0.1f);
    EXPECT_EQ(panel->mSliders[1]->mSlider.mValue, 0.25f);
}

// Slider ranges are read from GelSim::gTuning when the panel is built. An open panel keeps the old
// maximum of 20; only a panel made after the change shows 12.
TEST_F(GelSettingsViewTest, RangesAreCopiedWhenThePanelIsMade) {
    auto first = open();
    GelSim::gTuning.mSliderNumLanesMax = 12;
    EXPECT_EQ(first->mSliders[0]->mSlider.mValueMappedHi, 20.f);
    clickSettingsButton();
    auto second = open();
    EXPECT_EQ(second->mSliders[0]->mSlider.mValueMappedHi, 12.f);
}

TEST_F(GelSettingsViewTest, AGelOpenedWhileOpenIsTheOneEdited) {
    auto panel = open();
    auto other = test::defaultGel();
    other->setBuffer(kBufferPresets[kBufferPresetTAE]);
    auto old = mGel;
    // Swapping the gel keeps the same panel open and rebinds its buffer editor to the new gel,
    // which shows the new gel's TAE preset.
    mView->setGel(other);
    ASSERT_EQ(mView->mSettingsView, panel);
    EXPECT_EQ(panel->mBufferView->mGel, other);
    EXPECT_EQ(panel->mBufferView->mSelectedPreset, kBufferPresetTAE);

    // The voltage slider now drives the new gel alone.
    panel->mSliders[2]->mSlider.setNormalizedValue(1.f);
    EXPECT_EQ(other->mVoltage, 300.f);
    EXPECT_NE(old->mVoltage, 300.f);

    // "H2O" through the real chain: panel (628, 124), editor (61, 15), strip x from 66.5.
    mCollection.mouseDown(at(628 + 61 + 80, 124 + 15 + 10));
    mCollection.mouseUp(at(628 + 61 + 80, 124 + 15 + 10));
    EXPECT_EQ(other->mBuffer, kBufferPresets[kBufferPresetH2O]);
    // The old gel keeps its TBE buffer.
    EXPECT_EQ(old->mBuffer, kBufferPresets[kBufferPresetTBE]);
    mView->updateGelImage();
    // With the H2O buffer in the gel, the renderer's global warp turns on mH2ODistort.
    EXPECT_TRUE(mView->mGelRender->getGlobalWarp().mH2ODistort);
}

TEST_F(GelSettingsViewTest, DrawsBraceSeparatorAndHeading) {
    auto panel = open();
    ASSERT_TRUE(panel->mBrace);
    ASSERT_TRUE(panel->mHeading);
    // The brace fills the panel's left 44 points, from y 28 to y 493.
    EXPECT_EQ(panel->mBraceRect, Rectf(0, 28, 44, 493));
    EXPECT_EQ(panel->mHeadingRect, kLayout.layoutHeadingText(panel->mHeading, {76, -25}, 1));
    // The heading sits above the panel's top edge, so its bottom edge is negative.
    EXPECT_LT(panel->mHeadingRect.y2, 0.f);
    mRecorder.reset();
    panel->draw();
    auto lines = mRecorder.recordsOf(gl::PrimitiveKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // draw() issues exactly one line, a separator across the panel from x 66 to the right edge at
    // 303, at y 216.5.
    EXPECT_EQ(lines[0].primitive.points, (std::vector<glm::vec2>{{66, 216.5f}, {303, 216.5f}}));
    EXPECT_EQ(lines[0].color, ColorA(kLayout.mSettingsSeparatorColor, 1));
    auto textures = mRecorder.recordsOf(gl::PrimitiveKind::Texture);
    // The brace texture is drawn first, then the heading, each in the rect checked above.
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].primitive.texture, panel->mBrace);
    EXPECT_EQ(textures[0].primitive.rect, Rectf(0, 28, 44, 493));
    EXPECT_EQ(textures[1].primitive.texture, panel->mHeading);
    EXPECT_EQ(textures[1].primitive.rect, panel->mHeadingRect);
}

} // namespace
} // namespace velmor
