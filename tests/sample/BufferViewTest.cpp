/*
 * Tests the buffer editor in a gel settings panel: a strip of three buffer presets above four
 * sliders, one per buffer component. The fixture puts the editor in a panel inside a
 * ViewCollection and turns editor points into window points, so clicks travel the real hit-testing
 * path. A fake host records which samples and gels were reported changed. The tests cover which
 * preset is selected and which slider notches appear after binding a sample or gel, which preset a
 * press on the strip picks, and writes back with exactly one host notification. They also cover
 * slider editing when enabled by config, value texts, layout and drawing, and release of the
 * editor along with its panel.
 */
#include "sample/BufferView.h"
#include "model/Config.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "tests/sample/FakeGelViewHost.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace velmor {
namespace {

using test::at;

// Three presets, with four components each. The first three components appear to share one slider
// range, since 44.5 maps to notch 0.2225 = 44.5 / 200; the last maps 1 to notch 0.1, which fits a
// maximum of 10.
constexpr Buffer kTBE(44.5f, 44.5f, 0.f, 1.f);
constexpr Buffer kTAE(40.f, 0.f, 20.f, 1.f);
constexpr Buffer kH2O(0.f, 0.f, 0.f, 0.f);

// The editor as the gel settings panel holds it: the panel at (628, 124) of the window, the
// editor at (61, 15) in the panel, so editor point (x, y) is window point (689 + x, 139 + y).
class BufferViewTest : public ::testing::Test {
protected:
    // Panel frame (628, 124) plus editor frame (61, 15) gives the (689, 139) offset that window()
    // adds.
    void SetUp() override {
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        mPanel->setFrame(Rectf(628, 124, 931, 644));
        mPanel->setBounds(Rectf(0, 0, 303, 520));
        mCollection.addView(mPanel);
        makeEditor();
    }
    // Restores the slider flag saved when the fixture was built, so tests that enable it do not
    // affect later tests.
    void TearDown() override {
        gConfig.mEnableBufferSliders = mSavedEnable;
        resetAssetDirectories();
    }

    // Builds a fresh editor; tests call this again after changing the slider flag so the new
    // editor is set up under the new setting.
    void makeEditor() {
        if (mEditor)
            mCollection.removeView(mEditor);
        mEditor = std::make_shared<BufferView>();
        mEditor->setup();
        mEditor->setParent(mPanel);
        mEditor->mGelView = mHost;
        // The editor's frame places it at (61, 15) in the panel, and its bounds start at the
        // origin, so editor points need no further offset.
        mEditor->setFrame(Rectf(61, 15, 61 + 303, 15 + 180));
        mEditor->setBounds(Rectf(0, 0, 303, 180));
    }

    // Truncates toward zero, so fractional editor points fall on the pixel to their left.
    static glm::ivec2 window(float x, float y) { return {int(689 + x), int(139 + y)}; }
    static glm::ivec2 window(glm::vec2 p) { return window(p.x, p.y); }
    // A point of a slider's own space in editor points.
    static glm::vec2 inEditor(const SliderView& v, glm::vec2 p) {
        return p + v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft();
    }
    // A full press and release at one point, given as a vector; press() does the same from
    // separate coordinates.
    void click(glm::vec2 editorPoint) {
        mCollection.mouseDown(at(window(editorPoint).x, window(editorPoint).y));
        mCollection.mouseUp(at(window(editorPoint).x, window(editorPoint).y));
    }
    void press(float x, float y) {
        mCollection.mouseDown(at(window(x, y).x, window(x, y).y));
        mCollection.mouseUp(at(window(x, y).x, window(x, y).y));
    }
    // Notch positions are normalised slider values in 0..1.
    std::vector<float> notchesOf(int i) const { return mEditor->mSliders[size_t(i)]->mSlider.mNotches; }

