#include "gel/GelRenderRegion.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace velmor {

namespace {

// One pixel more on every side and per warp, against rounding in the camera transform and
// the linear filter's reach to the neighbouring texel.
constexpr double kSlack = 1;
// A displacement of 0 is stored as 127, which the warp program reads back as -1/255.
constexpr double kZeroDisplacement = 1.0 / 255;
// Truncation when storing moves a displacement by up to this much.
constexpr double kStoreError = 2.0 / 255;

// Bounds of what a band draws, in points, y down; doubles so that no file value overflows.
struct Bounds {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();
    bool finite = true; // min and max would pass over a NaN

    void add(const Rectf& r) {
        finite = finite && std::isfinite(r.x1) && std::isfinite(r.y1) && std::isfinite(r.x2) &&
                 std::isfinite(r.y2);
        for (double x : {double(r.x1), double(r.x2)}) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
        for (double y : {double(r.y1), double(r.y2)}) {
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
};

// How far, in pixels per axis, a warp by scale points reads when its map's displacements
// stay within maxShift (fractions of the scale).
glm::dvec2 warpReach(glm::dvec2 maxShift, double scale, glm::dvec2 pixelsPerPoint) {
    return glm::dvec2(std::ceil(maxShift.x * std::abs(scale) * pixelsPerPoint.x),
                      std::ceil(maxShift.y * std::abs(scale) * pixelsPerPoint.y)) +
           kSlack;
}

int clampToTarget(double v, int size) {
    return int(std::clamp(v, 0.0, double(size)));
}

PixelBox clampedBox(double x0, double y0, double x1, double y1, glm::ivec2 pixelSize) {
    return PixelBox{{clampToTarget(x0, pixelSize.x), clampToTarget(y0, pixelSize.y)},
                    {clampToTarget(x1, pixelSize.x), clampToTarget(y1, pixelSize.y)}};
}

// How much of the step to its neighbouring texel a paired read may add to a tap: the linear
// filter stores its weights in 8 bits (1/256 of a step); four times that leaves room for the
// rounding of the read's coordinate.
constexpr double kPairedReadError = 1.0 / 64;
// The bounds are sums of doubles: one that is exactly half a step still rounds up when its
// sum lands a hair under.
constexpr double kSumError = 1e-9;

// How far past what it drew a band's image can be lit along one axis, after each blur pass
// along it. Upper bounds on the stored 8-bit values, pixel by pixel outward from the drawn
// edge (all the brightest grey within it), are carried through every pass: the kernel's
// weights, plus what the filter's 8-bit weights on a paired read can add, then rounding to
// the nearest step. A pixel whose bound rounds to 0 stays black. They stay upper bounds in
// two dimensions: the image starts no brighter than this profile in any row or column, the
// kernels' weights are positive (a brighter input never gives a darker output), and a pass
// across the axis averages values of one column (row), all under that column's bound.
class LitReach {
public:
    LitReach(double steps, int most) : mSteps(steps), mBound(size_t(std::max(most, 0)) + 1, 0.0) {}

    // After one more pass of taps along the axis: how far past the edge a pixel can be lit.
    int pass(int taps) {
        const int n = std::max(taps - 1, 0);
        const int r = n / 2;
        std::vector<double> w(size_t(n) + 1, 0);
        w[0] = 1;
        for (int k = 0; k < n; ++k) // row n of Pascal's triangle: C(n, j)
            for (int j = k + 1; j > 0; --j)
                w[size_t(j)] += w[size_t(j) - 1];
        for (double& x : w)
            x = std::ldexp(x, -n);
        const size_t size = mBound.size();
        auto at = [&](long i) { return i <= 0 ? mSteps : size_t(i) < size ? mBound[size_t(i)] : 0.0; };
        std::vector<double> next(size, 0.0);
        // A pixel reads r pixels each way, and its slack one more: a pixel more than r + 1
        // past what is lit reads only black, and stays black.
        const size_t end = std::min(size, size_t(mLit) + size_t(r) + 1 + 1);
        for (size_t i = 1; i < end; ++i) {
            double t = 0;
            double slack = 0;
            for (int j = -r; j <= r; ++j) {
                const double v = at(long(i) + j);
                t += w[size_t(j + r)] * v;
                // A paired read's weights are stored in 8 bits: a neighbour may add a little more.
                slack += w[size_t(j + r)] * (std::abs(v - at(long(i) + j - 1)) + std::abs(v - at(long(i) + j + 1)));
            }
            next[i] = std::min(mSteps, std::floor(t + slack * kPairedReadError + 0.5 + kSumError));
        }
        mBound = std::move(next);
        for (size_t i = end; i-- > 1;)
            if (mBound[i] >= 1)
                return mLit = std::max(mLit, int(i));
        return mLit;
    }

private:
    double mSteps;
    std::vector<double> mBound; // index: pixels past the edge (0 unused)
    int mLit = 0;
};

// How far past the drawn edge the image can be lit after each blur pass, per axis, for a band
// of `steps` at most. Worked out once per brightness and schedule: a gel's bands share a few.
const std::vector<glm::ivec2>& litReaches(double steps, const BlurSchedule& blur) {
    using Key = std::pair<int, std::vector<int>>;
    thread_local std::map<Key, std::vector<glm::ivec2>> cache;
    if (cache.size() > 4096)
        cache.clear();
    Key key{int(steps), {}};
    for (const BlurPass& pass : blur.mPasses)
        key.second.push_back(pass.mTaps * 4 + int(pass.mDirection.x != 0) + 2 * int(pass.mDirection.y != 0));
    auto [at, fresh] = cache.try_emplace(std::move(key));
    if (fresh) {
        // Each axis's bounds cover every pixel its passes can reach.
        int most[2] = {0, 0};
        for (const BlurPass& pass : blur.mPasses)
            for (int a = 0; a < 2; ++a)
                most[a] += int(pass.mDirection[a] != 0) * ((pass.mTaps - 1) / 2);
        LitReach lit[2] = {LitReach(steps, most[0]), LitReach(steps, most[1])};
        glm::ivec2 now(0);
        for (const BlurPass& pass : blur.mPasses) {
            for (int a = 0; a < 2; ++a)
                if (pass.mDirection[a] != 0)
                    now[a] = lit[a].pass(pass.mTaps);
            at->second.push_back(now);
        }
    }
    return at->second;
}

// The brightest grey a band draws, in 8-bit steps, rounded up (every pass mixes what it reads,
// so no later image is brighter). Each grey is drawn at grey times the band's own level, the
// product taken in float as the drawing takes it; one that is not a number may be drawn as any.
double brightestSteps(const Band& band, float grey) {
    const bool above = band.mSmearAbove > 0, below = band.mSmearBelow > 0;
    const std::pair<float, bool> levels[] = {{band.mBrightness, true},
                                             {band.mSmearAboveBrightness[0], above},
                                             {band.mSmearAboveBrightness[1], above},
                                             {band.mSmearBelowBrightness[0], below},
                                             {band.mSmearBelowBrightness[1], below}};
    double brightest = 0;
    for (auto [level, drawnAtAll] : levels) {
        if (!drawnAtAll)
            continue;
        const float drawn = grey * level;
        if (std::isnan(drawn))
            return 255;
        brightest = std::max(brightest, double(drawn));
    }
    return std::ceil(255 * std::min(brightest, 1.0));
}

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

std::optional<BandRegion> bandRegion(const Band& band, const std::vector<Rectf>& flames,
                                     const std::vector<WellDent>& dents, const BlurSchedule& blur,
                                     glm::ivec2 gelSize, glm::ivec2 pixelSize, float grey) {
    const Rectf& r = band.mRect;
    Bounds drawn;
    drawn.add(r);
    // The smears as the pass draws them.
    if (band.mSmearAbove > 0)
        drawn.add(smearRect(r, -1, band.mSmearAbove));
    if (band.mSmearBelow > 0)
        drawn.add(smearRect(r, +1, band.mSmearBelow));
    for (const Rectf& f : flames)
        drawn.add(f);

    const glm::dvec2 pixelsPerPoint(double(pixelSize.x) / double(gelSize.x),
                                    double(pixelSize.y) / double(gelSize.y));
    // The region grows by how far each pass can carry light (a warp as far as it reads, a blur
    // pass less far: past that its light rounds to black), the guard by the farthest single read.
    glm::dvec2 grow(kSlack);
    glm::dvec2 guard(0);
    std::vector<glm::dvec2> grownAfter;
    auto addPass = [&](glm::dvec2 reach, glm::dvec2 lights) {
        grow += lights;
        guard = glm::max(guard, reach);
        grownAfter.push_back(grow);
    };
    if (band.mSmileHeight != 0) {
        const glm::dvec2 reach = warpReach({kZeroDisplacement, 1}, band.mSmileHeight, pixelsPerPoint);
        addPass(reach, reach);
    }
    if (!dents.empty()) {
        double depth = 0;
        for (const WellDent& d : dents)
            depth += std::abs(double(d.mDepth));
        const glm::dvec2 reach =
            warpReach({kZeroDisplacement, std::min(1.0, depth + kStoreError)}, double(r.y2) - r.y1, pixelsPerPoint);
        addPass(reach, reach);
    }
    const std::vector<glm::ivec2>& lit = litReaches(brightestSteps(band, grey), blur);
    glm::ivec2 litBefore(0);
    for (size_t k = 0; k < blur.mPasses.size(); ++k) {
        const BlurPass& pass = blur.mPasses[k];
        addPass(glm::dvec2(pass.mDirection) * double((pass.mTaps - 1) / 2), glm::dvec2(lit[k] - litBefore));
        litBefore = lit[k];
    }
    guard += kSlack;

    // Window rows count from the bottom: gel y = 0 is the target's top row.
    const double dx0 = std::floor(drawn.x0 * pixelsPerPoint.x);
    const double dx1 = std::ceil(drawn.x1 * pixelsPerPoint.x);
    const double dy0 = std::floor((double(gelSize.y) - drawn.y1) * pixelsPerPoint.y);
    const double dy1 = std::ceil((double(gelSize.y) - drawn.y0) * pixelsPerPoint.y);
    const double x0 = dx0 - grow.x, x1 = dx1 + grow.x, y0 = dy0 - grow.y, y1 = dy1 + grow.y;
    if (!drawn.finite || !allFinite({x0, x1, y0, y1, guard.x, guard.y}))
        return std::nullopt;
    BandRegion out;
    out.mRegion = clampedBox(x0, y0, x1, y1, pixelSize);
    out.mGuardMargin = {saturatingCast<int>(guard.x), saturatingCast<int>(guard.y)};
    // Lit pixels can reach an edge only if the region (before clamping) reaches it.
    out.mClippedBelow = y0 <= 0;
    out.mClippedAbove = y1 >= pixelSize.y;
    out.mClippedLeft = x0 <= 0;
    out.mClippedRight = x1 >= pixelSize.x;
    for (glm::dvec2 g : grownAfter)
        out.mPassBoxes.push_back(clampedBox(dx0 - g.x, dy0 - g.y, dx1 + g.x, dy1 + g.y, pixelSize));
    if (out.mRegion.isEmpty()) {
        out.mGuard = out.mRegion;
        return out;
    }
    const PixelBox& k = out.mRegion;
    out.mGuard =
        clampedBox(k.mMin.x - guard.x, k.mMin.y - guard.y, k.mMax.x + guard.x, k.mMax.y + guard.y, pixelSize);
    return out;
}

} // namespace velmor
