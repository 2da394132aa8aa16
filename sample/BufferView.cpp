/*
 * Implements the buffer editor. setup builds the sliders, heading and preset labels. setSample and
 * setGel install getter and setter lambdas over the bound model, and both the sliders and the
 * preset strip read and write through them. Each edit ends in modelDidChange, which recomputes the
 * matching preset and tells the gel view host. updateLayout places the sliders, the three-cell
 * strip and the heading from layout constants, and draw paints them.
 */
#include "sample/BufferView.h"

#include "model/Config.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "sample/GelViewHost.h"
#include "sample/TextLabel.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"

#include <algorithm>
#include <charconv>

namespace velmor {

std::string bufferValueText(float mM) {
    char text[64];
    // Fixed notation with one decimal is locale independent: 44.5 gives "44.5 mM". On an error
    // only the unit is returned.
    auto [end, ec] = std::to_chars(text, text + sizeof(text), double(mM), std::chars_format::fixed, 1);
    if (ec != std::errc())
        return " mM";
    return std::string(text, end) + " mM";
}

void BufferView::makeSliders() {
    const int scale = pixelScaleOf(getWindowContentScale());
    for (int i = 0; i < Buffer::kNumParams; ++i) {
        Slider s;
        s.mValueMappedLo = 0.f;
        // Each component runs from 0 to its own maximum in steps of 0.5.
        s.mValueMappedHi = kBufferParamMax[size_t(i)];
        s.mValueQuantize = 0.5f;
        s.mStyle = Slider::Block;
        s.mNotchAction = Slider::SnapToNearestWithinDist;
        s.mIsEnabled = kConfig.mEnableBufferSliders;
        // The editor owns its slider views, so they never call into a destroyed editor.
        s.mSetter = [this, i](float v) {
            Buffer b = getBuffer();
            b.mValue[size_t(i)] = v;
            if (!mSetBuffer)
                return;
            mSetBuffer(b);
            modelDidChange();
        };
        s.mGetter = [this, i] { return getBuffer().mValue[size_t(i)]; };
        s.mMappedValueToString = [](float v) { return bufferValueText(v); };
        // Runs once the getter exists, so the knob starts at the bound value, or 0 while unbound.
        s.pullValueFromGetter();
        s.mBlockFillColor = ColorA(kLayout.mBufferSliderFillColor, 1);
        s.mBlockBackColor = ColorA(kLayout.mBufferSliderBackColor, 1);
        s.mTextLabelColor = ColorA(kLayout.mBufferSliderTextColor, 1);
        s.mBlockCornerRadius = kLayout.mBlockSliderCornerRadius;
        int iconScale = 1;
        auto icon =
            kLayout.uiImage("molecules", std::string(kBufferParamIconName[size_t(i)]) + ".png", &iconScale);
        // Slot 1 holds the molecule image and slot 0 the rendered name; updateLayout aligns the
        // heading to slot 0's right edge.
        s.setIcon(1, icon, iconScale);
        s.setIcon(0, renderSliderLabel(std::string(kBufferParamName[size_t(i)]), scale), scale);
        auto view = std::make_shared<SliderView>(s);
        view->setParent(shared_from_this());
        mSliders.push_back(view);
    }
}

void BufferView::setup() {
    // Sliders must exist before syncPresetToModel, which rewrites their notches. makeSliders uses
    // shared_from_this, so setup must run after the editor is owned by a shared_ptr.
    makeSliders();
    mContentScale = pixelScaleOf(getWindowContentScale());
    mHeading = kLayout.renderSubhead("Buffer", mContentScale);
    mPresetLabels.clear();
    for (int k = 0; k < kNumBufferPresets; ++k)
        mPresetLabels.push_back(renderLabel(std::string(kBufferPresetNames[size_t(k)]),
                                            kLayout.mBufferPresetsFontName, kLayout.mBufferPresetsFontSize,
                                            kLayout.mBufferPresetsTextColor, mContentScale));
    syncPresetToModel();
}

Buffer BufferView::getBuffer() const {
    return mGetBuffer ? mGetBuffer() : Buffer();
}

void BufferView::syncPresetToModel() {
    const Buffer b = getBuffer();
    // Every preset is compared; if two were equal, the later one would win.
    mSelectedPreset = -1;
    for (int k = 0; k < kNumBufferPresets; ++k)
        if (b == kBufferPresets[size_t(k)])
            mSelectedPreset = k;
    // Off a preset the notches stay, so a slider dragged away snaps back to the last preset.
    if (mSelectedPreset < 0)
        return;
    const Buffer& preset = kBufferPresets[size_t(mSelectedPreset)];
    // One notch per slider, at that preset's value for the slider's component.
    for (size_t i = 0; i < mSliders.size() && i < preset.mValue.size(); ++i) {
        Slider& s = mSliders[i]->mSlider;
        s.mNotches.clear();
        s.addNotchAtMappedValue(preset.mValue[i]);
    }
}

void BufferView::modelDidChange() {
    syncPresetToModel();
    auto host = mGelView.lock();
    if (!host)
        return;
    if (mSample)
        host->sampleDidChange(mSample);
    else if (mGel)
        host->gelDidChange();
}

void BufferView::setSample(std::shared_ptr<Sample> sample) {
    // With a gel bound, mSample is null, so setSample(nullptr) does not return here; it goes on to
    // unbind the gel.
    if (sample == mSample && !mGel)
        return;
    mSample = std::move(sample);
    mGel.reset();
    // Both lambdas are cleared first, so a null argument leaves the editor unbound.
    mGetBuffer = nullptr;
    mSetBuffer = nullptr;
    if (mSample) {
        // The lambdas read mSample when called, not when installed.
        mGetBuffer = [this] { return mSample->mBuffer; };
        mSetBuffer = [this](Buffer b) { mSample->mBuffer = b; };
    }
    syncPresetToModel();
}

void BufferView::setGel(std::shared_ptr<Gel> gel) {
    if (gel == mGel && !mSample)
        return;
    mGel = std::move(gel);
    mSample.reset();
    mGetBuffer = nullptr;
    mSetBuffer = nullptr;
    if (mGel) {
        mGetBuffer = [this] { return mGel->mBuffer; };
        // Gel writes go through setBuffer, while sample writes assign the field directly.
        mSetBuffer = [this](Buffer b) { mGel->setBuffer(b); };
    }
    syncPresetToModel();
}

void BufferView::mouseDown(MouseEvent event) {
    // The click is converted into the editor's own coordinates before the strip test.
    const glm::vec2 p = transformPoint(getRootToChildMatrix(), event.getPos());
    if (!mPresetsRect.contains(p))
        return;
    // The strip is split into three equal cells: a click 50 units into a 90-wide strip gives t =
    // 1.67, which selects preset 1. The clamp keeps the right edge on preset 2.
    const float t = 3.f * (p.x - mPresetsRect.x1) / (mPresetsRect.x2 - mPresetsRect.x1);
    const int k = std::clamp(int(t), 0, kNumBufferPresets - 1);
    // The highlight moves even while unbound, although the model is not changed then.
    mSelectedPreset = k;
    if (!mSetBuffer)
        return;
    mSetBuffer(kBufferPresets[size_t(k)]);
    modelDidChange();
}

void BufferView::setBounds(Rectf bounds) {
    View::setBounds(bounds);
    updateLayout();
}

void BufferView::updateLayout() {
    SliderView::layoutSlidersFromBar(mSliders, kLayout.mBufferSliderPos, kLayout.mBufferSliderRowStep,
                                     kLayout.mBlockSliderBarSize, kLayout.mBlockSliderIconGap);
    mPresetsRect = Rectf(kLayout.mBufferPresetsPos, kLayout.mBufferPresetsPos + kLayout.mBufferPresetsSize);
    // Shrinks the strip by half a unit on every side.
    mPresetsRect.inflate(glm::vec2(-0.5f));

    mPresetLabelRects.clear();
    const float w = mPresetsRect.x2 - mPresetsRect.x1;
    for (size_t k = 0; k < mPresetLabels.size(); ++k) {
        Rectf r;
        if (mPresetLabels[k]) {
            const glm::vec2 size = pointSizeOf(mPresetLabels[k]->getSize(), mContentScale);
            // Label centres sit at 1/6, 3/6 and 5/6 of the width (15, 45 and 75 for a width of
            // 90), one unit below the strip's middle.
            const glm::vec2 center(mPresetsRect.x1 + w * float(2 * k + 1) / 6.f,
                                   (mPresetsRect.y1 + mPresetsRect.y2) / 2.f + 1.f);
            r = snapToPixel(Rectf(center - size / 2.f, center + size / 2.f));
        }
        mPresetLabelRects.push_back(r);
    }

    // "Buffer" ends where the component names end and sits on the preset labels' baseline.
    if (mHeading && !mSliders.empty() && !mPresetLabelRects.empty()) {
        const SliderView& first = *mSliders.front();
        // Maps the right edge of the first slider's name icon from that slider's bounds into the
        // editor's space.
        const glm::vec2 nameEnd = transformPoint(getRectMappingAsMatrix(first.mBounds, first.mFrame),
                                                 glm::vec2(first.mSlider.mIconRect[0].x2, 0.f));
        const glm::vec2 size = pointSizeOf(mHeading->getSize(), mContentScale);
        const float bottom = mPresetLabelRects.front().y2;
        // Right-aligned to the end of the names, with its bottom on the first preset label's
        // bottom.
        mHeadingRect = snapToPixel(Rectf(nameEnd.x - size.x, bottom - size.y, nameEnd.x, bottom));
    }
}

void BufferView::draw() {
    gl::ScopedColor restore;
    if (kLayout.mDebugDrawLayout) {
        gl::color(kLayout.mDebugLayoutColor);
        gl::drawStrokedRect(mBounds);
    }
    gl::color(ColorA::white());
    if (mHeading)
        gl::draw(mHeading, mHeadingRect);
    const float w = mPresetsRect.x2 - mPresetsRect.x1;
    for (size_t k = 0; k < mPresetLabels.size(); ++k) {
        // The highlight is filled before the label so that the text stays on top.
        if (int(k) == mSelectedPreset) {
            gl::color(ColorA(kLayout.mBufferPresetsSelectColor, 1));
            gl::drawSolidRect(Rectf(mPresetsRect.x1 + float(k) * w / 3.f, mPresetsRect.y1,
                                    mPresetsRect.x1 + float(k + 1) * w / 3.f, mPresetsRect.y2));
        }
        gl::color(ColorA::white());
        if (mPresetLabels[k] && k < mPresetLabelRects.size())
            gl::draw(mPresetLabels[k], mPresetLabelRects[k]);
    }
    gl::color(ColorA(kLayout.mBufferPresetsFrameColor, 1));
    gl::drawStrokedRoundedRect(mPresetsRect, kLayout.mBufferPresetsCornerRadius);
    // Dividers are drawn only on the inner boundaries, between the cells.
    for (int k = 1; k < kNumBufferPresets; ++k) {
        const float x = mPresetsRect.x1 + float(k) * w / 3.f;
        gl::drawLine({x, mPresetsRect.y1}, {x, mPresetsRect.y2});
    }
}

// The sliders tick themselves.
void BufferView::tick(float) {}

} // namespace velmor
