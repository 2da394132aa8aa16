/*
 * Tests the fragment editor on its own, outside a lane view: the fixture puts a host view at
 * window (400, 100) with the editor at (393, 0) inside it, so the editor's origin is window (793,
 * 100), and binds it to fragment 0 of a two-fragment sample. The tests cover the widgets built at
 * first layout, slider ranges and notches taken from the tuning at build time, placement, the
 * getters and setters behind each widget, pointer gestures sent through the ViewCollection, a
 * stale fragment index, closing and drawing. Several tests load JSON into GelSim::gTuning, which
 * TearDown resets from kTuning so no test sees another's tuning.
 */
#include "sample/FragmentView.h"

#include "model/GelSimTuning.h"
#include "platform/core/JsonTree.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "ui/ColorPaletteView.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace velmor;
using glm::vec2;

namespace {

// Positions in mSliders, top row first.
enum { kSize, kMass, kAspect, kMultimer, kDegrade };

Sample::Fragment dna(int bases, float mass) {
    Sample::Fragment f;
    f.mBases = bases;
    f.mMass = mass;
    return f;
}

// An editor placed as a lane view places it: 31 points right of a 362-point-wide host, whose
// own frame sits at (400, 100) of the window.
struct EditorFixture : ::testing::Test {
    ViewCollection views;
    std::shared_ptr<View> host = std::make_shared<View>();
    std::shared_ptr<Sample> sample = std::make_shared<Sample>();
    std::shared_ptr<FragmentView> editor;
    // Copied from kTuning, not gTuning, so TearDown always returns the global tuning to its
    // defaults.
    GelSim::Tuning savedTuning = GelSim::kTuning;

    void SetUp() override {
        sample->mFragments = {dna(1234, 174.6f), dna(37, 10.f)};
        // Same frame as a lane view, 362 by 520 at (400, 100).
        host->setFrame(Rectf(400, 100, 762, 620));
        host->setBounds(Rectf(0, 0, 362, 520));
        views.addView(host);
        editor = makeEditor();
        // The editor edits fragment 0; fragment 1 is there to show edits do not spill over.
        editor->setFragment(sample, 0);
    }
    void TearDown() override { GelSim::gTuning = savedTuning; }

    std::shared_ptr<FragmentView> makeEditor() {
        auto e = std::make_shared<FragmentView>();
        e->setFrame(Rectf(393, 0, 696, 520));
        e->setBounds(Rectf(0, 0, 303, 520));
        e->setParent(host);
        return e;
    }

    SliderView& sliderView(int i) { return *editor->mSliders.at(size_t(i)); }
    Slider& slider(int i) { return sliderView(i).mSlider; }
    // The slider's label for its current knob value.
    std::string text(int i) { return slider(i).mMappedValueToString(slider(i).getMappedValue()); }
    Sample::Fragment& frag(int i = 0) { return sample->mFragments.at(size_t(i)); }