    gl::RecordingBackend mRecorder;
    gl::ScopedBackend mBackend{mRecorder};
    ViewCollection mCollection;
    std::shared_ptr<View> mPanel = std::make_shared<View>();
    std::shared_ptr<BufferView> mEditor;
    std::shared_ptr<test::FakeGelViewHost> mHost = std::make_shared<test::FakeGelViewHost>();
    // Read when the fixture is constructed, before any test changes the flag.
    bool mSavedEnable = gConfig.mEnableBufferSliders;
};

std::shared_ptr<Sample> sampleWith(const Buffer& b) {
    auto s = std::make_shared<Sample>();
    s->mBuffer = b;
    return s;
}

// A transition from one bound buffer to another, with the preset index and per-slider notches
// expected afterward.
struct PresetCase {
    Buffer before; // bound first
    Buffer buffer; // bound next
    int preset;
    // Each slider has zero or one notch here: the preset value divided by that slider's maximum.
    std::vector<float> notches[4];
};

void PrintTo(const PresetCase& c, std::ostream* os) {
    const auto& v = c.buffer.mValue;
    *os << "(" << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3] << ")";
}

class BufferPresetSync : public BufferViewTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(BufferPresetSync, PresetAndNotchesFollowTheBoundBuffer) {
    const PresetCase& c = GetParam();
    // Binding before first makes each case start from a known preset, which matters when the
    // second buffer matches none.
    mEditor->setSample(sampleWith(c.before));
    mEditor->setSample(sampleWith(c.buffer));
    EXPECT_EQ(mEditor->mSelectedPreset, c.preset);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(notchesOf(i).size(), c.notches[i].size()) << "slider " << i;
        for (size_t n = 0; n < c.notches[i].size(); ++n)
            EXPECT_FLOAT_EQ(notchesOf(i)[n], c.notches[i][n]) << "slider " << i;
    }
}

// Presets are index 0 for kH2O, 1 for kTBE and 2 for kTAE. For example, kTAE gives notches 40 /
// 200 = 0.2, 0, 20 / 200 = 0.1 and 1 / 10 = 0.1.
INSTANTIATE_TEST_SUITE_P(
    Table, BufferPresetSync,
    ::testing::Values(PresetCase{kH2O, kTBE, 1, {{0.2225f}, {0.2225f}, {0.f}, {0.1f}}},
                      // Off every preset: the notches of the last preset matched stay.
                      PresetCase{kTAE, Buffer(44.5f, 44.5f, 0.f, 1.5f), -1, {{0.2f}, {0.f}, {0.1f}, {0.1f}}},
                      PresetCase{kTBE, kH2O, 0, {{0.f}, {0.f}, {0.f}, {0.f}}},
                      PresetCase{kH2O, kTAE, 2, {{0.2f}, {0.f}, {0.1f}, {0.1f}}},
                      // Equality is exact: a hair off .5x TBE is no preset.
                      PresetCase{
                          kTAE, Buffer(44.5f, 44.5f, 0.f, 1.0001f), -1, {{0.2f}, {0.f}, {0.1f}, {0.1f}}}));

// With nothing bound, the editor reads as preset 0 with all sliders at zero.
TEST_F(BufferViewTest, UnboundEditorShowsWaterAndEditsNothing) {
    EXPECT_EQ(mEditor->mSelectedPreset, 0);
    for (auto& s : mEditor->mSliders)
        EXPECT_EQ(s->mSlider.mValue, 0.f);
    // A press in the middle third still moves the highlight to preset 1, but with nothing bound
    // there is nothing to write and no one to notify.
    press(150, 10);
    EXPECT_EQ(mEditor->mSelectedPreset, 1);
    EXPECT_TRUE(mHost->mSampleChanges.empty());
    EXPECT_EQ(mHost->mGelChanges, 0);
}

// One press on the preset strip and the preset it should select.
struct PressCase {
    float x, y; // editor points
    int preset; // -1: the press does nothing
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << "press at (" << c.x << ", " << c.y << ")";
}

class BufferPresetPress : public BufferViewTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(BufferPresetPress, SampleBindingWritesTheSampleAndTellsTheGelViewOnce) {
    const PressCase& c = GetParam();
    auto sample = sampleWith(Buffer(1, 2, 3, 4));
    mEditor->setSample(sample);
    press(c.x, c.y);
    // A miss leaves the buffer, the notifications and the "no preset" state of Buffer(1, 2, 3, 4)
    // unchanged.
    if (c.preset < 0) {
        EXPECT_EQ(sample->mBuffer, Buffer(1, 2, 3, 4));
        EXPECT_TRUE(mHost->mSampleChanges.empty());
        EXPECT_EQ(mEditor->mSelectedPreset, -1);
        return;
    }
    // A hit writes the whole preset into the sample and reports that sample exactly once, with no
    // gel notification.
    EXPECT_EQ(sample->mBuffer, kBufferPresets[size_t(c.preset)]);
    EXPECT_EQ(mEditor->mSelectedPreset, c.preset);
    ASSERT_EQ(mHost->mSampleChanges.size(), 1u);
    EXPECT_EQ(mHost->mSampleChanges[0], sample);
    EXPECT_EQ(mHost->mGelChanges, 0);
}

