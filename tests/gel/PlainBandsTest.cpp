/*
 * Checks how plainBandQuads splits a band into gradient quads and how bandFocusAlpha weighs
 * selection and hover. Each test starts from plainBand, which has no blur, smear or flame, and
 * changes only the fields under test. With blur, the glow quad comes first and the body second;
 * without blur, the body comes first and any smear or flame quad follows it. The focus tests match
 * a band by the sample object in its lane and by its fragment index.
 */
#include "gel/PlainBands.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Baseline band: brightness 0.8 becomes the body's alpha, and blur 0 leaves out the glow quad.
Band plainBand() {
    Band b;
    b.mLane = 1;
    b.mFragment = 2;
    b.mRect = Rectf(10, 100, 40, 110);
    b.mColor = Color(1.f, 0.5f, 0.25f);
    b.mBrightness = 0.8f;
    b.mBlur = 0;
    return b;
}

TEST(PlainBands, BodyOnlyWithoutBlurSmearsOrFlames) {
    const std::vector<BandQuad> quads = plainBandQuads(plainBand());
    ASSERT_EQ(quads.size(), 1u);
    const ColorA body(Color(1.f, 0.5f, 0.25f), 0.8f);
    EXPECT_EQ(quads[0], (BandQuad{Rectf(10, 100, 40, 110), body, body}));
}

TEST(PlainBands, GlowCoversSmearsAndFlamesGrownByTheBlur) {
    Band b = plainBand();
    b.mBlur = 3;
    b.mSmearAbove = 4.f;
    b.mFlameHeight = 6.f;
    b.mSmearBelow = 5.f;
    const std::vector<BandQuad> quads = plainBandQuads(b);
    ASSERT_EQ(quads.size(), 4u);
    const ColorA glow(b.mColor, 0.2f * 0.8f);
    // The glow grows by the blur of 3 on each side. Upwards it reaches the larger of flame 6 and
    // smear 4, so y1 is 100 - 6 - 3 = 91. Downwards it reaches the smear of 5, so y2 is 110 + 5 +
    // 3 = 118. Its alpha is 0.2 of the brightness, 0.16.
    EXPECT_EQ(quads[0], (BandQuad{Rectf(7, 100 - 6 - 3, 43, 110 + 5 + 3), glow, glow}));
    EXPECT_EQ(quads[1].mRect, b.mRect);
}

TEST(PlainBands, SmearBelowFadesInGrey) {
    Band b = plainBand();
    b.mSmearBelow = 20.f;
    b.mSmearBelowBrightness = {0.6f, 0.1f};
    const std::vector<BandQuad> quads = plainBandQuads(b);
    ASSERT_EQ(quads.size(), 2u);
    // The smear starts at the body's bottom edge and is opaque grey, from the first brightness at
    // its top to the second at its bottom.
    EXPECT_EQ(quads[1],
              (BandQuad{Rectf(10, 110, 40, 130), ColorA(0.6f, 0.6f, 0.6f, 1), ColorA(0.1f, 0.1f, 0.1f, 1)}));
}

TEST(PlainBands, NegativeSmearBelowDrawsNothing) {
    Band b = plainBand();
    b.mSmearBelow = -2.f;
    EXPECT_EQ(plainBandQuads(b).size(), 1u);
}

struct AboveCase {
    float smearAbove;
    float flameHeight;
    bool smear; // drawn as a grey smear rather than flames
};

class AboveTheBand : public testing::TestWithParam<AboveCase> {};