    // A point of a view's bounds space in window points; events carry whole points.
    static glm::ivec2 window(const View& v, vec2 p) {
        // Events carry integer points, so a fractional window point fails here rather than being
        // rounded without notice.
        vec2 w = transformPoint(v.getChildToRootMatrix(), p);
        EXPECT_EQ(w, glm::round(w)) << "not a whole window point";
        return glm::ivec2(glm::round(w));
    }
    void press(const View& v, vec2 p) {
        // The pointer moves onto the point before the button goes down, as a real press would.
        views.mouseMove(MouseEvent(window(v, p), 0, 0));
        views.mouseDown(MouseEvent(window(v, p), kLeftDown, kLeftDown));
    }
    // Both carry the left button as held now; release reports it as held before and not after.
    void drag(const View& v, vec2 p) { views.mouseDrag(MouseEvent(window(v, p), 0, kLeftDown)); }
    void release(const View& v, vec2 p) { views.mouseUp(MouseEvent(window(v, p), kLeftDown, 0)); }
    // The bar point at fraction t of a Bar slider's pick rectangle.
    vec2 barPoint(int i, float t) {
        // x is rounded so the window point is whole; y is the bar line itself.
        Rectf r = slider(i).calcPickRect();
        return {std::round(r.x1 + t * r.getWidth()), slider(i).mEndpoint[0].y};
    }
};

TEST_F(EditorFixture, FirstLayoutBuildsFiveSlidersAndThePaletteAsChildren) {
    ASSERT_EQ(editor->mSliders.size(), 5u);
    ASSERT_TRUE(editor->mColorPalette);
    for (auto& s : editor->mSliders) {
        EXPECT_EQ(s->mParent.lock(), editor);
        EXPECT_TRUE(views.isListed(s));
    }
    EXPECT_TRUE(views.isListed(editor->mColorPalette));
    EXPECT_EQ(editor->mColorPalette->mPalette.mColors, FragmentView::getColorPalette());
    EXPECT_EQ(editor->mColorPalette->mCols, 4);
    EXPECT_EQ(editor->mColorPalette->mCornerRadius, 4.f);
    EXPECT_EQ(editor->mColorPalette->mSwatchInset, 2.f);

    // A second layout keeps the same widgets.
    auto first = editor->mSliders.front();
    // Setting the same bounds lays out again; the slider pointers must not be rebuilt.
    editor->setBounds(Rectf(0, 0, 303, 520));
    EXPECT_EQ(editor->mSliders.size(), 5u);
    EXPECT_EQ(editor->mSliders.front(), first);
}

TEST_F(EditorFixture, SliderSetUpFollowsTheTuningAtBuild) {
    struct Case {
        int index;
        Slider::Style style;
        float lo, hi, quantize;
        size_t notches;
        bool hasText;
    };
    // Size steps by 100 over 100–14,000; the multimer row is a graph with two notches and a 0.05
    // step; degrade runs 0–2 with three notches and no label.
    const Case cases[] = {
        {kSize, Slider::Bar, 100, 14000, 100, 0, true}, {kMass, Slider::Bar, 1, 175, 0, 0, true},
        {kAspect, Slider::Bar, 1, 16, 0, 0, true},      {kMultimer, Slider::Graph, 1, 7, 0.05f, 2, false},
        {kDegrade, Slider::Bar, 0, 2, 0, 3, false},
    };
    for (const auto& c : cases) {
        const Slider& s = slider(c.index);
        EXPECT_EQ(s.mStyle, c.style) << c.index;
        EXPECT_EQ(s.mValueMappedLo, c.lo) << c.index;
        EXPECT_EQ(s.mValueMappedHi, c.hi) << c.index;
        EXPECT_FLOAT_EQ(s.mValueQuantize, c.quantize) << c.index;
        EXPECT_EQ(s.mNotches.size(), c.notches) << c.index;
        EXPECT_EQ(bool(s.mMappedValueToString), c.hasText) << c.index;
    }
    const Slider& multimer = slider(kMultimer);
    EXPECT_EQ(multimer.mNotches, (std::vector<float>{0.f, 1.f}));
    EXPECT_EQ(multimer.mNotchSnapToDist, 8.f);
    EXPECT_EQ(multimer.mGraphValueMappedLo, 0.f);
    EXPECT_EQ(multimer.mGraphValueMappedHi, 1.f);
    EXPECT_EQ(multimer.mGraphHeight, kLayout.mSliderGraphHeight);
    // Degrade's notches sit at both ends and the middle, and the knob snaps to the nearest one
    // within 4 points.
    EXPECT_EQ(slider(kDegrade).mNotches, (std::vector<float>{0.f, 0.5f, 1.f}));
    EXPECT_EQ(slider(kDegrade).mNotchSnapToDist, 4.f);
    EXPECT_EQ(slider(kDegrade).mNotchAction, Slider::SnapToNearestWithinDist);
    // The icons come from the slider icon folder, one pair per row.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(slider(i).mIcon[0]) << i;
        EXPECT_TRUE(slider(i).mIcon[1]) << i;
    }
}

