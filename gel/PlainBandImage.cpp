#include "gel/PlainBandImage.h"

#include "gel/PlainBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace velmor {

namespace {

// v in 0..1 to a byte as the blend unit converts it: clamped, times 255, halves rounded up.
uint8_t toByte(float v) {
    const float x = std::clamp(v, 0.f, 1.f) * 255.f;
    if (!(x > 0.f)) // also NaN
        return 0;
    const int i = int(x);
    return uint8_t(i + (x - float(i) >= 0.5f ? 1 : 0)); // the difference is exact
}

// An 8-bit product rounded as blending units round it.
int mulBytes(int a, int b) {
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// A quad's colour at one row as bytes, packed r, g, b, a from the low byte up.
uint32_t packedBytes(const ColorA& c) {
    return uint32_t(toByte(c.r)) | uint32_t(toByte(c.g)) << 8 | uint32_t(toByte(c.b)) << 16 |
           uint32_t(toByte(c.a)) << 24;
}

// The terms a colour adds to the sums: each channel times alpha.
std::array<int32_t, 3> termsOf(uint32_t bytes) {
    const int a = int(bytes >> 24);
    return {mulBytes(int(bytes & 255u), a), mulBytes(int(bytes >> 8 & 255u), a),
            mulBytes(int(bytes >> 16 & 255u), a)};
}

// A quad mapped into the box: the columns and rows (from the box's bottom) whose coverage points
// it holds, and where its top and bottom edges lie for its colours.
struct Placed {
    int i0, i1, j0, j1;
    float yTop, yBottom;
};

// The quads of every band whose coverage points span the same columns add their rows into one
// profile, as differences: a run of rows of one colour costs two entries, not one per row.
struct Profile {
    int mX0 = 0, mX1 = 0;
    std::vector<int32_t> mDelta; // per row boundary, three channels
};

class Compositor {
public:
    Compositor(const PixelMap& map, glm::ivec2 lo, glm::ivec2 size)
        : mMap(map), mLo(lo), mSize(size), mGrid(std::ldexp(1.f, std::clamp(map.mSubpixelBits, 0, 16))) {}

    void add(const BandQuad& q) {
        Placed p;
        if (!place(q, p))
            return;
        Profile& profile = profileOf(p.i0, p.i1);
        if (q.mTop == q.mBottom) {
            addRun(profile, p.j0, p.j1, termsOf(packedBytes(q.mTop)));
            return;
        }
        addGradient(profile, q, p);
    }

    Surface8u finish(bool rowsDown) const;

private:
    // To the rasteriser's fixed point as it converts: ties to even (unlike the model's rounding).
    float snap(float v) const { return std::nearbyint(v * mGrid) / mGrid; }

    // False when the quad covers no coverage point of the box.
    bool place(const BandQuad& q, Placed& p) const {
        const float xa = mMap.mScale.x * q.mRect.x1 + mMap.mOffset.x - float(mLo.x);
        const float xb = mMap.mScale.x * q.mRect.x2 + mMap.mOffset.x - float(mLo.x);
        p.yTop = mMap.mScale.y * q.mRect.y1 + mMap.mOffset.y - float(mLo.y);
        p.yBottom = mMap.mScale.y * q.mRect.y2 + mMap.mOffset.y - float(mLo.y);
        const float x0 = snap(std::min(xa, xb)), x1 = snap(std::max(xa, xb));
        const float y0 = snap(std::min(p.yTop, p.yBottom)), y1 = snap(std::max(p.yTop, p.yBottom));
        if (!(x1 > x0) || !(y1 > y0))
            return false;
        // Pixel i is covered when x0 <= i + coverage < x1, and likewise for rows.
        const auto first = [](float edge, float at, int count) {
            return int(std::clamp(std::ceil(edge - at), 0.f, float(count)));
        };
        p.i0 = first(x0, mMap.mCoverage.x, mSize.x);
        p.i1 = first(x1, mMap.mCoverage.x, mSize.x);
        p.j0 = first(y0, mMap.mCoverage.y, mSize.y);
        p.j1 = first(y1, mMap.mCoverage.y, mSize.y);
        return p.i1 > p.i0 && p.j1 > p.j0;
    }

    // The colour's bytes at row j, taken at the pixel centre's height between the edges.
    static uint32_t bytesAt(const BandQuad& q, const Placed& p, int j) {
        const float t = (float(j) + 0.5f - p.yTop) / (p.yBottom - p.yTop);
        const auto mix = [t](float top, float bottom) { return top * (1.f - t) + bottom * t; };
        return packedBytes(ColorA(mix(q.mTop.r, q.mBottom.r), mix(q.mTop.g, q.mBottom.g),
                                  mix(q.mTop.b, q.mBottom.b), mix(q.mTop.a, q.mBottom.a)));
    }

    static void addRun(Profile& profile, int j0, int j1, const std::array<int32_t, 3>& terms) {
        if ((terms[0] | terms[1] | terms[2]) == 0)
            return;
        for (size_t k = 0; k < 3; ++k) {
            profile.mDelta[size_t(j0) * 3 + k] += terms[k];
            profile.mDelta[size_t(j1) * 3 + k] -= terms[k];
        }
    }

    // Each channel of a quad is a linear ramp between its edges, so each of its bytes changes
    // monotonically down the rows and rows of equal bytes form runs: found by galloping, each
    // run added at once. A faint smear hundreds of rows long is a few runs.
    void addGradient(Profile& profile, const BandQuad& q, const Placed& p) {
        int j = p.j0;
        uint32_t bytes = bytesAt(q, p, j);
        while (j < p.j1) {
            int same = j; // the last row known to have these bytes
            int step = 1;
            int other = p.j1; // the first row known not to, or the end
            uint32_t otherBytes = 0;
            while (same + step < p.j1) {
                const uint32_t b = bytesAt(q, p, same + step);
                if (b != bytes) {
                    other = same + step;
                    otherBytes = b;
                    break;
                }
                same += step;
                step *= 2;
            }
            while (other - same > 1) {
                const int mid = same + (other - same) / 2;
                const uint32_t b = bytesAt(q, p, mid);
                if (b == bytes) {
                    same = mid;
                } else {
                    other = mid;
                    otherBytes = b;
                }
            }
            addRun(profile, j, other, termsOf(bytes));
            j = other;
            bytes = otherBytes;
        }
    }

    Profile& profileOf(int i0, int i1) {
        const uint64_t key = (uint64_t(uint32_t(i0)) << 32) | uint64_t(uint32_t(i1));
        auto [it, made] = mIndex.try_emplace(key, mProfiles.size());
        if (made) {
            Profile p;
            p.mX0 = i0;
            p.mX1 = i1;
            p.mDelta.assign((size_t(mSize.y) + 1) * 3, 0);
            mProfiles.push_back(std::move(p));
        }
        return mProfiles[it->second];
    }

    PixelMap mMap;
    glm::ivec2 mLo, mSize;
    float mGrid;
    std::vector<Profile> mProfiles;
    std::unordered_map<uint64_t, size_t> mIndex;
};

// Row by row from the bottom: each profile's running sum of its differences is that row's sum
// of its quads, added across the profile's columns as differences too; the columns' running
// sums, saturated, are the pixels.
Surface8u Compositor::finish(bool rowsDown) const {
    const size_t w = size_t(mSize.x);
    Surface8u out(mSize.x, mSize.y, true);
    std::vector<std::array<int32_t, 3>> running(mProfiles.size(), {0, 0, 0});
    std::vector<int32_t> columns((w + 1) * 3);
    for (int j = 0; j < mSize.y; ++j) {
        std::fill(columns.begin(), columns.end(), 0);
        for (size_t n = 0; n < mProfiles.size(); ++n) {
            const Profile& p = mProfiles[n];
            std::array<int32_t, 3>& sum = running[n];
            const int32_t* d = &p.mDelta[size_t(j) * 3];
            for (size_t k = 0; k < 3; ++k) {
                sum[k] += d[k];
                columns[size_t(p.mX0) * 3 + k] += sum[k];
                columns[size_t(p.mX1) * 3 + k] -= sum[k];
            }
        }
        uint8_t* dst = out.pixel(0, rowsDown ? mSize.y - 1 - j : j);
        std::array<int32_t, 3> acc{0, 0, 0};
        for (size_t i = 0; i < w; ++i, dst += 4) {
            for (size_t k = 0; k < 3; ++k) {
                acc[k] += columns[i * 3 + k];
                dst[k] = uint8_t(std::min(acc[k], 255));
            }
            dst[3] = 255;
        }
    }
    return out;
}

// Calls f for every plain quad of every band, reusing one list.
template <typename F> void forEachQuad(const std::vector<Band>& bands, F&& f) {
    std::vector<BandQuad> quads;
    for (const Band& band : bands) {
        quads.clear();
        appendPlainBandQuads(band, quads);
        for (const BandQuad& q : quads)
            f(q);
    }
}

} // namespace

double plainBandPixels(const std::vector<Band>& bands, float pixelsPerPoint) {
    double area = 0.0, quads = 0.0;
    forEachQuad(bands, [&](const BandQuad& q) {
        area += std::abs(double(q.mRect.getWidth()) * double(q.mRect.getHeight()));
        quads += 1.0;
    });
    const double scale = double(pixelsPerPoint);
    return area * scale * scale + quads * kQuadSetupPixels;
}

bool plainBandsPastLimits(const std::vector<Band>& bands, float pixelsPerPoint, double windowPixels,
                          const PlainBandLimits& limits) {
    return bands.size() > limits.mBands ||
           plainBandPixels(bands, pixelsPerPoint) > limits.mPixelsPerWindowPixel * windowPixels;
}

Surface8u compositePlainBands(const std::vector<Band>& bands, const PixelMap& map, glm::ivec2 lo,
                              glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0)
        return Surface8u();
    Compositor c(map, lo, size);
    forEachQuad(bands, [&](const BandQuad& q) { c.add(q); });
    return c.finish(map.mScale.y < 0.f);
}

} // namespace velmor
