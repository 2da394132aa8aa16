#include "gel/PlainBandImage.h"
#include "gel/PlainBands.h"
#include "model/Gel.h"
#include "model/testing/CrowdedSample.h"

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <tuple>

namespace velmor {
namespace {

// The band benchmark's full gel: 20 lanes of 30 fragments, each with 7 multimers, smears and
// aspect ratios as the editors allow.
std::shared_ptr<Gel> bandBenchmarkGel(float time) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 20, 20);
    for (int lane = 0; lane < 20; ++lane)
        gel->setSample(velmor::testing::bandBenchmarkSample(lane), lane);
    gel->setTime(time);
    return gel;
}

// The editors' full gel: the same fragments at Degrade 2, in plain water, wells damaged through.
std::shared_ptr<Gel> editorsFullGel(float time) {
    auto gel = bandBenchmarkGel(time);
    for (int lane = 0; lane < 20; ++lane)
        for (Sample::Fragment& f : gel->mSamples[size_t(lane)]->mFragments)
            f.mDegrade = 2.f;
    gel->setBuffer(kBufferPresets[kBufferPresetH2O]);
    gel->setWellDamage(1.f);
    gel->syncBandsToSamples();
    return gel;
}

// `fragments` spread sizes of two bands each in each of `lanes` lanes (100,000 bands in all for
// the shapes below), 500 ng a lane.
std::shared_ptr<Gel> crowdedGel(int lanes, int fragments) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, lanes, 20);
    auto s = testing::crowdedSample(fragments, 2);
    for (int lane = 0; lane < lanes; ++lane)
        gel->setSample(s, lane);
    return gel;
}

// `fragments` spread sizes of five bands each at Degrade 1.5 in each of `lanes` lanes, at the end
// of the run: every band smears down the rest of its lane.
std::shared_ptr<Gel> degradedGel(int lanes, int fragments) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, lanes, 20);
    auto s = testing::crowdedSample(fragments, 5);
    for (Sample::Fragment& f : s->mFragments)
        f.mDegrade = 1.5f;
    for (int lane = 0; lane < lanes; ++lane)
        gel->setSample(s, lane);
    return gel;
}

// The pixels of the program's window (1365 x 768 points) at a content scale.
double windowPixels(float scale) {
    return 1365.0 * 768.0 * double(scale) * double(scale);
}

TEST(PlainBandImage, OnlyGelsFarPastTheEditorsFullestTakeTheBoundedPath) {
    // The band benchmark's and the editors' full gels, from loading to the end of the run (their
    // smears grow with time), at content scales 1 and 2.
    for (float time : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
        const auto benchmark = bandBenchmarkGel(time);
        const auto editors = editorsFullGel(time);
        ASSERT_EQ(benchmark->mBands.size(), 4200u);
        ASSERT_EQ(editors->mBands.size(), 4200u);
        for (float scale : {1.f, 2.f}) {
            const double window = windowPixels(scale);
            EXPECT_FALSE(plainBandsPastLimits(benchmark->mBands, scale, window)) << time << " at " << scale;
            EXPECT_FALSE(plainBandsPastLimits(editors->mBands, scale, window)) << time << " at " << scale;
            // At least one and a half times below.
            EXPECT_LT(plainBandPixels(benchmark->mBands, scale) * 1.5,
                      PlainBandLimits{}.mPixelsPerWindowPixel * window)
                << time << " at " << scale;
        }
    }
    // {lanes, fragments of two bands, past}: gels of the band budget, and the band limit's edge.
    const std::tuple<int, int, bool> cases[] = {
        {20, 2500, true}, {1, 50000, true}, {100, 500, true}, {20, 500, false}, {20, 501, true},
    };
    for (const auto& [lanes, fragments, past] : cases)
        EXPECT_EQ(plainBandsPastLimits(crowdedGel(lanes, fragments)->mBands, 1.f, windowPixels(1.f)), past)
            << lanes << " x " << fragments;
}