TEST_F(EditorFixture, RangesIgnoreTheFileMaximaAndStayAsBuilt) {
    // Keys under "Slider" do not set these ranges: a new editor still gets 14,000 bp and 175 ng.
    GelSim::gTuning.load(JsonTree::parse(R"({"Slider": {"MassMax": 50, "BaseCountMax": 3}})"));
    auto fresh = makeEditor();
    EXPECT_EQ(fresh->mSliders[kSize]->mSlider.mValueMappedHi, 14000.f);
    EXPECT_EQ(fresh->mSliders[kMass]->mSlider.mValueMappedHi, 175.f);

    // The top-level keys do, but only for editors built afterwards.
    GelSim::gTuning.load(JsonTree::parse(R"({"SampleMassHigh": 200, "BaseCountHigh": 9000})"));
    EXPECT_EQ(slider(kMass).mValueMappedHi, 175.f) << "an open editor keeps its ranges";
    EXPECT_EQ(slider(kSize).mValueMappedHi, 14000.f);
    EXPECT_EQ(makeEditor()->mSliders[kMass]->mSlider.mValueMappedHi, 200.f);
    EXPECT_EQ(makeEditor()->mSliders[kSize]->mSlider.mValueMappedHi, 9000.f);
}

TEST_F(EditorFixture, LayoutPlacesRowsPaletteBoxBraceAndHeading) {
    const vec2 editorOrigin(793, 100);
    for (int i = 0; i < 5; ++i) {
        // Rows start 63 points in and 56 points apart from y 190, so the fifth row (i = 4) starts
        // at y 414.
        vec2 origin = transformPoint(sliderView(i).getChildToRootMatrix(), {0, 0}) - editorOrigin;
        EXPECT_EQ(origin, vec2(63, 190 + 56 * i)) << i;
        EXPECT_EQ(slider(i).mIconPickRect[1].x2, 217.f) << i;
    }
    EXPECT_EQ(editor->mColorPalette->mGridRect, Rectf(173, 74, 273, 149));
    EXPECT_EQ(editor->mMoleculeRect, Rectf(77, 71, 157, 151));
    EXPECT_EQ(editor->mBraceRect, Rectf(0, 28, 44, 493));
    ASSERT_TRUE(editor->mHeading);
    // The heading is laid out from the anchor (77, -25), so it sits above the panel's top edge.
    EXPECT_EQ(editor->mHeadingRect, kLayout.layoutHeadingText(editor->mHeading, {77, -25}, 1));
    EXPECT_EQ(editor->mHeadingRect.x1, 77.f);
    EXPECT_LT(editor->mHeadingRect.y1, 0.f) << "the heading stands above the panel";
}

TEST_F(EditorFixture, GraphGetterPadsToTheTunedMultimerCount) {
    struct Case {
        std::vector<float> weights;
        std::vector<float> shown;
    };
    // Nine weights, more than the default maximum of 7, are shown without trimming.
    const std::vector<float> nine = {1, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0.1f};
    const Case cases[] = {
        {{}, {1, 0, 0, 0, 0, 0, 0}},
        {{0.5f, 0.5f}, {0.5f, 0.5f, 0, 0, 0, 0, 0}},
        {nine, nine},
    };
    for (const auto& c : cases) {
        frag().mAggregate.mWeights = c.weights;
        EXPECT_EQ(slider(kMultimer).mGraphGetter(), c.shown);
        views.tick(0.1f);
        // The tick copies the getter's values into the slider.
        EXPECT_EQ(slider(kMultimer).mGraphValues, c.shown) << "pulled every tick";
    }
    // With a maximum of 5 the getter pads to five, but the bar's mapped maximum keeps the 7 it was
    // built with.
    GelSim::gTuning.load(JsonTree::parse(R"({"Slider": {"AggregateMaxMultimer": 5}})"));
    frag().mAggregate.mWeights = {0.5f};
    EXPECT_EQ(slider(kMultimer).mGraphGetter(), (std::vector<float>{0.5f, 0, 0, 0, 0}));
    EXPECT_EQ(slider(kMultimer).mValueMappedHi, 7.f);
}

