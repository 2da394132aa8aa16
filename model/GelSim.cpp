#include "model/GelSim.h"

#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace velmor::GelSim {

namespace {

// Degradation outside 0..2 (only reachable from a file) would take square roots and powers
// of negative numbers; its limits give the same bands as the ends of the range.
float sanitizeDegrade(float d) {
    return d > 0.f ? (d < 2.f ? d : 2.f) : 0.f;
}

// Seeds are sums of truncated terms; wrap instead of overflowing when a term saturates.
int wrappingSum(std::initializer_list<int> terms) {
    uint32_t sum = 0;
    for (int t : terms)
        sum += uint32_t(t);
    return int(sum);
}

// How far the fragment's own length lets it spread as it runs: 19 at 0 bp, 3 at 1500 bp,
// 1 from 10000 bp on.
float diffusion(int bases) {
    int64_t below1500 = int64_t(1500) - bases;
    if (bases <= 1500)
        return 3.f + float(below1500) * 0.010666667f;
    return 1.f + std::max(0.f, 2.f + float(below1500) * 0.00023529412f);
}

// Diffusion of a 1 bp fragment: dye molecules are that small.
constexpr float kDyeDiffusion = 18.989334f;

int blurFor(const Context& ctx, float spread) {
    return saturatingCast<int>(
        std::max(1.f, std::fabs(ctx.mVoltage) / kTuning.mSliderVoltageDefaultValue * spread));
}

// Fraction of the lane a molecule of s base pairs travels at 70 V over the whole run.
float travelFraction(int64_t s, float asp, float curveBase) {
    float q = float(s) * (1.f / float(kTuning.mBaseCountHigh));
    float T = q < 0.f ? 1.f : 1.f - std::min(1.f, q);
    // A sub-unit aspect ratio on the largest sizes would make the base negative.
    return std::pow(std::max(0.f, T + asp), kTuning.mDeltaYCurveExp) + curveBase;
}

Band dyeBand(int lane, int frag, int k, float mass, const Context& ctx, Rectf well) {
    Band b;
    b.mLane = lane;
    b.mFragment = frag;
    b.mDye = k;
    b.mBases = Dye::kBPLo[k];
    b.mAggregate = 1;
    b.mDegradeLoBases = 0;
    b.mDegradeHiBases = 0;
    b.mMass = mass;
    b.mAspectRatio = 1.f;
    b.mColor = Dye::kColors[k];
    b.mFocusColor = Dye::kColors[k] * 0.5f;
    b.mBrightness = std::pow(clamp01NanToZero(mass / kTuning.mSampleMassHigh), 0.75f);
    b.mBlur = blurFor(ctx, ctx.mTime * kDyeDiffusion);
    return calcBandGeometry(ctx, b, well, kTuning.mWellToDyeHeightScale);
}

// Summed in order, as every reader of the weights must: whether the sum is 0 decides the bands.
float weightSum(const std::vector<float>& weights) {
    float sum = 0.f;
    for (float w : weights)
        sum += w;
    return sum;
}

} // namespace

void calcDegradeAsFrac(float degrade, float& lo, float& hi) {
    lo = std::min(degrade, 1.f);
    hi = degrade > 1.f ? std::min(degrade - 1.f, 1.f) : 0.f;
}

size_t countBands(const Sample::Fragment& f) {
    if (f.mDye < 0) {
        // Mirrors fragToBands: no positive sum gives the monomer alone.
        const std::vector<float>& weights = f.mAggregate.mWeights;
        if (weights.empty() || weightSum(weights) == 0.f)
            return 1;
        return size_t(std::count_if(weights.begin(), weights.end(), [](float w) { return w > 0.f; }));
    }
    return Dye::isValid(f.mDye) && f.mMass > 0.f ? 1 : 0;
}

bool makesBandOf(const Sample::Fragment& f, int multimer) {
    if (f.mDye >= 0)
        return multimer == 1 && Dye::isValid(f.mDye) && f.mMass > 0.f;
    // Mirrors fragToBands, as countBands does.
    const std::vector<float>& weights = f.mAggregate.mWeights;
    if (weights.empty() || weightSum(weights) == 0.f)
        return multimer == 1;
    return multimer >= 1 && size_t(multimer) <= weights.size() && weights[size_t(multimer) - 1] > 0.f;
}

size_t countBands(const Sample& sample) {
    size_t n = 0;
    for (const Sample::Fragment& f : sample.mFragments)
        n += countBands(f);
    return n;
}

std::vector<Band> fragToBands(const Sample& sample, int frag, Rectf well, int lane, Context ctx) {
    std::vector<Band> bands;
    if (!sample.isFragIndex(frag))
        return bands;
    const Sample::Fragment& f = sample.mFragments[frag];
    if (f.mDye < 0) {
        const std::vector<float>& weights = f.mAggregate.mWeights;
        const float sum = weightSum(weights);
        if (weights.empty() || sum == 0.f) {
            bands.push_back(fragAggregateToBand(lane, frag, f, 1, 1.f, ctx, well));
            return bands;
        }
        for (size_t i = 0; i < weights.size(); ++i)
            if (weights[i] > 0.f)
                bands.push_back(
                    fragAggregateToBand(lane, frag, f, int(i) + 1, weights[i] * (1.f / sum), ctx, well));
    } else if (Dye::isValid(f.mDye) && f.mMass > 0.f) {
        bands.push_back(dyeBand(lane, frag, f.mDye, f.mMass, ctx, well));
    }
    return bands;
}

