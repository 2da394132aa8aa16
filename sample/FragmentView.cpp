/*
 * Implements the fragment editor for one fragment, addressed by sample and index. The palette and
 * the five sliders are built on the first layout. Each getter and setter resolves the fragment
 * again through getFragment, so after the fragment disappears, reads give NaN or a default and
 * writes do nothing. Edits are reported to the SampleView through a weak pointer, and the multimer
 * graph first asks that view whether the added budget is admitted. The file also holds the shared
 * palette and the comma formatting of numbers.
 */
#include "sample/FragmentView.h"

#include "model/GelSimTuning.h"
#include "platform/core/NumberText.h"
#include "platform/core/Numbers.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "sample/SampleView.h"
#include "ui/ColorPaletteView.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {

// Filled on the first getColorPalette call and shared by every editor.
std::vector<Color> FragmentView::sColorPalette;

namespace {

constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();

// The value text of a slider: the number as "%.9g" would print it, commas, then the unit.
std::string valueText(float v, const char* unit) {
    return addCommasToNumericStr(formatFloat(v)) + unit;
}

// A whole number in full (no exponent however large), commas between its digits.
std::string wholeNumberText(int n, const char* unit) {
    const std::string digits = std::to_string(n);
    // The sign is stripped before adding commas: passed whole, "-123" would become "-,123".
    if (n < 0)
        return "-" + addCommasToNumericStr(digits.substr(1)) + unit;
    return addCommasToNumericStr(digits) + unit;
}

} // namespace

FragmentView::FragmentView() {
    mBrace = kLayout.uiImage("brace.png");
    mContentScale = pixelScaleOf(getWindowContentScale());
    mHeading = kLayout.renderHead(kLayout.mFragmentHeading, mContentScale);
}

std::vector<Color>& FragmentView::getColorPalette() {
    // Filled once, from a twelve-entry table of 0..255 bytes converted to 0..1 floats.
    if (sColorPalette.empty()) {
        static constexpr unsigned char kBytes[12][3] = {
            {0, 102, 204}, {204, 0, 0},   {247, 67, 8}, {247, 147, 30}, {170, 170, 0}, {87, 187, 0},
            {0, 114, 0},   {3, 182, 162}, {23, 0, 222}, {115, 0, 222},  {184, 5, 108}, {51, 51, 51},
        };
        for (const auto& c : kBytes)
            sColorPalette.push_back(Color(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f));
    }
    return sColorPalette;
}

Color FragmentView::getRandomColorFromPalette(Rand* gen) {
    return ColorPaletteView::Palette(getColorPalette()).getRandomColor(gen);
}

Sample::Fragment* FragmentView::getFragment() {
    // Null when unbound, for a negative index, or for an index past the fragment list.
    if (!mSample || mFrag < 0 || size_t(mFrag) >= mSample->mFragments.size())
        return nullptr;
    return &mSample->mFragments[size_t(mFrag)];
}

void FragmentView::setFragment(std::shared_ptr<Sample> sample, int frag) {
    // The same sample and index skip the resync.
    if (sample == mSample && frag == mFrag)
        return;
    mSample = std::move(sample);
    mFrag = frag;
    syncWidgetsToModel();
}

void FragmentView::syncWidgetsToModel() {
    // Without a fragment, the widgets keep whatever they last showed.
    if (!getFragment())
        return;
    for (auto& slider : mSliders)
        slider->mSlider.pullValueFromGetter();
    if (mColorPalette)
        mColorPalette->pullValueFromGetter();
}

void FragmentView::setBounds(Rectf bounds) {
    View::setBounds(bounds);
    updateLayout();
}

void FragmentView::updateLayout() {
    // Sliders are built on the first layout because makeSliders uses shared_from_this, which
    // setBounds can call only once the editor is shared-owned.
    if (mSliders.empty())
        makeSliders();
    SliderView::layoutSlidersInWidth(mSliders, kLayout.mFragmentSliderPos, kLayout.mSliderRowStep,
                                     kLayout.mSliderWidth, kLayout.mSliderIconGap, kLayout.mSliderIconSize);
    if (mColorPalette && mColorPalette->mCols > 0) {
        // Integer division: 12 colours in 4 columns give 3 rows; colours past the last full row
        // get no space.
        int rows = int(mColorPalette->mPalette.mColors.size()) / mColorPalette->mCols;
        glm::vec2 pos = kLayout.mFragmentPalettePos;
        glm::vec2 cell = kLayout.mFragmentPaletteCellSize;
        mColorPalette->layout(Rectf(pos, pos + cell * glm::vec2(mColorPalette->mCols, rows)));
    }
    mBraceRect = kLayout.layoutBrace(mBounds);
    mMoleculeRect = Rectf(kLayout.mFragmentMoleculeBoxPos,
                          kLayout.mFragmentMoleculeBoxPos + kLayout.mFragmentMoleculeBoxSize);
    if (mHeading)
        mHeadingRect = kLayout.layoutHeadingText(mHeading, kLayout.mFragmentHeadingPos, mContentScale);
}

