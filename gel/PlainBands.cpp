/*
 * Turns a band into the additive quads that draw it without the realistic renderer, and gives a
 * band's focus-frame alpha from whether its lane's sample and fragment match the selection or
 * rollover. plainBandQuads wraps appendPlainBandQuads in a fresh list.
 */
#include "gel/PlainBands.h"

#include <algorithm>

namespace velmor {

namespace {

bool refersTo(const SampleFragRef& ref, const std::shared_ptr<Sample>& sample, int frag) {
    // A null sample, as for a lane out of range, never matches, even a reference whose sample is
    // null too.
    return sample && ref.mSample == sample && ref.mFrag == frag;
}

} // namespace

std::vector<BandQuad> plainBandQuads(const Band& band) {
    std::vector<BandQuad> quads;
    appendPlainBandQuads(band, quads);
    return quads;
}

void appendPlainBandQuads(const Band& band, std::vector<BandQuad>& quads) {
    const Color c = band.mColor;
    const float b = band.mBrightness;
    const Rectf r = band.mRect;
    // The taller of smear and flames sets the region above: smear 10 and flames 4 give a grey quad
    // 10 tall.
    const float up = std::max(band.mSmearAbove, band.mFlameHeight);

    if (band.mBlur != 0) {
        Rectf glow(r.x1, r.y1 - up, r.x2, r.y2 + band.mSmearBelow);
        glow.inflate(glm::vec2(float(band.mBlur)));
        quads.push_back({glow, ColorA(c, 0.2f * b), ColorA(c, 0.2f * b)});
    }
    quads.push_back({r, ColorA(c, b), ColorA(c, b)});
    if (band.mSmearBelow > 0.f)
        quads.push_back({Rectf(r.x1, r.y2, r.x2, r.y2 + band.mSmearBelow),
                         ColorA::gray(band.mSmearBelowBrightness.x),
                         ColorA::gray(band.mSmearBelowBrightness.y)});
    if (up != 0.f) {
        const Rectf above(r.x1, r.y1 - up, r.x2, r.y1);
        // The grey smear's top takes the brightness's y and its bottom its x.
        if (band.mSmearAbove > band.mFlameHeight)
            quads.push_back({above, ColorA::gray(band.mSmearAboveBrightness.y),
                             ColorA::gray(band.mSmearAboveBrightness.x)});
        else
            quads.push_back({above, ColorA(c, 0.f), ColorA(c, b)});
    }
}

float bandFocusAlpha(bool selected, bool hovered) {
    // Both together give 0.65 + 0.35 = 1.
    return std::min((selected ? 0.65f : 0.f) + (hovered ? 0.35f : 0.f), 1.f);
}

float bandFocusAlpha(const Band& band, const std::vector<std::shared_ptr<Sample>>& lanes,
                     const SampleFragRef& selection, const SampleFragRef& rollover) {
    std::shared_ptr<Sample> sample;
    if (band.mLane >= 0 && band.mLane < int(lanes.size()))
        sample = lanes[size_t(band.mLane)];
    return bandFocusAlpha(refersTo(selection, sample, band.mFragment),
                          refersTo(rollover, sample, band.mFragment));
}

} // namespace velmor
