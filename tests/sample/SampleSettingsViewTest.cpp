/*
 * Tests the sample settings panel: four dye sliders, a buffer editor, headings and a brace, set up
 * from a sample view that links a sample and a gel view host. The fixture places the panel as the
 * sample view would, feeds mouse events through a view collection and records drawing through a
 * recording backend. Slider edits write dye masses into the sample and report it to the host, and
 * tick reads the sample back into the sliders. The panel keeps no owning link to the sample view
 * or the host, and a second fixture checks that content scale 2 keeps the layout in points.
 */
#include "sample/SampleSettingsView.h"
#include "model/Dye.h"
#include "model/GelSimTuning.h"
#include "model/Sample.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "sample/BufferView.h"
#include "sample/SampleView.h"
#include "tests/sample/FakeGelViewHost.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::at;

// A panel made for a sample view the way the sample view makes it, standing at (1021, 124) of
// the window, where a lane view at (628, 124) puts it.
class SampleSettingsViewTest : public ::testing::Test {
protected:
    // The owner is filled in before makePanel, since the panel reaches the sample and the host
    // through it.
    void SetUp() override {
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        mOwner->mSample = mSample;
        mOwner->mGelView = mHost;
        mPanel = makePanel();
    }
    // The dye minimum test changes GelSim::gTuning; the copy taken when the fixture was built is
    // written back here.
    void TearDown() override {
        GelSim::gTuning = mSavedTuning;
        resetAssetDirectories();
    }

    // Sets up a panel for mOwner and adds it to the collection at window (1021, 124), 303 × 520. A
    // second call adds another panel to the same collection, over the first.
    std::shared_ptr<SampleSettingsView> makePanel() {
        auto panel = std::make_shared<SampleSettingsView>();
        panel->setup(mOwner);
        mCollection.addView(panel);
        panel->setFrame(Rectf(1021, 124, 1021 + 303, 124 + 520));
        panel->setBounds(Rectf(0, 0, 303, 520));
        return panel;
    }
    // A slider-space point of a panel slider in window points.
    static glm::ivec2 window(const SliderView& v, glm::vec2 p) {
        // Slider space to window space: add the slider's frame origin, subtract its bounds origin,
        // add the panel's window origin, then round to whole points for the mouse event.
        const glm::vec2 w = p + v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft() + glm::vec2(1021, 124);
        return {int(std::round(w.x)), int(std::round(w.y))};
    }
    void click(glm::ivec2 p) {
        mCollection.mouseDown(at(p.x, p.y));
        mCollection.mouseUp(at(p.x, p.y));
    }
    // Counts the sample fragments carrying the dye, so tests see whether an edit appended an entry
    // or reused one.
    int dyeEntries(int dye) const {
        int n = 0;
        for (const auto& f : mSample->mFragments)
            n += f.mDye == dye;
        return n;
    }

    gl::RecordingBackend mRecorder;
    gl::ScopedBackend mBackend{mRecorder};
    ViewCollection mCollection;
    std::shared_ptr<Sample> mSample = std::make_shared<Sample>();
    std::shared_ptr<SampleView> mOwner = std::make_shared<SampleView>();
    std::shared_ptr<test::FakeGelViewHost> mHost = std::make_shared<test::FakeGelViewHost>();
    std::shared_ptr<SampleSettingsView> mPanel;
    // Initialised with the fixture, before SetUp, so it holds the tuning as each test starts.
    GelSim::Tuning mSavedTuning = GelSim::gTuning;
};