void FragmentView::makePalette() {
    mColorPalette = std::make_shared<ColorPaletteView>();
    mColorPalette->mPalette = ColorPaletteView::Palette(getColorPalette());
    mColorPalette->mCols = 4;
    mColorPalette->mCornerRadius = 4;
    mColorPalette->mSwatchInset = 2;
    mColorPalette->mSetter = [this](Color c) {
        if (auto* f = getFragment()) {
            f->mColor = c;
            fragmentDidChange();
        }
    };
    mColorPalette->mGetter = [this] {
        const auto* f = getFragment();
        // While unbound, the palette reports its first colour.
        return f ? f->mColor : getColorPalette().front();
    };
    mColorPalette->setParent(shared_from_this());
}

void FragmentView::bindScalar(Slider& slider, float Sample::Fragment::*field) {
    // A stale binding reads NaN, which the slider ignores, and writes nothing.
    slider.mGetter = [this, field] {
        const auto* f = getFragment();
        return f ? f->*field : kNoValue;
    };
    slider.mSetter = [this, field](float v) {
        if (auto* f = getFragment()) {
            f->*field = v;
            fragmentDidChange();
        }
    };
}

Slider FragmentView::makeSizeSlider() {
    Slider s;
    s.mValueMappedLo = float(GelSim::kTuning.mSliderBaseCountMin);
    s.mValueMappedHi = float(GelSim::kTuning.mSliderBaseCountMax);
    s.mValueQuantize = 100;
    // The base count is handed to the slider as a float; NaN while unbound.
    s.mGetter = [this] {
        const auto* f = getFragment();
        return f ? float(f->mBases) : kNoValue;
    };
    s.mSetter = [this](float v) {
        if (auto* f = getFragment()) {
            // The range's top follows "BaseCountHigh", which has no upper bound.
            f->mBases = saturatingCast(std::roundf(v));
            fragmentDidChange();
        }
    };
    // The fragment's own size: the knob sits on the 100 bp grid, but a 250 bp ladder band is
    // 250 bp, not the 300 its knob shows.
    s.mMappedValueToString = [this](float v) {
        const auto* f = getFragment();
        // While bound, the text shows the exact count rather than the quantized knob value;
        // unbound, it formats the knob value.
        return f ? wholeNumberText(f->mBases, " bp") : valueText(v, " bp");
    };
    return s;
}

Slider FragmentView::makeMassSlider() {
    Slider s;
    s.mValueMappedLo = GelSim::kTuning.mSliderMassMin;
    s.mValueMappedHi = GelSim::kTuning.mSliderMassMax;
    bindScalar(s, &Sample::Fragment::mMass);
    // Rounded to whole nanograms: 12.6 is shown as "13 ng".
    s.mMappedValueToString = [](float v) { return valueText(std::roundf(v), " ng"); };
    return s;
}

Slider FragmentView::makeAspectSlider() {
    Slider s;
    s.mValueMappedLo = 1;
    s.mValueMappedHi = GelSim::kTuning.mSliderAspectRatioMax;
    bindScalar(s, &Sample::Fragment::mAspectRatio);
    s.mMappedValueToString = [](float v) { return valueText(std::roundf(v), " : 1"); };
    return s;
}

Slider FragmentView::makeMultimerSlider() {
    Slider s;
    s.mStyle = Slider::Graph;
    s.mGraphHeight = kLayout.mSliderGraphHeight;
    // The notches mark weights 0 and 1 on the graph's own 0 .. 1 axis, so they go in before the
    // mapped range is set.
    s.addNotchAtMappedValue(0);
    s.addNotchAtMappedValue(1);
    s.mNotchAction = Slider::SnapToNearestWithinDist;
    s.mNotchSnapToDist = 8;
    s.mValueMappedLo = 1;
    s.mValueMappedHi = float(GelSim::kTuning.mSliderAggregateMaxMultimer);
    s.mValueQuantize = 0.05f;
    // One graph value per multimer up to the tuned maximum; a negative maximum gives none.
    s.mGraphValues.assign(size_t(std::max(GelSim::kTuning.mSliderAggregateMaxMultimer, 0)), 0.f);
    s.mGraphGetter = [this] {
        const auto* f = getFragment();
        std::vector<float> w = f ? f->mAggregate.mWeights : std::vector<float>();
        // A fragment without weights reads as a single weight of 1; the list is then padded with
        // zeros to the current maximum.
        if (w.empty())
            w.push_back(1.f);
        // Read at every call: a reload of the tuning changes the padding of an open editor.
        int n = GelSim::kTuning.mSliderAggregateMaxMultimer;
        if (int(w.size()) < n)
            w.resize(size_t(n), 0.f);
        return w;
    };
    s.mGraphSetter = [this](std::vector<float> weights) {
        if (auto* f = getFragment()) {
            Sample::Fragment edited = *f;
            edited.mAggregate.mWeights = std::move(weights);
            auto sampleView = mSampleView.lock();
            // The edit is tried on a copy, and only the budget difference it causes is asked for.
            // A refusal leaves the fragment unchanged, and with no live sample view the edit is
            // always applied.
            if (sampleView && !sampleView->admitsGrowth(Budget::tally(edited) - Budget::tally(*f)))
                return;
            f->mAggregate.mWeights = std::move(edited.mAggregate.mWeights);
            fragmentDidChange();
        }
    };
    return s;
}

