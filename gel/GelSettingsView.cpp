/*
 * Builds the "Gel" settings panel for one gel view. setup keeps the gel view weakly, loads the
 * brace, builds the sliders, adds a buffer editor child, renders the heading and lays everything
 * out. Each slider's getter and setter find the gel through the gel view at the moment of the
 * call. A setter changes the gel and then asks the gel view to refresh. layout and draw only place
 * and paint the brace, separator, heading and sliders, while close detaches the panel from its
 * collection or its parent.
 */
#include "gel/GelSettingsView.h"

#include "gel/GelView.h"
#include "model/Config.h"
#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "platform/core/NumberText.h"
#include "platform/core/Numbers.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "sample/BufferView.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmor {

namespace {

// A getter's answer without a gel: NaN leaves the slider showing what it showed.
constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Must run on a panel already held by a shared_ptr, since it hands shared_from_this to its
// children; sliders are made before the buffer view, so the buffer view becomes the later child.
void GelSettingsView::setup(std::shared_ptr<GelView> gelView) {
    mGelView = gelView;
    mBrace = kLayout.uiImage("brace.png");
    makeSliders();

    mBufferView = std::make_shared<BufferView>();
    mBufferView->setup();
    mBufferView->setParent(shared_from_this());
    // Without a gel view, or with a gel view showing no gel, the buffer editor is bound to no gel.
    mBufferView->setGel(gelView ? gelView->mGel : nullptr);
    mBufferView->mGelView = gelView;
    const glm::vec2 pos = kLayout.mGelSettingsBufferViewPos;
    mBufferView->setFrame(Rectf(pos, pos + kLayout.mBufferViewSize));
    mBufferView->setBounds(Rectf(glm::vec2(0), kLayout.mBufferViewSize));

    // The scale is found before the heading is rendered, because the heading is rendered at it;
    // layout comes last because it needs the heading's size.
    mContentScale = pixelScaleOf(getWindowContentScale());
    mHeading = kLayout.renderHead(kLayout.mGelSettingsHeading, mContentScale);
    layout();
}

// The order of calls is the order of mSliders, and so the top-to-bottom order layout gives them.
void GelSettingsView::addSlider(const Slider& slider) {
    auto view = std::make_shared<SliderView>(slider);
    view->setParent(shared_from_this());
    mSliders.push_back(view);
}

// Icons are looked up as name plus "-lo.png" and "-hi.png"; pulling from the getter starts the
// slider at the gel's current value.
void GelSettingsView::addSliderWithIcons(Slider slider, const std::string& name) {
    slider.loadIcons(kLayout.sliderIconPath() / (name + "-lo.png"),
                     kLayout.sliderIconPath() / (name + "-hi.png"));
    slider.pullValueFromGetter();
    addSlider(slider);
}

void GelSettingsView::makeSliders() {
    const GelSim::Tuning& tuning = GelSim::kTuning;
    // The panel owns its slider views, so `this` outlives every call; the gel is looked up
    // through the gel view at each one, so a gel opened meanwhile is the one edited.
    auto gel = [this]() -> Gel* {
        auto view = mGelView.lock();
        return view && view->mGel ? view->mGel.get() : nullptr;
    };
    auto changed = [this] {
        if (auto view = mGelView.lock())
            view->gelDidChange();
    };

    Slider lanes;
    // Whole lanes only: the mapped range comes from the sim tuning and quantizes to steps of 1,
    // and saturatingCast keeps an out-of-range float from overflowing int.
    lanes.mValueMappedLo = float(tuning.mSliderNumLanesMin);
    lanes.mValueMappedHi = float(tuning.mSliderNumLanesMax);
    lanes.mValueQuantize = 1.f;
    lanes.mSetter = [gel, changed](float v) {
        if (Gel* g = gel()) {
            g->setNumLanes(saturatingCast<int>(v));
            changed();
        }
    };
    lanes.mGetter = [gel] {
        Gel* g = gel();
        return g ? float(g->mNumLanes) : kNoValue;
    };
    lanes.mMappedValueToString = [](float v) { return formatFloat(v); };
    addSliderWithIcons(lanes, "gel-lanes");

    // With no gel view left, the timeline slider's setter does nothing and its getter gives NaN.
    if (!kConfig.mTimelineUnderGel)
        addSlider(getTimelineSlider(mGelView.lock()));

    Slider damage;
    damage.mSetter = [gel, changed](float v) {
        if (Gel* g = gel()) {
            g->setWellDamage(v);
            changed();
        }
    };
    damage.mGetter = [gel] {
        Gel* g = gel();
        return g ? g->mWellDamage : kNoValue;
    };
    addSliderWithIcons(damage, "well-damage");

    Slider voltage;
    // The voltage snaps to the default voltage or to 0 when dragged near either, and moves in
    // whole volts.
    voltage.mValueMappedLo = tuning.mSliderVoltageLow;
    voltage.mValueMappedHi = tuning.mSliderVoltageHigh;
    voltage.mValueQuantize = 1.f;
    voltage.addNotchAtMappedValue(tuning.mSliderVoltageDefaultValue);
    voltage.addNotchAtMappedValue(0.f);
    voltage.mNotchAction = Slider::SnapToNearestWithinDist;
    voltage.mSetter = [gel, changed](float v) {
        if (Gel* g = gel()) {
            g->setVoltage(v);
            changed();
        }
    };
    voltage.mGetter = [gel] {
        Gel* g = gel();
        return g ? g->mVoltage : kNoValue;
    };
    voltage.mMappedValueToString = [](float v) { return formatFloat(v) + " V"; };
    addSliderWithIcons(voltage, "voltage");

    // Shown as a control but bound to nothing: disabled, resting in the middle.
    Slider rotate;
    rotate.mValueMappedLo = -tuning.mSliderGelRotateMax;
    rotate.mValueMappedHi = tuning.mSliderGelRotateMax;
    rotate.addFixedNotches(3);
    rotate.mNotchAction = Slider::SnapToNearestWithinDist;
    rotate.mIsEnabled = false;
    rotate.mValue = 0.5f;
    addSliderWithIcons(rotate, "gel-rotate");
}

// The brace is laid out from mBounds, so every change of bounds lays the panel out again.
void GelSettingsView::setBounds(Rectf bounds) {
    View::setBounds(bounds);
    layout();
}

void GelSettingsView::layout() {
    mBraceRect = kLayout.layoutBrace(mBounds);
    // Places the sliders in mSliders order, starting at the panel's slider position and one row
    // step apart.
    SliderView::layoutSlidersInWidth(mSliders, kLayout.mGelSettingsSliderPos, kLayout.mSliderRowStep,
                                     kLayout.mSliderWidth, kLayout.mSliderIconGap, kLayout.mSliderIconSize);
    // The heading texture may be absent; the sliders and brace are placed regardless.
    if (mHeading)
        mHeadingRect = kLayout.layoutHeadingText(mHeading, kLayout.mGelSettingsHeadingPos, mContentScale);
}

void GelSettingsView::draw() {
    // Restores the drawing color on return, so the colors set here do not carry into later
    // drawing.
    gl::ScopedColor restore;
    if (mBrace) {
        gl::color(ColorA::white());
        gl::draw(mBrace, mBraceRect);
    }
    gl::color(kLayout.mSettingsSeparatorColor);
    const glm::vec2 from = kLayout.mGelSettingsSeparatorPos;
    gl::drawLine(from, from + glm::vec2(kLayout.mGelSettingsSeparatorLength, 0.f));
    if (mHeading) {
        gl::color(ColorA::white());
        gl::draw(mHeading, mHeadingRect);
    }
}

void GelSettingsView::close() {
    // Outside a collection the owner's child list would still hold a closed panel.
    if (!mCollection || !mCollection->removeView(shared_from_this()))
        setParent(nullptr);
}

// Rounds the fraction of maxMinutes to an int, then prints that count divided by 60 and its
// remainder: value 0.5 with maxMinutes 150 gives 75, printed "1:15"; value -0.1 with 50 gives -5,
// printed "-0:05".
std::string GelSettingsView::timelineText(float value, int maxMinutes) {
    // The magnitude is taken in long long, so a count saturated to the lowest int still has a
    // positive absolute value.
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

// No mapped range is set here. The label uses the sim tuning's timeline maximum, and the final
// pull starts the slider at the gel's current time.
Slider GelSettingsView::getTimelineSlider(const std::shared_ptr<GelView>& gelView) {
    Slider s;
    std::weak_ptr<GelView> weakView = gelView;
    s.mSetter = [weakView](float v) {
        std::shared_ptr<GelView> view = weakView.lock();
        if (!view || !view->mGel)
            return;
        // The time is set first, so the refresh that follows renders the gel at that time.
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