// The sliders are the first four children, in dye order and 31 points apart, followed by the
// buffer editor. Each bar is 135 points wide and maps 0 to 125 in whole steps. It is filled with
// its dye colour over a background moved 80% of the way to white, so a green of 0.5 becomes 0.9.
TEST_F(SampleSettingsViewTest, DyeSlidersTopToBottom) {
    ASSERT_EQ(mPanel->mSliders.size(), 4u);
    ASSERT_EQ(mPanel->mChildren.size(), 5u);
    EXPECT_EQ(mPanel->mChildren.back(), mPanel->mBufferView);
    for (int i = 0; i < 4; ++i) {
        const SliderView& v = *mPanel->mSliders[size_t(i)];
        EXPECT_EQ(mPanel->mChildren[size_t(i)], mPanel->mSliders[size_t(i)]);
        const Slider& s = v.mSlider;
        const Rectf bar = s.mBlockRect + v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft();
        EXPECT_EQ(bar, Rectf(139, 336 + 31.f * float(i), 274, 359 + 31.f * float(i))) << i;
        EXPECT_EQ(s.mStyle, Slider::Block);
        EXPECT_EQ(s.mValueMappedLo, 0.f);
        EXPECT_EQ(s.mValueMappedHi, 125.f);
        EXPECT_EQ(s.mValueQuantize, 1.f);
        EXPECT_TRUE(s.mNotches.empty());
        EXPECT_EQ(s.mValue, 0.f);
        EXPECT_EQ(s.mBlockFillColor, ColorA(Dye::kColors[size_t(i)], 1));
        const Color c = Dye::kColors[size_t(i)];
        EXPECT_FLOAT_EQ(s.mBlockBackColor.g, c.g + (1 - c.g) * 0.8f);
        EXPECT_TRUE(s.mIcon[0] && s.mIcon[1]) << i;
    }
    // Names right-aligned 13 points left of the bars: "Xylene cyanol" is wider than "Orange G".
    const Slider& top = mPanel->mSliders[0]->mSlider;
    const Slider& bottom = mPanel->mSliders[3]->mSlider;
    EXPECT_EQ(top.mIconRect[0].x2, -13.f);
    EXPECT_EQ(bottom.mIconRect[0].x2, -13.f);
    EXPECT_GT(top.mIconSize[0].x, bottom.mIconSize[0].x);
    EXPECT_EQ(bottom.mMappedValueToString(12.f), "12 mM");
}

TEST_F(SampleSettingsViewTest, OrangeGAppendsAnEntryAndKeepsItAtZero) {
    const SliderView& orange = *mPanel->mSliders[3];
    // 13 of 135 points is 12.04 ng, stepped to 12.
    click(window(orange, {13, orange.mSlider.mEndpoint[0].y}));
    // The first edit appends one fragment for dye 3 and reports the sample to the host once.
    EXPECT_EQ(dyeEntries(3), 1);
    EXPECT_EQ(mSample->getDye(3), 12.f);
    ASSERT_EQ(mHost->mSampleChanges.size(), 1u);
    EXPECT_EQ(mHost->mSampleChanges[0], mSample);
    EXPECT_EQ(orange.mSlider.mMappedValueToString(orange.mSlider.getMappedValue()), "12 mM");

    // Clicking the name beside the bar sets the dye back to 0; the entry stays, and the change is
    // reported again.
    click(window(orange, orange.mSlider.mIconRect[0].getCenter()));
    EXPECT_EQ(dyeEntries(3), 1);
    EXPECT_EQ(mSample->getDye(3), 0.f);
    EXPECT_EQ(mHost->mSampleChanges.size(), 2u);
    for (int dye = 0; dye < 3; ++dye)
        EXPECT_EQ(dyeEntries(dye), 0);
}

TEST_F(SampleSettingsViewTest, DyeValuesAreWholeAndFollowTheSample) {
    const SliderView& xylene = *mPanel->mSliders[0];
    const float y = xylene.mSlider.mEndpoint[0].y;
    // Dragging from x = -20 to x = 160, past both ends of the 135-point bar, must give only whole
    // masses from 0 to 125, ending at 125.
    mCollection.mouseDown(at(window(xylene, {60, y}).x, window(xylene, {60, y}).y));
    for (int x = -20; x <= 160; ++x) {
        mCollection.mouseDrag(at(window(xylene, {float(x), y}).x, window(xylene, {0, y}).y));
        const float mass = mSample->getDye(0);
        EXPECT_EQ(mass, std::round(mass)) << x;
        EXPECT_GE(mass, 0.f);
        EXPECT_LE(mass, 125.f);
    }
    EXPECT_EQ(mSample->getDye(0), 125.f);
    // Set directly in the sample; tick reads it into the slider as 50 / 125 = 0.4 of the range.
    mSample->setDye(1, 50.f);
    mCollection.tick(0.1f);
    EXPECT_FLOAT_EQ(mPanel->mSliders[1]->mSlider.mValue, 0.4f);
}

