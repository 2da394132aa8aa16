#include "gel/PlainBandImage.h"

#include "gel/PlainBands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace velmor {

namespace {

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// An 8-bit product rounded as blending units round it.
uint8_t mulBytes(uint8_t a, uint8_t b) {
    const int t = int(a) * int(b) + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

uint8_t addSaturated(uint8_t a, uint8_t b) {
    return uint8_t(std::min(255, int(a) + int(b)));
}

// The rows of every quad whose pixel centres span the same columns, summed: each quad adds its
// rows to one profile, which is then added across the span once.
struct SpanProfile {
    int mX0 = 0, mX1 = 0;
    int mRowLo = 0, mRowHi = 0; // rows touched
    std::vector<uint8_t> mRgb;
};

class Compositor {
public:
    Compositor(const PixelMap& map, glm::ivec2 lo, glm::ivec2 size) : mMap(map), mLo(lo), mSize(size) {}

    void add(const BandQuad& q) {
        const float xa = mMap.mScale.x * q.mRect.x1 + mMap.mOffset.x - float(mLo.x);
        const float xb = mMap.mScale.x * q.mRect.x2 + mMap.mOffset.x - float(mLo.x);
        const float yTop = mMap.mScale.y * q.mRect.y1 + mMap.mOffset.y - float(mLo.y);
        const float yBottom = mMap.mScale.y * q.mRect.y2 + mMap.mOffset.y - float(mLo.y);
        const float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        const float y0 = std::min(yTop, yBottom), y1 = std::max(yTop, yBottom);
        if (!(x1 > x0) || !(y1 > y0))
            return;
        // Pixels whose centres lie inside, the upper edges' centres included.
        const int i0 = std::max(0, int(std::ceil(x0 - 0.5f))),
                  i1 = std::min(mSize.x, int(std::ceil(x1 - 0.5f)));
        const int j0 = std::max(0, int(std::floor(y0 - 0.5f)) + 1),
                  j1 = std::min(mSize.y, int(std::floor(y1 - 0.5f)) + 1);
        if (i1 <= i0 || j1 <= j0)
            return;
        SpanProfile& p = profile(i0, i1);
        p.mRowLo = std::min(p.mRowLo, j0);
        p.mRowHi = std::max(p.mRowHi, j1);
        for (int j = j0; j < j1; ++j) {
            // The colour at the pixel centre's row, as interpolated between the edges.
            const float t = (float(j) + 0.5f - yTop) / (yBottom - yTop);
            const auto mix = [t](float top, float bottom) { return toByte(top * (1.f - t) + bottom * t); };
            const uint8_t a = mix(q.mTop.a, q.mBottom.a);
            uint8_t* rgb = &p.mRgb[size_t(j) * 3];
            rgb[0] = addSaturated(rgb[0], mulBytes(mix(q.mTop.r, q.mBottom.r), a));
            rgb[1] = addSaturated(rgb[1], mulBytes(mix(q.mTop.g, q.mBottom.g), a));
            rgb[2] = addSaturated(rgb[2], mulBytes(mix(q.mTop.b, q.mBottom.b), a));
        }
    }

    Surface8u finish(bool rowsDown) const {
        std::vector<uint8_t> sums(size_t(mSize.x) * size_t(mSize.y) * 3, 0);
        for (const SpanProfile& p : mProfiles) {
            for (int j = p.mRowLo; j < p.mRowHi; ++j) {
                const uint8_t* rgb = &p.mRgb[size_t(j) * 3];
                if ((rgb[0] | rgb[1] | rgb[2]) == 0)
                    continue;
                uint8_t* px = &sums[(size_t(j) * size_t(mSize.x) + size_t(p.mX0)) * 3];
                for (int i = p.mX0; i < p.mX1; ++i, px += 3)
                    for (int k = 0; k < 3; ++k)
                        px[k] = addSaturated(px[k], rgb[k]);
            }
        }
        Surface8u out(mSize.x, mSize.y, true);
        for (int j = 0; j < mSize.y; ++j) {
            const uint8_t* src = &sums[size_t(j) * size_t(mSize.x) * 3];
            uint8_t* dst = out.pixel(0, rowsDown ? mSize.y - 1 - j : j);
            for (int i = 0; i < mSize.x; ++i, src += 3, dst += 4) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 255;
            }
        }
        return out;
    }

private:
    SpanProfile& profile(int i0, int i1) {
        const uint64_t key = (uint64_t(uint32_t(i0)) << 32) | uint64_t(uint32_t(i1));
        auto [it, made] = mIndex.try_emplace(key, mProfiles.size());
        if (made) {
            SpanProfile p;
            p.mX0 = i0;
            p.mX1 = i1;
            p.mRowLo = mSize.y;
            p.mRowHi = 0;
            p.mRgb.assign(size_t(mSize.y) * 3, 0);
            mProfiles.push_back(std::move(p));
        }
        return mProfiles[it->second];
    }

    PixelMap mMap;
    glm::ivec2 mLo, mSize;
    std::vector<SpanProfile> mProfiles;
    std::unordered_map<uint64_t, size_t> mIndex;
};

} // namespace

double plainBandArea(const std::vector<Band>& bands) {
    double area = 0.0;
    for (const Band& band : bands)
        for (const BandQuad& q : plainBandQuads(band))
            area += std::abs(double(q.mRect.getWidth()) * double(q.mRect.getHeight()));
    return area;
}

bool plainBandsPastLimits(const std::vector<Band>& bands, const PlainBandLimits& limits) {
    return bands.size() > limits.mBands || plainBandArea(bands) > limits.mArea;
}

Surface8u compositePlainBands(const std::vector<Band>& bands, const PixelMap& map, glm::ivec2 lo,
                              glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0)
        return Surface8u();
    Compositor c(map, lo, size);
    for (const Band& band : bands)
        for (const BandQuad& q : plainBandQuads(band))
            c.add(q);
    return c.finish(map.mScale.y < 0.f);
}

} // namespace velmor