Band fragAggregateToBand(int lane, int frag, const Sample::Fragment& f, int multimer, float share,
                         Context ctx, Rectf well) {
    const float massHigh = kTuning.mSampleMassHigh;
    Band b;
    b.mLane = lane;
    b.mFragment = frag;
    b.mBases = f.mBases;
    b.mAggregate = multimer;

    const float degrade = sanitizeDegrade(f.mDegrade);
    float lo, hi;
    calcDegradeAsFrac(degrade, lo, hi);
    b.mDegradeLoBases = std::max(1, saturatingCast<int>(lo * float(b.mBases)));
    b.mDegradeHiBases = std::max(1, saturatingCast<int>(hi * float(b.mBases)));

    b.mMass = share * f.mMass;
    b.mAspectRatio = f.mAspectRatio;
    b.mFocusColor = f.mColor;
    b.mColor = Color::white();

    // The intact share lights the body and the upper smear, the degraded share the lower one.
    const float m = clamp01NanToZero(b.mMass / massHigh);
    const float d = degrade * 0.5f;
    const float a = std::pow((1.f - std::sqrt(d)) * m, 0.75f);
    b.mBrightness = std::sqrt((1.f - d) * a);
    b.mSmearAboveBrightness = {std::sqrt((1.f - d) * a), 0.f};
    b.mSmearBelowBrightness = {std::sqrt(d * a), 0.f};

    b.mBlur = blurFor(ctx, diffusion(f.mBases) * ctx.mTime);
    b = calcBandGeometry(ctx, b, well, kTuning.mWellToHeightScale);

    b.mRandSeed = wrappingSum({int(17u * uint32_t(lane)), saturatingCast<int>(ctx.mVoltage * 200.f),
                               saturatingCast<int>(b.mRect.y1), saturatingCast<int>(10.f * b.mMass)});
    b.mWellDamageRandSeed = int(23u * uint32_t(lane));
    b.mWellDamage = ctx.mWellDamage;

    const float h = b.mRect.y2 - b.mRect.y1;
    b.mSmileHeight = 0.35f * h;
    b.mSmileExp = 4.f;

    const float flameStart = 0.8f * massHigh;
    b.mFlameHeight =
        b.mMass > flameStart ? (b.mMass - flameStart) / ((1.f - 0.8f) * massHigh) * 2.f * h : 0.f;
    b.mUIRect.y1 -= b.mFlameHeight;
    return b;
}

Band calcBandGeometry(Context ctx, Band band, Rectf well, float heightScale) {
    const float t = ctx.mTime;
    const float L = ctx.mLaneLength;
    const float V = ctx.mVoltage;
    const float vDef = kTuning.mSliderVoltageDefaultValue;

    const float curveBase = ctx.mGelBuffer == kBufferPresets[kBufferPresetTAE] ? kTuning.mDeltaYCurveBaseTAE
                                                                               : kTuning.mDeltaYCurveBase;
    const float asp =
        (band.mAspectRatio - 1.f) / kTuning.mSliderAspectRatioMax * t * kTuning.mDeltaYAspectRatioScale;
    const float vScale = (V - vDef) / vDef + 1.f;

    // 64-bit: the products of base counts and multimer size must not overflow.
    const int64_t sBand = (int64_t(band.mBases) - band.mDegradeHiBases) * band.mAggregate;
    const int64_t sTail = (int64_t(band.mBases) - band.mDegradeLoBases) * band.mAggregate;
    const float dyBand = t * vScale * L * travelFraction(sBand, asp, curveBase);
    const float dyTail = L * t * vScale * travelFraction(sTail, asp, curveBase);

    // The body is as tall as the well at the start of the run and heightScale wells at its end.
    band.mWellRect = well;
    band.mRect = well.getOffset({0.f, dyBand});
    const float grow = (well.y2 - well.y1) * t * (heightScale - 1.f) * 0.5f;
    band.mRect.y1 -= grow;
    band.mRect.y2 += grow;

    band.mSmearBelow = (well.y2 + dyTail) - band.mRect.y2;

    if (ctx.mGelBuffer.isWater())
        band.mSmearAbove =
            std::max(band.mSmearAbove, (band.mRect.y2 - band.mRect.y1) * kTuning.mSmearUpWithH2O);
    band.mSmearAbove = std::min(band.mSmearAbove, band.mRect.y1 - well.y2);

    band.mUIRect = band.mRect;
    band.mUIRect.y1 -= std::max(band.mSmearAbove, band.mFlameHeight);
    band.mUIRect.y2 += band.mSmearBelow;
    band.mUIRect.inflate(glm::vec2(float(band.mBlur)));
    return band;
}

} // namespace velmor::GelSim