TEST_P(BufferPresetPress, GelBindingSetsTheGelBufferAndTellsTheGelViewOnce) {
    const PressCase& c = GetParam();
    auto gel = std::make_shared<Gel>();
    // The gel needs a layout and a sample with one fragment so that setting a buffer produces
    // bands.
    gel->setLayout(390, 520, 7, 20);
    auto sample = sampleWith(kTBE);
    sample->mFragments.resize(1);
    sample->mFragments[0].mBases = 1000;
    sample->mFragments[0].mMass = 50;
    gel->setSample(sample, 0);
    gel->setBuffer(Buffer(1, 2, 3, 4));
    const size_t bandCount = gel->mBands.size();
    ASSERT_GT(bandCount, 0u);
    // Dropped here so that only a recomputation brings them back.
    gel->mBands.clear();
    // Binding a gel instead of a sample must route writes to the gel and report gel changes, never
    // sample changes.
    mEditor->setGel(gel);
    press(c.x, c.y);
    EXPECT_TRUE(mHost->mSampleChanges.empty());
    if (c.preset < 0) {
        EXPECT_EQ(gel->mBuffer, Buffer(1, 2, 3, 4));
        EXPECT_EQ(mHost->mGelChanges, 0);
        return;
    }
    EXPECT_EQ(gel->mBuffer, kBufferPresets[size_t(c.preset)]);
    EXPECT_EQ(mHost->mGelChanges, 1);
    // Gel::setBuffer, not a bare write: the bands were recomputed.
    EXPECT_EQ(gel->mBands.size(), bandCount);
}

// The strip runs from x 66.5 to 200.5, which is 134 wide, and each third is about 44.67. At x 111
// the offset 44.5 × 3 / 134 = 0.996 gives preset 0; at x 112, 45.5 × 3 / 134 = 1.018 gives preset
// 1. Rows 1 to 22 hit, rows 0 and 23 miss, x 67 and x 200 hit, and x 66 and x 201 miss.
INSTANTIATE_TEST_SUITE_P(Strip, BufferPresetPress,
                         ::testing::Values(PressCase{111, 10, 0}, // 3 * 44.5 / 134 = 0.996
                                           PressCase{112, 10, 1}, PressCase{67, 1, 0}, PressCase{155, 22, 1},
                                           PressCase{156, 22, 2}, PressCase{200, 10, 2},
                                           PressCase{150, 0, -1},  // above the strip's shrunk edge
                                           PressCase{150, 23, -1}, // below it
                                           PressCase{66, 10, -1}, PressCase{201, 10, -1}));

// Rebinding the same sample object keeps the selected preset even though its buffer changed; a
// different sample object is evaluated afresh.
TEST_F(BufferViewTest, SettingTheBoundSampleAgainKeepsThePresetState) {
    auto sample = sampleWith(kTBE);
    mEditor->setSample(sample);
    // The change is made behind the editor's back, so only rebinding could notice it.
    sample->mBuffer = kH2O;
    mEditor->setSample(sample);
    EXPECT_EQ(mEditor->mSelectedPreset, 1);
    mEditor->setSample(sampleWith(kH2O));
    EXPECT_EQ(mEditor->mSelectedPreset, 0);
}