TEST_F(SampleSettingsViewTest, BufferEditorEditsTheSample) {
    const BufferView& editor = *mPanel->mBufferView;
    // The editor sits at (73, 65) of the panel, 303 × 180, and starts on the TBE preset.
    EXPECT_EQ(editor.mFrame, Rectf(73, 65, 376, 245));
    EXPECT_EQ(editor.mBounds, Rectf(0, 0, 303, 180));
    EXPECT_EQ(editor.mSample, mSample);
    EXPECT_EQ(editor.mSelectedPreset, kBufferPresetTBE);
    // "1x TAE": the strip's last third, editor x 180, panel (73, 65), window (1021, 124).
    click({1021 + 73 + 180, 124 + 65 + 10});
    EXPECT_EQ(mSample->mBuffer, kBufferPresets[kBufferPresetTAE]);
    // Choosing a preset copies it into the sample and notifies the host once.
    ASSERT_EQ(mHost->mSampleChanges.size(), 1u);
    EXPECT_EQ(mHost->mSampleChanges[0], mSample);
}

TEST_F(SampleSettingsViewTest, WithoutASampleTheSlidersReadZeroAndIgnoreEdits) {
    // The sample still holds 30 of dye 2, but the new panel's owner has no sample, so it shows 0,
    // and its edit leaves both the sample and the host untouched.
    mSample->setDye(2, 30.f);
    mOwner->mSample = nullptr;
    auto panel = makePanel();
    mCollection.tick(0.1f);
    EXPECT_EQ(panel->mSliders[2]->mSlider.mValue, 0.f);
    panel->mSliders[2]->mSlider.setNormalizedValue(1.f);
    EXPECT_EQ(mSample->getDye(2), 30.f);
    EXPECT_TRUE(mHost->mSampleChanges.empty());
}

TEST_F(SampleSettingsViewTest, ReloadedDyeMinimumReachesOnlyLaterPanels) {
    // The minimum is read when a panel is made: the open panel keeps 0, and a later one starts at
    // 10.
    GelSim::gTuning.mSliderDyeMassMin = 10.f;
    EXPECT_EQ(mPanel->mSliders[0]->mSlider.mValueMappedLo, 0.f);
    auto later = makePanel();
    EXPECT_EQ(later->mSliders[0]->mSlider.mValueMappedLo, 10.f);
    EXPECT_EQ(later->mSliders[0]->mSlider.mValueMappedHi, 125.f);
}

TEST_F(SampleSettingsViewTest, LayoutAndDrawing) {
    ASSERT_TRUE(mPanel->mBrace);
    ASSERT_TRUE(mPanel->mDyesHeading);
    ASSERT_TRUE(mPanel->mHeading);
    EXPECT_EQ(mPanel->mBraceRect, Rectf(0, 28, 44, 493));
    EXPECT_EQ(mPanel->mDyesHeadingRect.getUpperLeft().x, 139.f);
    EXPECT_EQ(mPanel->mDyesHeadingRect.y2, 320.f);
    EXPECT_EQ(mPanel->mHeadingRect, kLayout.layoutHeadingText(mPanel->mHeading, {92, -25}, 1));
    // reset drops what setup recorded, so only this draw counts: one separator line at y = 269.5,
    // then three white-tinted textures in the order brace, dyes heading, panel heading.
    mRecorder.reset();
    mPanel->draw();
    auto lines = mRecorder.recordsOf(gl::PrimitiveKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].primitive.points, (std::vector<glm::vec2>{{67, 269.5f}, {304, 269.5f}}));
    EXPECT_EQ(lines[0].color, ColorA(kLayout.mSettingsSeparatorColor, 1));
    auto textures = mRecorder.recordsOf(gl::PrimitiveKind::Texture);
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[0].primitive.rect, mPanel->mBraceRect);
    EXPECT_EQ(textures[1].primitive.rect, mPanel->mDyesHeadingRect);
    EXPECT_EQ(textures[2].primitive.rect, mPanel->mHeadingRect);
    for (const auto& t : textures)
        EXPECT_EQ(t.color, ColorA::white());
}

