/*
 * A dye settings panel attached to a sample view: one block slider per dye, a buffer view child,
 * and two rendered headings under a brace. Every slider looks up the owner's current sample at
 * each call, reading its dye amount or, after the owner's growth budget admits the change, writing
 * it and telling the gel host through modelDidChange. setup must run after the panel is held by a
 * shared pointer, since it parents children with shared_from_this, and it ends with layout.
 */
#include "sample/SampleSettingsView.h"

#include "model/Dye.h"
#include "model/GelSimTuning.h"
#include "model/Sample.h"
#include "platform/core/NumberText.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "sample/BufferView.h"
#include "sample/GelViewHost.h"
#include "sample/SampleView.h"
#include "sample/TextLabel.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

namespace velmor {

// shared_from_this is used in makeSliders and below, so the panel must already be owned by a
// shared pointer when setup runs.
void SampleSettingsView::setup(std::shared_ptr<SampleView> owner) {
    mSampleView = owner;
    mBrace = kLayout.uiImage("brace.png");
    makeSliders();

    mBufferView = std::make_shared<BufferView>();
    mBufferView->setup();
    mBufferView->setParent(shared_from_this());
    // Without an owner the buffer view gets no sample and no gel view.
    mBufferView->setSample(owner ? owner->mSample : nullptr);
    if (owner)
        mBufferView->mGelView = owner->mGelView;
    const glm::vec2 pos = kLayout.mSampleSettingsBufferViewPos;
    mBufferView->setFrame(Rectf(pos, pos + kLayout.mBufferViewSize));
    mBufferView->setBounds(Rectf(glm::vec2(0), kLayout.mBufferViewSize));

    // The content scale is kept so layout can turn the headings' pixel sizes into points.
    mContentScale = pixelScaleOf(getWindowContentScale());
    mDyesHeading = kLayout.renderSubhead("Dyes", mContentScale);
    mHeading = kLayout.renderHead(kLayout.mSampleSettingsHeading, mContentScale);
    layout();
}

void SampleSettingsView::makeSliders() {
    const int scale = pixelScaleOf(getWindowContentScale());
    // The panel owns its slider views, so `this` outlives every call. The sample is looked up
    // through the owner at each one.
    auto sample = [this]() -> Sample* {
        auto owner = mSampleView.lock();
        return owner && owner->mSample ? owner->mSample.get() : nullptr;
    };
    for (int i = 0; i < Dye::kNumDyes; ++i) {
        Slider s;
        s.mStyle = Slider::Block;
        s.mBlockCornerRadius = kLayout.mBlockSliderCornerRadius;
        const Color c = Dye::kColors[size_t(i)];
        s.mBlockFillColor = ColorA(c, 1);
        // The back colour is the dye colour moved 80% of the way toward white: a channel of 0.5
        // becomes 0.9.
        s.mBlockBackColor = ColorA(c.r + (1 - c.r) * 0.8f, c.g + (1 - c.g) * 0.8f, c.b + (1 - c.b) * 0.8f, 1);
        // Copied now: a reloaded range reaches panels opened afterwards.
        s.mValueMappedLo = GelSim::kTuning.mSliderDyeMassMin;
        s.mValueMappedHi = GelSim::kTuning.mSliderDyeMassMax;
        s.mValueQuantize = 1.f;
        s.mSetter = [this, sample, i](float v) {
            if (Sample* target = sample()) {
                // A first mass on a dye entry adds a band; a missing entry is added.
                auto owner = mSampleView.lock();
                // A change the owner's budget refuses is dropped, leaving the sample unchanged;
                // without an owner, no budget check is made.
                if (owner && !owner->admitsGrowth(Budget::growthOfSetDye(*target, i, v)))
                    return;
                target->setDye(i, v);
                modelDidChange();
            }
        };
        // With no sample the slider reads 0.
        s.mGetter = [sample, i] {
            const Sample* target = sample();
            return target ? target->getDye(i) : 0.f;
        };
        s.mMappedValueToString = [](float v) { return formatFloat(v) + " mM"; };
        // Takes the starting position from the getter, so the slider opens at the sample's current
        // amount.
        s.pullValueFromGetter();
        int iconScale = 1;
        auto icon = kLayout.uiImage("molecules", std::string(Dye::kIconName[size_t(i)]) + ".png", &iconScale);
        // Slot 1 holds the dye's image, and slot 0 its rendered name.
        s.setIcon(1, icon, iconScale);
        s.setIcon(0, renderSliderLabel(std::string(Dye::kNames[size_t(i)]), scale), scale);
        auto view = std::make_shared<SliderView>(s);
        view->setParent(shared_from_this());
        mSliders.push_back(view);
    }
}

void SampleSettingsView::setBounds(Rectf bounds) {
    // The base class stores the bounds first, so layout sees the new mBounds.
    View::setBounds(bounds);
    layout();
}

void SampleSettingsView::layout() {
    mBraceRect = kLayout.layoutBrace(mBounds);
    const glm::vec2 sliderPos = kLayout.mSampleSettingsSliderPos;
    SliderView::layoutSlidersFromBar(mSliders, sliderPos, kLayout.mSampleSettingsSliderRowStep,
                                     kLayout.mBlockSliderBarSize, kLayout.mBlockSliderIconGap);
    if (mDyesHeading) {
        // The subhead's bottom edge sits mSampleSettingsSubheadGap above the slider row, its size
        // turned from pixels to points and snapped to the pixel grid.
        const glm::vec2 size = pointSizeOf(mDyesHeading->getSize(), mContentScale);
        const float bottom = sliderPos.y - kLayout.mSampleSettingsSubheadGap;
        mDyesHeadingRect = snapToPixel(Rectf(sliderPos.x, bottom - size.y, sliderPos.x + size.x, bottom));
    }
    if (mHeading)
        mHeadingRect = kLayout.layoutHeadingText(mHeading, kLayout.mSampleSettingsHeadingPos, mContentScale);
}

void SampleSettingsView::draw() {
    // Restores the caller's colour when draw returns.
    gl::ScopedColor restore;
    gl::color(ColorA::white());
    if (mBrace)
        gl::draw(mBrace, mBraceRect);
    gl::color(kLayout.mSettingsSeparatorColor);
    const glm::vec2 from = kLayout.mSampleSettingsSeparatorPos;
    gl::drawLine(from, from + glm::vec2(kLayout.mSampleSettingsSeparatorLength, 0.f));
    gl::color(ColorA::white());
    if (mDyesHeading)
        gl::draw(mDyesHeading, mDyesHeadingRect);
    if (mHeading)
        gl::draw(mHeading, mHeadingRect);
}

void SampleSettingsView::modelDidChange() {
    auto owner = mSampleView.lock();
    if (!owner)
        return;
    // With no live host, nothing is told.
    if (auto host = owner->mGelView.lock())
        host->sampleDidChange(owner->mSample);
}

// A panel that is not in a collection, or that the collection does not remove, is detached from
// its parent instead.
void SampleSettingsView::close() {
    // Outside a collection the owner's child list would still hold a closed panel.
    if (!mCollection || !mCollection->removeView(shared_from_this()))
        setParent(nullptr);
}

} // namespace velmor