// Binding a sample drops the gel, and binding a null gel drops both.
TEST_F(BufferViewTest, RebindingFromGelToSampleAndToNothing) {
    auto gel = std::make_shared<Gel>();
    gel->setBuffer(kTAE);
    auto sample = sampleWith(kTBE);
    mEditor->setGel(gel);
    EXPECT_EQ(mEditor->mSelectedPreset, 2);
    mEditor->setSample(sample);
    EXPECT_EQ(mEditor->mGel, nullptr);
    EXPECT_EQ(mEditor->mSelectedPreset, 1);
    // x 180 lies in the last third, kTAE; the earlier gel must keep its own buffer, since it is no
    // longer bound.
    press(180, 10);
    EXPECT_EQ(sample->mBuffer, kTAE);
    EXPECT_EQ(gel->mBuffer, kTAE);
    // After unbinding, the editor reports the kH2O buffer, and a later press must not reach the
    // old sample.
    mEditor->setGel(nullptr);
    EXPECT_EQ(mEditor->mSample, nullptr);
    EXPECT_EQ(mEditor->getBuffer(), kH2O);
    // x 120 lies in the middle third; the sample stays kTAE.
    press(120, 10);
    EXPECT_EQ(sample->mBuffer, kTAE);
}

// Tris bar: editor x 66..201, y 41..64; name left of it, picture right of it.
constexpr float kTrisY = 52;

// The first slider has its bar at x 66..201, which is 135 points for 0..200. A press at x 107 is
// 41 points in, so 41 / 135 × 200 ≈ 60.7, stepped to 60.5. The notch at 44.5 sits about 30 points
// in, at x 96, 11 points away, too far to snap.
TEST_F(BufferViewTest, EnabledSliderLeavesThePresetAndSnapsBack) {
    gConfig.mEnableBufferSliders = true;
    makeEditor();
    auto sample = sampleWith(kTBE);
    mEditor->setSample(sample);
    // Ticking first lets the sliders take up the bound buffer before any input arrives.
    mEditor->tick(0);
    mCollection.tick(0);
    // 41 / 135 of 200 mM is 60.7, stepped to 60.5; the notch at 44.5 is 11 points away.
    mCollection.mouseDown(at(window(107, kTrisY).x, window(107, kTrisY).y));
    // Leaving the preset changes one component only and reports the sample once.
    EXPECT_EQ(sample->mBuffer, Buffer(60.5f, 44.5f, 0.f, 1.f));
    EXPECT_EQ(mEditor->mSelectedPreset, -1);
    ASSERT_EQ(mHost->mSampleChanges.size(), 1u);
    EXPECT_EQ(mHost->mSampleChanges[0], sample);
    // Three points from the notch: snaps to 44.5 and the preset is back.
    mCollection.mouseDrag(at(window(99, kTrisY).x, window(99, kTrisY).y));
    // x 99 is 3 points from the notch, close enough to snap back to 44.5, which restores preset 1.
    mCollection.mouseUp(at(window(99, kTrisY).x, window(99, kTrisY).y));
    EXPECT_EQ(sample->mBuffer, kTBE);
    EXPECT_EQ(mEditor->mSelectedPreset, 1);

    // The slider record itself: exactly 60 mM is reachable and is no preset.
    mEditor->mSliders[0]->mSlider.setNormalizedValue(0.3f);
    // Setting the value directly bypasses snapping: 0.3 × 200 = 60 mM, which is written through
    // and matches no preset.
    EXPECT_EQ(sample->mBuffer, Buffer(60.f, 44.5f, 0.f, 1.f));
    EXPECT_EQ(mEditor->mSelectedPreset, -1);
}

// The drag runs from x 60 to x 210, past both ends of the second slider's bar, so clamping at 0
// and 200 is exercised along with half-step values.
TEST_F(BufferViewTest, EnabledSliderValuesAreHalfSteps) {
    gConfig.mEnableBufferSliders = true;
    makeEditor();
    auto sample = sampleWith(kTAE);
    mEditor->setSample(sample);
    mCollection.mouseDown(at(window(150, kTrisY + 31).x, window(150, kTrisY + 31).y));
    for (int x = 60; x <= 210; ++x) {
        // Only x varies; the y of window(0, …) is the same row as the press.
        mCollection.mouseDrag(at(window(float(x), kTrisY + 31).x, window(0, kTrisY + 31).y));
        const float borate = sample->mBuffer.mValue[1];
        EXPECT_EQ(std::fmod(borate, 0.5f), 0.f) << "x " << x << ": " << borate;
        EXPECT_GE(borate, 0.f);
        EXPECT_LE(borate, 200.f);
    }
    // Ending at x 210, beyond the bar's right edge, clamps the value to the 200 maximum.
    EXPECT_EQ(sample->mBuffer.mValue[1], 200.f);
}

