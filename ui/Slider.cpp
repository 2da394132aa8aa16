#include "ui/Slider.h"

#include "platform/core/Numbers.h"
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// The step of a mapped range in normalised units, or 0 when there is no usable step (none set, a
// reversed or empty range, or anything non-finite).
float normalizedStep(float quantize, float lo, float hi) {
    if (!(quantize > 0.f) || !std::isfinite(quantize))
        return 0.f;
    float step = quantize / (hi - lo);
    return (step > 0.f && std::isfinite(step)) ? step : 0.f;
}

// v moved onto the grid of step, kept when there is no grid.
float roundToStep(float v, float step) {
    if (step <= 0.f)
        return v;
    float stepped = std::round(v / step) * step;
    return std::isfinite(stepped) ? stepped : v;
}

// (g - lo) / (hi - lo); a non-finite result (empty range, non-finite model value) gives fallback.
float normalize(float g, float lo, float hi, float fallback) {
    float v = (g - lo) / (hi - lo);
    return std::isfinite(v) ? v : fallback;
}

// lo + (hi - lo) * v, or the nearest finite stand-in when a bound is not finite.
float lerpMapped(float lo, float hi, float v) {
    float m = lo + (hi - lo) * v;
    if (std::isfinite(m))
        return m;
    if (std::isfinite(lo))
        return lo;
    return std::isfinite(hi) ? hi : 0.f;
}

} // namespace

float Slider::getMappedValue() const {
    float m = roundToStep(lerpMapped(mValueMappedLo, mValueMappedHi, mValue), mValueQuantize);
    m = m < mValueMappedLo ? mValueMappedLo : std::min(m, mValueMappedHi);
    // Only a non-finite bound can make the clamp non-finite.
    return std::isfinite(m) ? m : lerpMapped(mValueMappedLo, mValueMappedHi, 0.f);
}

std::vector<float> Slider::getMappedGraphValues() const {
    std::vector<float> mapped;
    mapped.reserve(mGraphValues.size());
    for (float x : mGraphValues)
        mapped.push_back(lerpMapped(mGraphValueMappedLo, mGraphValueMappedHi, std::isfinite(x) ? x : 0.f));
    return mapped;
}

int Slider::findNearestNotch(float v) const {
    int best = -1;
    float bestDist = 0.f;
    for (size_t i = 0; i < mNotches.size(); ++i) {
        float d = std::fabs(mNotches[i] - v);
        if (!std::isfinite(d))
            continue;
        if (best < 0 || d < bestDist) {
            best = int(i);
            bestDist = d;
        }
    }
    return best;
}

void Slider::setNormalizedValue(float v) {
    // A NaN has no position on the bar: the edit is dropped rather than guessed.
    if (std::isnan(v))
        return;
    v = clamp01KeepNan(v);
    mValue = v;
    if (!mNotches.empty() && mNotchAction == SnapToNearestWithinDist) {
        int n = findNearestNotch(v);
        float barLength = std::fabs(mEndpoint[1].x - mEndpoint[0].x);
        if (n >= 0 && std::fabs(mNotches[n] - v) * barLength <= mNotchSnapToDist)
            v = mNotches[n];
    }
    float step = normalizedStep(mValueQuantize, mValueMappedLo, mValueMappedHi);
    if (step > 0.f)
        v = clamp01KeepNan(roundToStep(v, step));
    mValue = std::isfinite(v) ? v : mValue;
    pushValueToSetter();
}

void Slider::setValueWithMouse(glm::vec2 p) {
    if (mStyle == Graph) {
        editGraphColumn(p);
        return;
    }
    Rectf r = calcPickRect();
    setNormalizedValue((p.x - r.x1) / (r.x2 - r.x1));
}

void Slider::editGraphColumn(glm::vec2 p) {
    if (mGraphValues.empty())
        return;
    int n = int(mGraphValues.size());
    float t = (p.x - mEndpoint[0].x) / (mEndpoint[1].x - mEndpoint[0].x);
    // A column spans [i / n, (i + 1) / n) of the bar; NaN (a collapsed bar) picks column 0.
    int c = saturatingCast<int>(std::round(t * float(n) - 0.5f));
    c = std::max(std::min(c, n - 1), 0);
    float y = (mEndpoint[0].y - p.y) / mGraphHeight;
    if (std::isnan(y))
        return;
    y = clamp01KeepNan(y);
    float step = normalizedStep(mValueQuantize, mGraphValueMappedLo, mGraphValueMappedHi);
    if (step > 0.f)
        y = clamp01KeepNan(roundToStep(y, step));
    if (!mNotches.empty() && mNotchAction == SnapToNearestWithinDist) {
        int k = findNearestNotch(y);
        if (k >= 0 && std::fabs(mNotches[k] - y) * mGraphHeight <= mNotchSnapToDist)
            y = mNotches[k];
    }
    mGraphValues[c] = y;
    pushValueToSetter();
}

void Slider::setLimitValue(int end) {
    if (mStyle != Graph) {
        setNormalizedValue(float(end));
        return;
    }
    if (mGraphValues.empty())
        return;
    std::fill(mGraphValues.begin(), mGraphValues.end(), 0.f);
    if (end == 0)
        mGraphValues.front() = 1.f;
    else
        mGraphValues.back() = 1.f;
    pushValueToSetter();
}

void Slider::pushValueToSetter() const {
    if (mSetter)
        mSetter(getMappedValue());
    if (mGraphSetter)
        mGraphSetter(getMappedGraphValues());
}

void Slider::pullValueFromGetter() {
    if (mGraphGetter) {
        std::vector<float> model = mGraphGetter();
        mGraphValues.clear();
        for (float g : model)
            mGraphValues.push_back(normalize(g, mGraphValueMappedLo, mGraphValueMappedHi, 0.f));
    }
    if (mGetter)
        mValue = normalize(mGetter(), mValueMappedLo, mValueMappedHi, mValue);
}

void Slider::addFixedNotches(int n) {
    mNotches.clear();
    if (n < 2)
        return;
    float spacing = 1.f / float(n - 1);
    for (int i = 0; i < n; ++i)
        mNotches.push_back(float(i) * spacing);
}

void Slider::addNotchAtMappedValue(float mapped) {
    float v = (mapped - mValueMappedLo) / (mValueMappedHi - mValueMappedLo);
    if (std::isfinite(v))
        mNotches.push_back(v);
}

int Slider::pickIcon(glm::vec2 p) const {
    if (mIconPickRect[0].contains(p))
        return 0;
    if (mIconPickRect[1].contains(p))
        return 1;
    return -1;
}

Rectf Slider::calcPickRect() const {
    Rectf r(mEndpoint[0].x, mEndpoint[0].y, mEndpoint[1].x, mEndpoint[1].y);
    if (mStyle == Graph) {
        r.y1 -= mGraphHeight;
    } else {
        float half = kLayout.mSliderHandleSize.y / 2.f;
        r.y1 -= half;
        r.y2 += half;
    }
    return r;
}

} // namespace velmor
