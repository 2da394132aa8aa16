/*
 * Builds drawing plans for a gel: a schedule of separable blur passes chosen from which tap
 * programs are available, rectangles for smears and flame outlines, and randomly placed dents,
 * along with per-position displacement functions. The blur schedule is a list of
 * horizontal-then-vertical pass pairs. wellDents produces dents that wellDentDisplacement later
 * sums at a given x. flameRects consumes values from the caller's Rand, so calling it advances
 * that generator.
 */
#include "gel/GelRenderPlan.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// Each pair blurs along x and then along y, and only the first pass of a pair may ask for a bind,
// since the second reuses the same program.
void addPassPair(BlurSchedule& s, int taps, bool bind) {
    s.mPasses.push_back({taps, {1, 0}, bind});
    s.mPasses.push_back({taps, {0, 1}, false});
}

} // namespace

BlurSchedule planBlur(int radius, bool have5, bool have9, bool have13) {
    BlurSchedule s;
    // Without the 5-tap program nothing can be blurred, so the schedule only asks for a yellow
    // fill.
    if (!have5) {
        s.mFillYellow = true;
        return s;
    }
    radius = std::min(radius, kMaxBlurRadius);
    if (!have9 || !have13) {
        // The 5-tap program stays bound for the whole chain.
        for (int k = 0; k < radius; ++k)
            addPassPair(s, 5, k == 0);
        return s;
    }
    // The radius is split into steps of at most 3, each run with 1 + 4 * step taps. A rebind is
    // requested only when the step changes, e.g. radius 7 gives taps 13, 13, 5 with binds true,
    // false, true.
    int bound = 0;
    for (int remaining = radius; remaining > 0;) {
        int step = std::min(remaining, 3);
        addPassPair(s, 1 + 4 * step, step != bound);
        bound = step;
        remaining -= step;
    }
    return s;
}

Rectf smearRect(const Rectf& band, float direction, float length) {
    return direction > 0 ? Rectf(band.x1, band.y2, band.x2, band.y2 + length)
                         : Rectf(band.x1, band.y1 - length, band.x2, band.y1);
}

std::vector<Rectf> flameRects(const Rectf& band, float height, Rand& rand) {
    float width = band.x2 - band.x1;
    int n = std::max(saturatingCast<int>(0.5f * width), 5);
    // A band as wide as a hostile gel file could make is still drawn in bounded time.
    n = std::min(n, 4096);
    std::vector<float> v(static_cast<size_t>(n));
    // n is at least 5, so this never divides by zero.
    float step = 1.f / float(n - 1);
    for (int i = 0; i < n; ++i) {
        float t = float(i) * step;
        float r1 = rand.nextFloat();
        float r2 = rand.nextFloat();
        // e is 0.5 at the band centre and 1 at both ends, adding up to 0.25 of the height toward
        // the edges.
        float e = 1 - std::min(1 - t, t);
        v[size_t(i)] = r1 * r2 + 0.25f * (e * e);
    }
    std::vector<Rectf> rects;
    rects.reserve(size_t(n));
    float w = width / float(n);
    for (int i = 0; i < n; ++i) {
        float x1 = band.x1 + float(i) * w;
        // Each rectangle rises upward from the band's top edge y1.
        rects.emplace_back(x1, band.y1 - std::max(v[size_t(i)], 0.f) * height, x1 + w, band.y1);
    }
    return rects;
}

std::vector<WellDent> wellDents(const Rectf& band, float gelWidth, float damage, int seed) {
    std::vector<WellDent> dents;
    // Damage from a file outside [0, 1] would otherwise ask for any number of dents.
    damage = std::isfinite(damage) ? std::clamp(damage, 0.f, 1.f) : 0.f;
    if (damage <= 0)
        return dents;
    Rand rand(static_cast<uint32_t>(seed));
    float x0 = band.x1 / gelWidth;
    float w = (band.x2 - band.x1) / gelWidth;
    // For example, damage 0.5 gives 2 dents, and amp is raised from 0.125^0.85 ≈ 0.17 to the 0.2
    // floor.
    int n = std::max(int(5 * damage), 1);
    float amp = std::max(std::pow(0.25f * damage, 0.85f), 0.2f);
    for (int i = 0; i < n; ++i) {
        float r1 = rand.nextFloat();
        float r2 = rand.nextFloat();
        float r3 = rand.nextFloat();
        float r4 = rand.nextFloat();
        dents.push_back({r1 * w + x0, (r3 * (0.45f * r2) + 0.05f) * w, (2 * r4 - 1) * amp});
    }
    return dents;
}

float wellDentDisplacement(const std::vector<WellDent>& dents, float x) {
    float sum = 0;
    for (const WellDent& d : dents) {
        // The falloff is triangular: full depth at the centre, reaching zero at the half-width.
        float u = std::abs(d.mCenter - x) / d.mHalfWidth;
        if (u < 1)
            sum += (1 - u) * d.mDepth;
    }
    return sum;
}

glm::vec2 smileDisplacement(float a, float b, float exponent, glm::vec2 pos) {
    // u is 0 at the midpoint of [a, b] and 1 at either end.
    float u = std::abs(2 * ((a - pos.x) / (b - a) + 0.5f));
    return {0, -std::pow(u, exponent)};
}

namespace {

float sinTurns(float factor, float coord) {
    // factor * coord is measured in whole turns of 2π.
    return std::sin(float(double(factor * coord) * 6.283185307179586));
}

} // namespace

glm::vec2 overcookDisplacement(glm::vec2 pos) {
    float dx = 0.45f * sinTurns(0.5f, pos.y) + 0.35f * sinTurns(1, pos.y) + 0.2f * sinTurns(4, pos.y);
    float dy = 0.35f * sinTurns(0.5f, pos.x) + 0.25f * sinTurns(1, pos.x) + 0.2f * sinTurns(4, pos.x);
    return {dx, dy};
}

} // namespace velmor