TEST(PlainBandImage, ThePixelLimitCountsPixelsAtTheContentScaleAgainstTheWindows) {
    // {degraded fragments of five bands in 20 lanes, content scale, the window's pixels, past}:
    // 20 lanes of 700 bands pass at both scales; of 375 only at scale 1, where each quad's setup
    // weighs more against the window's pixels; of 250 at neither, but in a window of half the
    // pixels.
    const std::tuple<int, float, double, bool> gels[] = {
        {140, 1.f, windowPixels(1.f), true},      {140, 2.f, windowPixels(2.f), true},
        {75, 1.f, windowPixels(1.f), true},       {75, 2.f, windowPixels(2.f), false},
        {50, 1.f, windowPixels(1.f), false},      {50, 2.f, windowPixels(2.f), false},
        {50, 1.f, windowPixels(1.f) * 0.5, true},
    };
    for (const auto& [fragments, scale, window, past] : gels) {
        const auto gel = degradedGel(20, fragments);
        gel->setTime(1.f);
        EXPECT_EQ(plainBandsPastLimits(gel->mBands, scale, window), past)
            << fragments << " at " << scale << " in " << window;
    }
    // Pixels: the area times the scale squared, and each quad's setup.
    const auto gel = degradedGel(20, 70);
    size_t quads = 0;
    double area = 0.0; // in gel points
    for (const Band& b : gel->mBands)
        for (const BandQuad& q : plainBandQuads(b)) {
            ++quads;
            area += std::abs(double(q.mRect.getWidth()) * double(q.mRect.getHeight()));
        }
    EXPECT_DOUBLE_EQ(plainBandPixels(gel->mBands, 2.f), 4.0 * area + double(quads) * kQuadSetupPixels);
    // {bands of 2e7 square points, scale, past}: few bands of a large area are past too, by their
    // area alone at the same count at both scales (the window has four times the pixels).
    Band wide;
    wide.mRect = Rectf(0, 0, 10000, 2000);
    const std::tuple<size_t, float, bool> wides[] = {
        {3, 1.f, false}, {4, 1.f, true}, {3, 2.f, false}, {4, 2.f, true}};
    for (const auto& [count, scale, past] : wides)
        EXPECT_EQ(plainBandsPastLimits(std::vector<Band>(count, wide), scale, windowPixels(scale)), past)
            << count << " at " << scale;
}

// One pixel of a composited image, top row first.
glm::ivec3 rgbAt(const Surface8u& s, int x, int y) {
    const uint8_t* p = s.pixel(x, y);
    return {p[0], p[1], p[2]};
}

TEST(PlainBandImage, CompositingSumsRoundedTermsSaturatedAtPixelCentres) {
    // Gel points to pixels as the window maps them: one to one, y turned upwards, 10 rows.
    const PixelMap map{{1.f, -1.f}, {0.f, 10.f}};
    Band a;
    a.mColor = Color(1.f, 0.5f, 0.f);
    a.mBrightness = 0.5f;
    a.mRect = Rectf(1.2f, 2.f, 3.4f, 4.f); // covers the centres of columns 1 and 2, rows 2 and 3
    Band b = a;
    b.mColor = Color(1.f, 1.f, 1.f);
    b.mBrightness = 0.75f;
    b.mRect = Rectf(2.f, 3.f, 4.f, 5.f);
    const Surface8u img = compositePlainBands({a, b}, map, {0, 0}, {5, 10});
    ASSERT_EQ(img.getSize(), glm::ivec2(5, 10));
    // Terms in bytes: a's alpha 128, 255 * 128 / 255 -> 128, 128 * 128 / 255 -> 64; b's alpha
    // 191, 255 * 191 / 255 -> 191. Saturated where they add past 255.
    const std::tuple<int, int, glm::ivec3> expected[] = {
        {1, 2, {128, 64, 0}}, {2, 2, {128, 64, 0}},    {1, 3, {128, 64, 0}},    {0, 2, {0, 0, 0}},
        {3, 2, {0, 0, 0}},    {2, 3, {255, 255, 191}}, {3, 3, {191, 191, 191}}, {2, 4, {191, 191, 191}},
        {2, 5, {0, 0, 0}},    {3, 4, {191, 191, 191}},
    };
    for (const auto& [x, y, rgb] : expected)
        EXPECT_EQ(rgbAt(img, x, y), rgb) << x << ", " << y;
    EXPECT_EQ(img.pixel(0, 0)[3], 255);
    // Ten copies of b saturate.
    const Surface8u sat = compositePlainBands(std::vector<Band>(10, b), map, {0, 0}, {5, 10});
    EXPECT_EQ(rgbAt(sat, 2, 3), glm::ivec3(255));
}