TEST_F(EditorFixture, DirectSettersStoreAndLabelAsTheFragmentReads) {
    // The size setter rounds to the nearest whole base: 1499.9999 gives 1500.
    slider(kSize).mSetter(1499.9999f);
    EXPECT_EQ(frag().mBases, 1500);
    slider(kMass).mSetter(174.6f);
    EXPECT_EQ(frag().mMass, 174.6f);
    slider(kAspect).mSetter(3.4f);
    EXPECT_EQ(frag().mAspectRatio, 3.4f);
    slider(kDegrade).mSetter(1.25f);
    EXPECT_EQ(frag().mDegrade, 1.25f);
    slider(kMultimer).mGraphSetter({0.2f, 0.8f});
    EXPECT_EQ(frag().mAggregate.mWeights, (std::vector<float>{0.2f, 0.8f}));
    editor->mColorPalette->mSetter(FragmentView::getColorPalette()[3]);
    EXPECT_EQ(frag().mColor, FragmentView::getColorPalette()[3]);

    // Pulls the new values back into the widgets: the labels round mass 174.6 to "175 ng" and
    // aspect 3.4 to "3 : 1", and palette entry 3 becomes the selected index.
    editor->syncWidgetsToModel();
    EXPECT_EQ(text(kSize), "1,500 bp");
    EXPECT_EQ(text(kMass), "175 ng");
    EXPECT_EQ(text(kAspect), "3 : 1");
    EXPECT_EQ(editor->mColorPalette->mSelectedIndex, 3);
    EXPECT_EQ(frag(1).mBases, 37) << "only the bound fragment changes";
}

// The text is the fragment's size; the knob stays on the slider's 100 bp grid.
TEST_F(EditorFixture, SizeTextIsTheFragmentsOwnSizeWhileTheKnobKeepsItsStep) {
    // The knob is the nearest 100 step clamped to 100–14,000: 37 goes up to 100, 1234567 down to
    // 14,000, and halves such as 1250 round up to 1300; the label shows the stored count
    // unclamped.
    struct Case {
        int bases;
        float knob;
        const char* text;
    };
    const Case cases[] = {
        {1234, 1200, "1,234 bp"},
        {37, 100, "37 bp"},
        {14000, 14000, "14,000 bp"},
        {1250, 1300, "1,250 bp"},
        {150, 200, "150 bp"},
        {250, 300, "250 bp"},
        {750, 800, "750 bp"},
        {100, 100, "100 bp"},
        {1234567, 14000, "1,234,567 bp"},
        {INT_MAX, 14000, "2,147,483,647 bp"},
    };
    for (const auto& c : cases) {
        frag().mBases = c.bases;
        editor->syncWidgetsToModel();
        EXPECT_EQ(text(kSize), c.text) << c.bases;
        EXPECT_EQ(slider(kSize).getMappedValue(), c.knob) << c.bases;
        EXPECT_EQ(frag().mBases, c.bases) << "reading does not write";
    }
}

// "BaseCountHigh" has no upper bound, so the size range can end past the largest int.
TEST_F(EditorFixture, SizeSetterSaturatesPastTheIntRange) {
    GelSim::gTuning.load(JsonTree::parse(R"({"BaseCountHigh": 2147483647})"));
    auto wide = makeEditor();
    wide->setFragment(sample, 0);
    Slider& size = wide->mSliders[kSize]->mSlider;
    // INT_MAX is not a float, so the top of the range becomes 2^31.
    ASSERT_EQ(size.mValueMappedHi, 2147483648.f) << "the int maximum rounds up as a float";

    // Index 1 is the range's high end, which lies past INT_MAX, so the store saturates.
    size.setLimitValue(1); // the high-end icon
    EXPECT_EQ(frag().mBases, INT_MAX);

    struct Case {
        float value;
        int bases;
    };
    // 2147483520 is the largest float below 2^31 and is stored exactly; anything at or above 2^31,
    // infinity included, saturates to INT_MAX, -3e9 to INT_MIN, and 1499.5 rounds to 1500.
    const Case cases[] = {
        {2147483648.f, INT_MAX},    {3e9f, INT_MAX},  {HUGE_VALF, INT_MAX},
        {2147483520.f, 2147483520}, {-3e9f, INT_MIN}, {1499.5f, 1500},
    };
    for (const auto& c : cases) {
        size.mSetter(c.value);
        EXPECT_EQ(frag().mBases, c.bases) << c.value;
    }
}