// The fourth slider's end icons jump to its limits, 0 and 10.
TEST_F(BufferViewTest, EndIconsSetTheLimitsWhenEnabled) {
    gConfig.mEnableBufferSliders = true;
    makeEditor();
    auto sample = sampleWith(kTBE);
    mEditor->setSample(sample);
    const SliderView& edta = *mEditor->mSliders[3];
    ASSERT_TRUE(edta.mSlider.mIcon[1]);
    click(inEditor(edta, edta.mSlider.mIconRect[1].getCenter()));
    // Only the last component changes, to the slider's 10 mM maximum.
    EXPECT_EQ(sample->mBuffer, Buffer(44.5f, 44.5f, 0.f, 10.f));
    EXPECT_EQ(edta.mSlider.mMappedValueToString(edta.mSlider.getMappedValue()), "10.0 mM");
    click(inEditor(edta, edta.mSlider.mIconRect[0].getCenter()));
    EXPECT_EQ(sample->mBuffer, Buffer(44.5f, 44.5f, 0.f, 0.f));
}

TEST_F(BufferViewTest, DisabledSlidersChangeNothing) {
    // The slider flag must be off by default for this test to mean anything.
    ASSERT_FALSE(kConfig.mEnableBufferSliders);
    auto sample = sampleWith(kTBE);
    mEditor->setSample(sample);
    for (const auto& view : mEditor->mSliders) {
        EXPECT_FALSE(view->mSlider.mIsEnabled);
        const glm::vec2 points[] = {inEditor(*view, view->mSlider.mIconRect[0].getCenter()),
                                    inEditor(*view, view->mSlider.mIconRect[1].getCenter()),
                                    inEditor(*view, view->mSlider.mBlockRect.getCenter())};
        for (glm::vec2 p : points) {
            // Each point must reach its own slider view, so that a lack of change proves the
            // slider ignored input and not that the click missed it.
            ASSERT_EQ(mCollection.pickView(window(p)), view);
            click(p);
            mCollection.mouseDown(at(window(p).x, window(p).y));
            // A 40-point drag after the click covers dragging as well as clicking.
            mCollection.mouseDrag(at(window(p).x + 40, window(p).y));
            mCollection.mouseUp(at(window(p).x + 40, window(p).y));
        }
    }
    EXPECT_EQ(sample->mBuffer, kTBE);
    EXPECT_TRUE(mHost->mSampleChanges.empty());
}

// Values are shown with one decimal and a " mM" suffix; the slider's formatter gives the same
// text.
TEST_F(BufferViewTest, ValueTexts) {
    EXPECT_EQ(bufferValueText(44.5f), "44.5 mM");
    EXPECT_EQ(bufferValueText(0.f), "0.0 mM");
    EXPECT_EQ(bufferValueText(10.f), "10.0 mM");
    EXPECT_EQ(bufferValueText(200.f), "200.0 mM");
    const Slider& tris = mEditor->mSliders[0]->mSlider;
    EXPECT_EQ(tris.mMappedValueToString(44.5f), "44.5 mM");
}