TEST(PlainBandImage, TheColourOfAGradientIsTakenAtEachRowsCentre) {
    const PixelMap map{{1.f, -1.f}, {0.f, 8.f}};
    Band band;
    band.mColor = Color(1.f, 1.f, 1.f);
    band.mBrightness = 1.f;
    band.mRect = Rectf(0, 4, 2, 8);
    band.mSmearAbove = 4.f; // a grey smear from row 0 to row 3
    band.mSmearAboveBrightness = glm::vec2(0.f, 1.f);
    std::vector<BandQuad> quads = plainBandQuads(band);
    ASSERT_EQ(quads.size(), 2u);
    const Surface8u img = compositePlainBands({band}, map, {0, 0}, {2, 8});
    // Top colour grey(1) at y 0, bottom grey(0) at y 4: rows at 0.5, 1.5, 2.5, 3.5.
    const int expected[4] = {223, 159, 96, 32};
    for (int row = 0; row < 4; ++row) {
        const float t = (float(row) + 0.5f) / 4.f;
        const float grey = quads[1].mTop.r * (1.f - t) + quads[1].mBottom.r * t;
        const int v = img.pixel(1, row)[0];
        EXPECT_NEAR(v, 255.f * grey, 1.f) << row;
        EXPECT_EQ(v, expected[row]) << row;
    }
}

TEST(PlainBandImage, EdgesOnACoveragePointAreDecidedAsTheRasteriserDecidesThem) {
    // Pixels one to one, rows from the bottom as GL counts them; a white quad of brightness 1.
    // {coverage point, quad in pixels, columns and rows it lights (first, end)}.
    const float nudge = 1.f / 8192.f; // far closer to a pixel centre than 1 / 256 of a pixel
    struct Case {
        glm::vec2 coverage;
        Rectf quad;
        glm::ivec2 columns, rows;
    };
    const Case cases[] = {
        // On centres: a left or lower edge takes its pixels, a right or upper one does not.
        {{0.5f, 0.5f}, Rectf(2.5f, 2.5f, 5.5f, 5.5f), {2, 5}, {2, 5}},
        // Edges a hair off the centres are snapped onto them first.
        {{0.5f, 0.5f}, Rectf(2.5f + nudge, 2.5f + nudge, 5.5f + nudge, 5.5f + nudge), {2, 5}, {2, 5}},
        {{0.5f, 0.5f}, Rectf(2.5f - nudge, 2.5f - nudge, 5.5f - nudge, 5.5f - nudge), {2, 5}, {2, 5}},
        // The window's first sample, not the centre, decides: 2.4 lies past column 2's point at
        // 2.375, 5.4 past column 5's; 2.6 below row 2's point at 2.875, 5.6 below row 5's.
        {{0.375f, 0.875f}, Rectf(2.4f, 2.6f, 5.4f, 5.6f), {3, 6}, {2, 5}},
        {{0.375f, 0.875f}, Rectf(2.375f, 2.875f, 5.375f, 5.875f), {2, 5}, {2, 5}},
    };
    for (const Case& c : cases) {
        Band band;
        band.mRect = c.quad;
        const PixelMap map{{1.f, 1.f}, {0.f, 0.f}, c.coverage, 8};
        const Surface8u img = compositePlainBands({band}, map, {0, 0}, {8, 8});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool lit = x >= c.columns.x && x < c.columns.y && y >= c.rows.x && y < c.rows.y;
                EXPECT_EQ(img.pixel(x, y)[0], lit ? 255 : 0)
                    << "pixel " << x << ", " << y << " of " << c.quad.x1 << ", " << c.quad.y1;
            }
    }
}