TEST_P(AboveTheBand, SmearOnlyWhenItReachesStrictlyFurther) {
    Band b = plainBand();
    b.mSmearAbove = GetParam().smearAbove;
    b.mFlameHeight = GetParam().flameHeight;
    b.mSmearAboveBrightness = {0.7f, 0.2f};
    const std::vector<BandQuad> quads = plainBandQuads(b);
    ASSERT_EQ(quads.size(), 2u);
    // Smear and flames both reach the larger of the two heights; a tie, as in 5 and 5, draws
    // flames.
    const float up = std::max(GetParam().smearAbove, GetParam().flameHeight);
    EXPECT_EQ(quads[1].mRect, Rectf(10, 100 - up, 40, 100));
    if (GetParam().smear) {
        // A smear above runs the other way: the second brightness at its top, and the first next
        // to the band.
        EXPECT_EQ(quads[1].mTop, ColorA(0.2f, 0.2f, 0.2f, 1));
        EXPECT_EQ(quads[1].mBottom, ColorA(0.7f, 0.7f, 0.7f, 1));
    } else {
        // Flames fade from clear at the top to the band's brightness where they meet it.
        EXPECT_EQ(quads[1].mTop, ColorA(b.mColor, 0.f));
        EXPECT_EQ(quads[1].mBottom, ColorA(b.mColor, 0.8f));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AboveTheBand,
                         testing::Values(AboveCase{8.f, 3.f, true}, AboveCase{3.f, 8.f, false},
                                         AboveCase{5.f, 5.f, false}, AboveCase{0.f, 4.f, false},
                                         AboveCase{4.f, 0.f, true}));

TEST(PlainBands, NothingAboveWithNeitherSmearNorFlames) {
    Band b = plainBand();
    b.mSmearAbove = 0.f;
    b.mFlameHeight = 0.f;
    EXPECT_EQ(plainBandQuads(b).size(), 1u);
}

TEST(BandFocus, AlphaBySelectionAndHover) {
    EXPECT_FLOAT_EQ(bandFocusAlpha(false, false), 0.f);
    EXPECT_FLOAT_EQ(bandFocusAlpha(true, false), 0.65f);
    EXPECT_FLOAT_EQ(bandFocusAlpha(false, true), 0.35f);
    EXPECT_FLOAT_EQ(bandFocusAlpha(true, true), 1.f);
    EXPECT_LE(bandFocusAlpha(true, true), 1.f);
}

TEST(BandFocus, NeedsTheVerySampleOfTheBandsLane) {
    auto s = std::make_shared<Sample>();
    auto copy = std::make_shared<Sample>(*s);
    const std::vector<std::shared_ptr<Sample>> lanes{nullptr, s};
    const Band b = plainBand(); // lane 1, fragment 2

    // Selection alone gives 0.65, hover alone 0.35 and both 1, as the two-flag overload does.
    EXPECT_FLOAT_EQ(bandFocusAlpha(b, lanes, SampleFragRef(s, 2), SampleFragRef()), 0.65f);
    EXPECT_FLOAT_EQ(bandFocusAlpha(b, lanes, SampleFragRef(), SampleFragRef(s, 2)), 0.35f);
    EXPECT_FLOAT_EQ(bandFocusAlpha(b, lanes, SampleFragRef(s, 2), SampleFragRef(s, 2)), 1.f);
    // Another fragment, an equal copy of the sample, or a lane outside the vector: no frame.
    EXPECT_FLOAT_EQ(bandFocusAlpha(b, lanes, SampleFragRef(s, 1), SampleFragRef()), 0.f);
    // A copy equal in content does not match: the reference must hold the very sample in lane 1.
    EXPECT_FLOAT_EQ(bandFocusAlpha(b, lanes, SampleFragRef(copy, 2), SampleFragRef()), 0.f);
    Band outside = b;
    outside.mLane = 5;
    EXPECT_FLOAT_EQ(bandFocusAlpha(outside, lanes, SampleFragRef(s, 2), SampleFragRef(s, 2)), 0.f);
    // An empty lane never matches an empty reference.
    Band empty = b;
    empty.mLane = 0;
    EXPECT_FLOAT_EQ(bandFocusAlpha(empty, lanes, SampleFragRef(nullptr, 2), SampleFragRef()), 0.f);
}

} // namespace
} // namespace velmor