Slider FragmentView::makeDegradeSlider() {
    Slider s;
    s.mValueMappedLo = 0;
    s.mValueMappedHi = 2;
    // Three fixed notches, snapped to when the knob is released near one.
    s.addFixedNotches(3);
    s.mNotchAction = Slider::SnapToNearestWithinDist;
    bindScalar(s, &Sample::Fragment::mDegrade);
    return s;
}

void FragmentView::makeSliders() {
    makePalette();
    // Ranges are copied from the tuning now and kept for the editor's life.
    std::pair<const char*, Slider> sliders[] = {
        {"size", makeSizeSlider()},       {"concentration", makeMassSlider()},
        {"aspect", makeAspectSlider()},   {"multimer", makeMultimerSlider()},
        {"degrade", makeDegradeSlider()},
    };
    const auto iconFolder = kLayout.sliderIconPath();
    const auto self = shared_from_this();
    // Each slider loads icons "<name>-lo.png" and "<name>-hi.png", and its view is parented to
    // this editor.
    for (auto& [name, slider] : sliders) {
        slider.loadIcons(iconFolder / (std::string(name) + "-lo.png"),
                         iconFolder / (std::string(name) + "-hi.png"));
        auto view = std::make_shared<SliderView>(slider);
        view->setParent(self);
        mSliders.push_back(view);
    }
}

void FragmentView::fragmentDidChange() {
    // A stale index reports nothing to the sample view.
    if (!getFragment())
        return;
    if (auto sampleView = mSampleView.lock())
        sampleView->fragmentDidChange(mFrag);
}

void FragmentView::draw() {
    gl::ScopedColor restore;
    if (mBrace) {
        gl::color(ColorA::white());
        gl::draw(mBrace, mBraceRect);
    }
    float radius = kLayout.mFragmentMoleculeBoxCornerRadius;
    gl::color(ColorA(kLayout.mFragmentMoleculeBoxShadowColor));
    gl::drawSolidRoundedRect(mMoleculeRect + kLayout.mFragmentMoleculeBoxShadowOffset, radius);
    gl::color(ColorA(kLayout.mFragmentMoleculeBoxFillColor));
    gl::drawSolidRoundedRect(mMoleculeRect, radius);
    gl::color(ColorA(kLayout.mFragmentMoleculeBoxFrameColor));
    gl::drawStrokedRoundedRect(mMoleculeRect, radius);
    auto sampleView = mSampleView.lock();
    // The representative molecule needs both a live sample view and an existing fragment.
    if (sampleView && getFragment())
        sampleView->mMolecularSim.drawRepresentativeOfFrag(mFrag, mMoleculeRect.getCenter());

    if (kLayout.mDebugDrawLayout) {
        gl::color(ColorA(kLayout.mDebugLayoutColor));
        gl::drawStrokedRect(mBounds);
    }
    if (mHeading) {
        gl::color(ColorA::white());
        gl::draw(mHeading, mHeadingRect);
    }
}

void FragmentView::close() {
    // Removes itself only while listed, so a second close does nothing.
    if (mCollection && mCollection->isListed(shared_from_this()))
        mCollection->removeView(shared_from_this());
}

// Builds the result backwards, inserting characters at the front with a comma before every third
// one counted from the right: "1234567" becomes "1,234,567".
std::string addCommasToNumericStr(std::string str) {
    std::string out;
    out.reserve(str.size() + str.size() / 3);
    for (size_t i = 0; i < str.size(); ++i) {
        if (i != 0 && i % 3 == 0)
            out.insert(out.begin(), ',');
        out.insert(out.begin(), str[str.size() - 1 - i]);
    }
    return out;
}

} // namespace velmor