TEST_F(EditorFixture, SizeBarPressAndDragStoreMultiplesOfOneHundred) {
    SliderView& size = sliderView(kSize);
    // One whole point of the bar is worth this many base pairs, before the step of 100.
    float perPoint = 13900 / slider(kSize).calcPickRect().getWidth();
    int last = 0;
    for (float t : {0.13f, 0.37f, 0.5f, 0.71f, 0.99f}) {
        press(size, barPoint(kSize, t));
        release(size, barPoint(kSize, t));
        EXPECT_EQ(frag().mBases % 100, 0) << t;
        EXPECT_EQ(float(frag().mBases), slider(kSize).getMappedValue()) << t;
        // The tolerance allows one point of rounding in the press position plus half of a 100-bp
        // step.
        EXPECT_NEAR(frag().mBases, 100 + 13900 * t, perPoint + 50) << t;
        EXPECT_GT(frag().mBases, last) << t;
        last = frag().mBases;
    }
    // Dragging the handle back towards the low end keeps to the grid.
    press(size, barPoint(kSize, 0.99f));
    for (float t : {0.8f, 0.55f, 0.3f, 0.05f}) {
        drag(size, barPoint(kSize, t));
        EXPECT_EQ(frag().mBases % 100, 0) << t;
        EXPECT_LT(frag().mBases, last) << t;
        last = frag().mBases;
    }
    release(size, barPoint(kSize, 0.05f));
    // Only the bound fragment moves.
    EXPECT_EQ(frag(1).mBases, 37);
}

TEST_F(EditorFixture, DegradeJumpsToTheMiddleNotchWithinFourPoints) {
    SliderView& degrade = sliderView(kDegrade);
    const Slider& s = slider(kDegrade);
    // The middle of the 0–2 bar is value 1, where the middle notch sits.
    float bar = s.mEndpoint[1].x - s.mEndpoint[0].x;
    float middle = s.mEndpoint[0].x + bar / 2;
    // 3 points right of the middle is within the 4-point snap distance, so the stored value is
    // exactly 1.
    press(degrade, {std::round(middle + 3), s.mEndpoint[0].y});
    EXPECT_EQ(frag().mDegrade, 1.f);
    // 4 points away still snaps, so the limit is inclusive.
    drag(degrade, {std::round(middle - 4), s.mEndpoint[0].y});
    EXPECT_EQ(frag().mDegrade, 1.f);
    // At 8 points away it no longer snaps, and the value lands just above 1.
    drag(degrade, {std::round(middle + 8), s.mEndpoint[0].y});
    EXPECT_GT(frag().mDegrade, 1.f);
    EXPECT_LT(frag().mDegrade, 1.2f);
}

TEST_F(EditorFixture, MultimerColumnPressWritesTheWeightsAndSnapsToFull) {
    frag().mAggregate.mWeights = {1.f};
    views.tick(0.1f);
    const Slider& s = slider(kMultimer);
    // Seven columns, one per multimer count under the default tuning.
    float column = (s.mEndpoint[1].x - s.mEndpoint[0].x) / 7;
    // Third column, 6 points under the top of the graph: within 8 of weight 1.
    vec2 p(std::round(s.mEndpoint[0].x + 2.5f * column), s.mEndpoint[0].y - s.mGraphHeight + 6);
    press(sliderView(kMultimer), p);
    // The press sets the third column to 1, and the single stored weight is padded out to seven
    // entries.
    EXPECT_EQ(frag().mAggregate.mWeights, (std::vector<float>{1, 0, 1, 0, 0, 0, 0}));
}