// The composited image worked out plainly: every quad's every pixel whose coverage point it
// holds (edges snapped to 1/256 of a pixel, ties to even; left and lower edges inside) adds the quad's colour
// at that row's centre as 8-bit blending rounds it; sums saturate at 255. Rows bottom first.
std::vector<int> everyQuadAtEveryPixel(const std::vector<Band>& bands, const PixelMap& map, glm::ivec2 size) {
    std::vector<int> sums(size_t(size.x * size.y) * 3, 0);
    const auto byteOf = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    const auto product = [](int a, int b) {
        const int t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    };
    const auto snap = [](float v) { return std::nearbyint(v * 256.f) / 256.f; };
    for (const Band& band : bands)
        for (const BandQuad& q : plainBandQuads(band)) {
            const float xa = map.mScale.x * q.mRect.x1 + map.mOffset.x,
                        xb = map.mScale.x * q.mRect.x2 + map.mOffset.x;
            const float top = map.mScale.y * q.mRect.y1 + map.mOffset.y,
                        bottom = map.mScale.y * q.mRect.y2 + map.mOffset.y;
            const float x0 = snap(std::min(xa, xb)), x1 = snap(std::max(xa, xb));
            const float y0 = snap(std::min(top, bottom)), y1 = snap(std::max(top, bottom));
            const int yLo = std::max(0, int(y0) - 1), yHi = std::min(size.y, int(y1) + 1);
            const int xLo = std::max(0, int(x0) - 1), xHi = std::min(size.x, int(x1) + 1);
            for (int y = yLo; y < yHi; ++y) {
                const float cy = float(y) + map.mCoverage.y;
                if (!(cy >= y0 && cy < y1))
                    continue;
                const float t = (float(y) + 0.5f - top) / (bottom - top);
                const auto at = [t](float a, float b) { return a * (1.f - t) + b * t; };
                const int alpha = byteOf(at(q.mTop.a, q.mBottom.a));
                const int rgb[3] = {product(byteOf(at(q.mTop.r, q.mBottom.r)), alpha),
                                    product(byteOf(at(q.mTop.g, q.mBottom.g)), alpha),
                                    product(byteOf(at(q.mTop.b, q.mBottom.b)), alpha)};
                for (int x = xLo; x < xHi; ++x) {
                    const float cx = float(x) + map.mCoverage.x;
                    if (cx >= x0 && cx < x1)
                        for (int k = 0; k < 3; ++k)
                            sums[size_t(y * size.x + x) * 3 + size_t(k)] += rgb[k];
                }
            }
        }
    for (int& v : sums)
        v = std::min(v, 255);
    return sums;
}

TEST(PlainBandImage, TheCompositeIsEveryQuadAddedAtEveryPixelItCovers) {
    // Crowded lanes of every kind of quad: glows, bodies, long faint smears below, smears above in
    // plain water, overloaded flames and a dye's colour, at the end of the run and early on.
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 5, 20);
    auto s = testing::crowdedSample(80, 3);
    for (size_t i = 0; i < s->mFragments.size(); ++i) {
        s->mFragments[i].mDegrade = 0.1f * float(i % 21);
        s->mFragments[i].mMass = i % 7 == 0 ? 170.f : 2.f + float(i % 5);
    }
    s->setDye(1, 100.f);
    for (int lane = 0; lane < 5; ++lane)
        gel->setSample(s, lane);
    gel->setBuffer(kBufferPresets[kBufferPresetH2O]);
    for (float time : {0.3f, 1.f}) {
        gel->setTime(time);
        // {content scale, coverage point}: the window's mapping, y turned downwards, its box at
        // the gel view's place, with and without multisampling.
        for (const auto& [scale, coverage] :
             {std::pair{1.f, glm::vec2(0.5f)}, std::pair{2.f, glm::vec2(0.5f)},
              std::pair{1.f, glm::vec2(0.375f, 0.875f)}, std::pair{2.f, glm::vec2(0.375f, 0.875f)}}) {
            const glm::ivec2 size(int(390 * scale), int(520 * scale));
            const PixelMap map{{scale, -scale}, {0.f, 520.f * scale}, coverage, 8};
            const Surface8u img = compositePlainBands(gel->mBands, map, {0, 0}, size);
            const std::vector<int> expected = everyQuadAtEveryPixel(gel->mBands, map, size);
            size_t wrong = 0;
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    for (int k = 0; k < 3; ++k)
                        wrong += img.pixel(x, size.y - 1 - y)[k] !=
                                 expected[size_t(y * size.x + x) * 3 + size_t(k)];
            EXPECT_EQ(wrong, 0u) << "time " << time << ", scale " << scale << ", coverage " << coverage.x;
        }
    }
}

} // namespace
} // namespace velmor
