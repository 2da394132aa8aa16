#include "gel/PlainBandImage.h"
#include "gel/PlainBands.h"
#include "model/Gel.h"
#include "model/testing/CrowdedSample.h"

#include <cmath>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <tuple>

namespace velmor {
namespace {

// 20 lanes of 30 fragments, each with 7 multimers, smears and aspect ratios as the editors allow:
// the fullest gel they make.
std::shared_ptr<Gel> editorsFullGel(float time) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 20, 20);
    for (int lane = 0; lane < 20; ++lane) {
        auto s = std::make_shared<Sample>();
        s->mFragments.clear();
        for (int i = 0; i < 30; ++i) {
            Sample::Fragment f;
            f.mBases = 100 + 450 * i + 7 * lane;
            f.mMass = 5.f + 6.f * float(i % 30);
            f.mDegrade = 0.07f * float(i % 29);
            f.mAspectRatio = 1.f + float(i % 4);
            f.mAggregate.mWeights.assign(7, 1.f);
            s->mFragments.push_back(f);
        }
        gel->setSample(s, lane);
    }
    gel->setTime(time);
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

TEST(PlainBandImage, OnlyGelsFarPastTheEditorsFullestTakeTheBoundedPath) {
    // The editors' fullest gel, from loading to the end of the run (its smears grow with time).
    for (float time : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
        const auto gel = editorsFullGel(time);
        const std::vector<Band>& bands = gel->mBands;
        ASSERT_EQ(bands.size(), 4200u);
        EXPECT_FALSE(plainBandsPastLimits(bands)) << time;
        // At least four times below the area limit.
        EXPECT_LT(plainBandArea(bands) * 4.0, PlainBandLimits{}.mArea) << time;
    }
    // {lanes, fragments of two bands, past}: gels of the band budget, and the band limit's edge.
    const std::tuple<int, int, bool> cases[] = {
        {20, 2500, true}, {1, 50000, true}, {100, 500, true}, {20, 500, false}, {20, 501, true},
    };
    for (const auto& [lanes, fragments, past] : cases)
        EXPECT_EQ(plainBandsPastLimits(crowdedGel(lanes, fragments)->mBands), past)
            << lanes << " x " << fragments;
    // Few bands of a large area are past too.
    Band wide;
    wide.mRect = Rectf(0, 0, 10000, 4000);
    EXPECT_FALSE(plainBandsPastLimits({wide, wide}));
    EXPECT_TRUE(plainBandsPastLimits({wide, wide, wide}));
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

} // namespace
} // namespace velmor