TEST_F(EditorFixture, PalettePressColoursTheFragment) {
    auto& palette = *editor->mColorPalette;
    // Entry 9's colour is the one the palette test gives for row 9.
    vec2 cell = palette.getCellRect(9).getCenter();
    views.mouseMove(MouseEvent(window(palette, glm::round(cell)), 0, 0));
    views.mouseDown(MouseEvent(window(palette, glm::round(cell)), kLeftDown, kLeftDown));
    EXPECT_EQ(frag().mColor, Color(115 / 255.f, 0, 222 / 255.f));
}

TEST_F(EditorFixture, SetFragmentPullsOnlyForAnotherPair) {
    views.tick(0.1f);
    // After the tick, mValue holds fragment 0's mass on a 0–1 scale.
    float before = slider(kMass).mValue;
    frag().mMass = 1.f;
    editor->setFragment(sample, 0);
    // Rebinding the same sample and index pulls nothing, so the changed mass of 1 does not reach
    // the knob.
    EXPECT_EQ(slider(kMass).mValue, before) << "same pair: no pull";

    editor->setFragment(sample, 1);
    // Fragment 1's mass of 10 in the 1–175 range maps to (10 - 1) / 174.
    EXPECT_FLOAT_EQ(slider(kMass).mValue, 9.f / 174.f);
    EXPECT_EQ(slider(kSize).getMappedValue(), 100.f); // 37 bp on the 100 bp grid
    EXPECT_EQ(text(kSize), "37 bp");

    // A copy made with a different pointer, so the pair differs even though the index is the same.
    auto other = std::make_shared<Sample>(*sample);
    other->mFragments[1].mMass = 175.f;
    editor->setFragment(other, 1);
    EXPECT_FLOAT_EQ(slider(kMass).mValue, 1.f) << "same index of another sample pulls";
}