// Changes made elsewhere reach the sliders on the collection's tick: 100 / 200 = 0.5, 0, 50 / 200
// = 0.25 and 5 / 10 = 0.5.
TEST_F(BufferViewTest, SlidersFollowTheBufferAtTheirTick) {
    auto sample = sampleWith(kTBE);
    mEditor->setSample(sample);
    sample->mBuffer = Buffer(100, 0, 50, 5);
    mCollection.tick(0.1f);
    const float expected[] = {0.5f, 0.f, 0.25f, 0.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(mEditor->mSliders[size_t(i)]->mSlider.mValue, expected[i]);
    // Changed elsewhere: the highlighted preset waits for the next edit or binding.
    EXPECT_EQ(mEditor->mSelectedPreset, 1);
}

TEST_F(BufferViewTest, Layout) {
    // The strip rectangle sits on half-pixel coordinates.
    EXPECT_EQ(mEditor->mPresetsRect, Rectf(66.5f, 0.5f, 200.5f, 22.5f));
    for (int i = 0; i < 4; ++i) {
        const SliderView& v = *mEditor->mSliders[size_t(i)];
        // A slider's block rectangle is in its own bounds, so adding frame origin minus bounds
        // origin gives editor points; bars are 31 points apart, starting at y 41.
        const Rectf bar = v.mSlider.mBlockRect + v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft();
        EXPECT_EQ(bar, Rectf(66, 41 + 31.f * float(i), 201, 64 + 31.f * float(i))) << i;
        const Rectf name = v.mSlider.mIconRect[0] + v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft();
        EXPECT_EQ(name.x2, 53.f);
        if (v.mSlider.mIcon[1]) {
            const Rectf picture = v.mSlider.mIconRect[1] + v.mFrame.getUpperLeft() - v.mBounds.getUpperLeft();
            EXPECT_EQ(picture.x1, 214.f);
        }
    }
    ASSERT_EQ(mEditor->mPresetLabelRects.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const Rectf r = mEditor->mPresetLabelRects[k];
        ASSERT_TRUE(mEditor->mPresetLabels[k]);
        // Label centre k lies at the middle of third k: 66.5 + 134 × (2k + 1) / 6, which gives
        // about 88.8, 133.5 and 178.2.
        const float cx = 66.5f + 134.f * float(2 * k + 1) / 6.f;
        EXPECT_LE(std::fabs(r.getCenter().x - cx), 0.5f) << k;
        EXPECT_LE(std::fabs(r.getCenter().y - 12.5f), 0.5f) << k;
        // The label's left edge lies on a whole pixel.
        EXPECT_EQ(r.x1, std::round(r.x1));
    }
    ASSERT_TRUE(mEditor->mHeading);
    // The heading ends where the slider names end, at x 53, and shares its bottom edge with the
    // preset labels.
    EXPECT_EQ(mEditor->mHeadingRect.x2, 53.f);
    EXPECT_EQ(mEditor->mHeadingRect.y2, mEditor->mPresetLabelRects[0].y2);
}

TEST_F(BufferViewTest, DrawsTheSelectedPresetsThirdAndTheStrip) {
    mEditor->setSample(sampleWith(kTBE));
    // Clearing the records after binding leaves only what draw() emits.
    mRecorder.reset();
    mEditor->draw();
    auto fills = mRecorder.recordsOf(gl::PrimitiveKind::SolidRect);
    const ColorA select(kLayout.mBufferPresetsSelectColor, 1);
    std::vector<Rectf> selected;
    for (const auto& r : fills)
        if (r.color == select)
            selected.push_back(r.viewRect());
    ASSERT_EQ(selected.size(), 1u);
    // The middle third of the strip.
    EXPECT_NEAR(selected[0].x1, 66.5f + 134.f / 3.f, 1e-3);
    // Preset 1 (kTBE) fills the middle third, from 66.5 + 134 / 3 to 66.5 + 2 × 134 / 3, over the
    // strip's full height.
    EXPECT_NEAR(selected[0].x2, 66.5f + 2 * 134.f / 3.f, 1e-3);
    EXPECT_EQ(selected[0].y1, 0.5f);
    EXPECT_EQ(selected[0].y2, 22.5f);
    auto frames = mRecorder.recordsOf(gl::PrimitiveKind::StrokedRoundedRect);
    ASSERT_EQ(frames.size(), 1u);
    // One rounded frame of radius 5 outlines the whole strip.
    EXPECT_EQ(frames[0].viewRect(), Rectf(66.5f, 0.5f, 200.5f, 22.5f));
    EXPECT_EQ(frames[0].primitive.radius, 5.f);
    // Exactly two line primitives are recorded.
    EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::Line), 2u);
}

// Once the test drops its last references to the panel and editor, both the editor and its slider
// views must be freed.
TEST_F(BufferViewTest, ReleasedWithItsPanel) {
    std::weak_ptr<BufferView> editor = mEditor;
    std::weak_ptr<SliderView> slider = mEditor->mSliders[0];
    mEditor->setSample(sampleWith(kTBE));
    // The panel is removed from the collection first, so the collection holds no reference to it.
    mCollection.removeView(mPanel);
    mPanel.reset();
    mEditor.reset();
    EXPECT_TRUE(editor.expired());
    EXPECT_TRUE(slider.expired());
}

} // namespace
} // namespace velmor