TEST_F(SampleSettingsViewTest, TheOpenPanelKeepsNeitherSampleViewNorGelView) {
    // Dropping the test's links frees the sample view and the host, so the panel holds no owning
    // link to either.
    std::weak_ptr<SampleView> owner = mOwner;
    std::weak_ptr<test::FakeGelViewHost> host = mHost;
    mOwner.reset();
    mHost.reset();
    EXPECT_TRUE(owner.expired());
    EXPECT_TRUE(host.expired());
    // Edits now reach no sample and tell no one.
    mPanel->mSliders[0]->mSlider.setNormalizedValue(1.f);
    EXPECT_EQ(mSample->getDye(0), 0.f);

    std::weak_ptr<SampleSettingsView> panel = mPanel;
    std::weak_ptr<SliderView> slider = mPanel->mSliders[0];
    std::weak_ptr<BufferView> editor = mPanel->mBufferView;
    // close removes the panel from the collection; once the test's link is dropped, the panel, its
    // sliders and its editor are all freed.
    mPanel->close();
    EXPECT_TRUE(mCollection.mViewList.empty());
    mPanel.reset();
    EXPECT_TRUE(panel.expired());
    EXPECT_TRUE(slider.expired());
    EXPECT_TRUE(editor.expired());
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

// At content scale 2 every text and picture is made at twice the pixels and keeps its size in
// points, so both panels lay out as at scale 1, only sharper.
class PanelContentScale : public SampleSettingsViewTest {
protected:
    // The content scale override is global, so it is cleared before the base teardown.
    void TearDown() override {
        setWindowContentScaleOverride(0);
        SampleSettingsViewTest::TearDown();
    }
};

// Text is measured at each pixel size, so its size in points may differ by a rounded-up pixel.
void expectNear(const Rectf& a, const Rectf& b, const std::string& what) {
    EXPECT_NEAR(a.x1, b.x1, 1.f) << what;
    EXPECT_NEAR(a.y1, b.y1, 1.f) << what;
    EXPECT_NEAR(a.x2, b.x2, 1.f) << what;
    EXPECT_NEAR(a.y2, b.y2, 1.f) << what;
}

// Panels made before and after the override are compared. Pictures have exactly twice the pixels
// and keep their rects; text is about twice as tall, within 2 pixels, and its rects match within a
// point.
TEST_F(PanelContentScale, DoubleScaleKeepsPointSizes) {
    auto plain = makePanel();
    setWindowContentScaleOverride(2);
    auto sharp = makePanel();
    EXPECT_EQ(plain->mContentScale, 1);
    EXPECT_EQ(sharp->mContentScale, 2);
    EXPECT_EQ(sharp->mBufferView->mContentScale, 2);
    EXPECT_EQ(sharp->mBrace->getSize(), plain->mBrace->getSize() * 2);
    EXPECT_EQ(sharp->mBraceRect, plain->mBraceRect);
    EXPECT_NEAR(float(sharp->mHeading->getSize().y), 2.f * float(plain->mHeading->getSize().y), 2.f);
    expectNear(sharp->mHeadingRect, plain->mHeadingRect, "heading");
    expectNear(sharp->mDyesHeadingRect, plain->mDyesHeadingRect, "Dyes");
    expectNear(sharp->mBufferView->mHeadingRect, plain->mBufferView->mHeadingRect, "Buffer");
    for (size_t k = 0; k < 3; ++k)
        expectNear(sharp->mBufferView->mPresetLabelRects[k], plain->mBufferView->mPresetLabelRects[k],
                   "preset");

    // The buffer editor's sliders are added after the dye sliders, so one pairwise loop compares
    // all of them.
    std::vector<std::shared_ptr<SliderView>> plainSliders = plain->mSliders, sharpSliders = sharp->mSliders;
    plainSliders.insert(plainSliders.end(), plain->mBufferView->mSliders.begin(),
                        plain->mBufferView->mSliders.end());
    sharpSliders.insert(sharpSliders.end(), sharp->mBufferView->mSliders.begin(),
                        sharp->mBufferView->mSliders.end());
    for (size_t i = 0; i < plainSliders.size(); ++i) {
        const Slider& a = plainSliders[i]->mSlider;
        const Slider& b = sharpSliders[i]->mSlider;
        ASSERT_TRUE(a.mIcon[0] && b.mIcon[0] && a.mIcon[1] && b.mIcon[1]) << i;
        // The picture: the double-resolution file, at the same place beside the bar.
        EXPECT_EQ(b.mIcon[1]->getSize(), a.mIcon[1]->getSize() * 2) << i;
        EXPECT_EQ(b.mIconRect[1], a.mIconRect[1]) << i;
        // The name: rendered at twice the size, still ending 13 points left of the bar.
        EXPECT_NEAR(float(b.mIcon[0]->getSize().y), 2.f * float(a.mIcon[0]->getSize().y), 2.f) << i;
        EXPECT_EQ(b.mIconRect[0].x2, a.mIconRect[0].x2) << i;
        expectNear(b.mIconRect[0], a.mIconRect[0], "name " + std::to_string(i));
    }
}

} // namespace
} // namespace velmor