// Both fragments are removed while the editor still holds index 0, which then names nothing.
TEST_F(EditorFixture, StaleIndexReadsNothingAndWritesNothing) {
    views.tick(0.1f);
    float size = slider(kSize).mValue;
    std::vector<float> graph = slider(kMultimer).mGraphValues;
    sample->removeFragment(1);
    sample->removeFragment(0); // the editor still names fragment 0
    ASSERT_TRUE(sample->mFragments.empty());

    EXPECT_EQ(editor->getFragment(), nullptr);
    // Each getter falls back: mass gives NaN, the graph all weight on the first column, the
    // palette its first colour.
    EXPECT_TRUE(std::isnan(slider(kMass).mGetter()));
    EXPECT_EQ(slider(kMultimer).mGraphGetter(), (std::vector<float>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(editor->mColorPalette->mGetter(), FragmentView::getColorPalette().front());
    views.tick(0.1f);
    // The tick does not overwrite the knob with the fallback.
    EXPECT_EQ(slider(kSize).mValue, size) << "the slider keeps its value";

    // A press and each setter run against the empty sample without adding to it.
    press(sliderView(kSize), barPoint(kSize, 0.5f));
    slider(kMass).mSetter(3.f);
    slider(kMultimer).mGraphSetter({0.5f});
    editor->mColorPalette->mSetter(Color::black());
    EXPECT_TRUE(sample->mFragments.empty());
    // Syncing against the stale index runs too.
    editor->syncWidgetsToModel();
}

TEST_F(EditorFixture, CloseTakesTheEditorAndItsWidgetsOutOfTheCollection) {
    std::vector<std::shared_ptr<View>> parts(editor->mSliders.begin(), editor->mSliders.end());
    parts.push_back(editor->mColorPalette);
    parts.push_back(editor);
    size_t listed = views.mViewList.size();
    editor->close();
    for (auto& v : parts)
        EXPECT_FALSE(views.isListed(v));
    // Exactly seven views leave, the editor, its five sliders and its palette, and the host stays.
    EXPECT_EQ(views.mViewList.size(), listed - parts.size());
    EXPECT_TRUE(views.isListed(host));
    editor->close(); // a second close is harmless

    // An editor never listed closes quietly.
    auto loose = std::make_shared<FragmentView>();
    loose->setBounds(Rectf(0, 0, 303, 520));
    loose->close();
}

} // namespace

namespace {

// An opaque grey with each channel v / 255.
ColorA byte(int v) {
    return ColorA(v / 255.f, v / 255.f, v / 255.f, 1);
}

TEST_F(EditorFixture, DrawsBraceBoxAndHeadingInItsBoundsSpace) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    editor->draw();
    const auto& r = rec.records();
    // Five draws in order: brace texture, box shadow, box fill, box outline, heading texture.
    ASSERT_EQ(r.size(), 5u);
    struct Expected {
        gl::PrimitiveKind kind;
        Rectf rect;
        ColorA color;
    };
    const Expected expected[] = {
        {gl::PrimitiveKind::Texture, Rectf(0, 28, 44, 493), ColorA::white()},
        {gl::PrimitiveKind::SolidRoundedRect, Rectf(77, 75, 157, 155), byte(240)},
        {gl::PrimitiveKind::SolidRoundedRect, Rectf(77, 71, 157, 151), byte(241)},
        {gl::PrimitiveKind::StrokedRoundedRect, Rectf(77, 71, 157, 151), byte(189)},
        {gl::PrimitiveKind::Texture, editor->mHeadingRect, ColorA::white()},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].kind(), expected[i].kind) << i;
        EXPECT_EQ(r[i].primitive.rect, expected[i].rect) << i;
        EXPECT_EQ(r[i].color, expected[i].color) << i;
    }
    EXPECT_EQ(r[0].primitive.texture, editor->mBrace);
    EXPECT_EQ(r[4].primitive.texture, editor->mHeading);
    // The three rounded rects all use a corner radius of 4.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(r[i].primitive.radius, 4.f) << i;
}

TEST_F(EditorFixture, DrawnByTheCollectionInWindowPointsWithItsWidgets) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    views.draw();
    auto boxes = rec.recordsOf(gl::PrimitiveKind::StrokedRoundedRect);
    bool found = false;
    for (const auto& b : boxes)
        found = found || (b.viewRect() == Rectf(870, 171, 950, 251) && b.color == byte(189));
    EXPECT_TRUE(found) << "the preview box outline at (77, 71) of the editor at (793, 100)";
    // The palette's 12 swatches are drawn too.
    size_t swatches = 0;
    // Counts rects whose colour equals a palette colour, so other rects of those colours may also
    // count; hence at least 12.
    for (const auto& s : rec.recordsOf(gl::PrimitiveKind::SolidRoundedRect))
        for (const Color& c : FragmentView::getColorPalette())
            swatches += s.color == ColorA(c) ? 1 : 0;
    EXPECT_GE(swatches, 12u);
}

TEST_F(EditorFixture, DebugLayoutStrokesTheBounds) {
    gLayout.mDebugDrawLayout = true;
    gl::RecordingBackend rec;
    {
        gl::ScopedBackend scope(rec);
        editor->draw();
    }
    // Switched off right after drawing, before any assertion can end the test, so the flag never
    // carries into later tests.
    gLayout.mDebugDrawLayout = false;
    auto strokes = rec.recordsOf(gl::PrimitiveKind::StrokedRect);
    ASSERT_EQ(strokes.size(), 1u);
    // The one stroke is the editor's own 303 by 520 bounds.
    EXPECT_EQ(strokes[0].primitive.rect, Rectf(0, 0, 303, 520));
    EXPECT_EQ(strokes[0].color, ColorA(kLayout.mDebugLayoutColor));
}

} // namespace
