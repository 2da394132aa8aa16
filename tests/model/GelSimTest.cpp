#include "GelSimTestUtil.h"

#include <cmath>
#include <limits>

using namespace velmor;
using namespace velmor::test;

TEST(GelSim, TravelAt70VoltsMatchesTheMigrationCurve) {
    struct Case {
        int bases;
        float fractionOfLane;
    };
    const Case cases[] = {{500, 0.924f},  {1000, 0.810f}, {2000, 0.615f}, {3000, 0.460f},
                          {7000, 0.127f}, {14000, 0.05f}, {30000, 0.05f}, {1, 1.05f}};
    for (const Case& c : cases) {
        Band b = onlyBand(dnaFrag(c.bases), runAt(70, 1));
        EXPECT_NEAR(travel(b) / kLane, c.fractionOfLane, 0.0006f) << c.bases << " bp";
        // At the end of the run a DNA band is two wells tall.
        EXPECT_FLOAT_EQ(b.mRect.getHeight(), 2.f * kWell.getHeight()) << c.bases << " bp";
        EXPECT_EQ(b.mRect.x1, kWell.x1);
        EXPECT_EQ(b.mRect.x2, kWell.x2);
        EXPECT_EQ(b.mWellRect, kWell);
    }
}

TEST(GelSim, OneKbMonomerOf50ng) {
    Band b = onlyBand(dnaFrag(1000, 50), runAt(70, 1), 3);
    EXPECT_NEAR(b.mBrightness, 0.625f, 0.0005f);
    EXPECT_EQ(b.mSmearAboveBrightness, glm::vec2(b.mBrightness, 0.f));
    EXPECT_EQ(b.mSmearBelowBrightness, glm::vec2(0.f, 0.f));
    EXPECT_EQ(b.mBlur, 8);
    EXPECT_EQ(b.mLane, 3);
    EXPECT_EQ(b.mFragment, 0);
    EXPECT_EQ(b.mDye, -1);
    EXPECT_EQ(b.mAggregate, 1);
    EXPECT_EQ(b.mDegradeLoBases, 1);
    EXPECT_EQ(b.mDegradeHiBases, 1);
    EXPECT_EQ(b.mMass, 50.f);
    EXPECT_EQ(b.mColor, Color::white());
    EXPECT_EQ(b.mFocusColor, Color(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(b.mFlameHeight, 0.f);
    EXPECT_FLOAT_EQ(b.mSmileHeight, 0.35f * b.mRect.getHeight());
    EXPECT_EQ(b.mSmileExp, 4.f);
    EXPECT_EQ(b.mWellDamage, 0.25f);
    EXPECT_EQ(b.mWellDamageRandSeed, 69);
    // Without degradation the lower smear is minus the growth: it ends at the well's
    // travelled bottom edge, inside the body.
    EXPECT_FLOAT_EQ(b.mSmearBelow, -0.5f * kWell.getHeight());
    EXPECT_EQ(b.mSmearAbove, 0.f);
    // Picking rectangle: body, lower smear, grown by the blur.
    EXPECT_FLOAT_EQ(b.mUIRect.y1, b.mRect.y1 - 8);
    EXPECT_FLOAT_EQ(b.mUIRect.y2, b.mRect.y2 + b.mSmearBelow + 8);
    EXPECT_FLOAT_EQ(b.mUIRect.x1, b.mRect.x1 - 8);
    EXPECT_FLOAT_EQ(b.mUIRect.x2, b.mRect.x2 + 8);
}

TEST(GelSim, VoltageScalesTravelAndBlur) {
    Band at70 = onlyBand(dnaFrag(1000), runAt(70, 1));
    Band at140 = onlyBand(dnaFrag(1000), runAt(140, 1));
    Band atMinus70 = onlyBand(dnaFrag(1000), runAt(-70, 1));
    Band at0 = onlyBand(dnaFrag(1000), runAt(0, 1));
    EXPECT_FLOAT_EQ(travel(at140), 2.f * travel(at70));
    EXPECT_EQ(at140.mBlur, 16);
    EXPECT_FLOAT_EQ(travel(atMinus70), -travel(at70));
    EXPECT_EQ(atMinus70.mBlur, 8);
    EXPECT_EQ(travel(at0), 0.f);
    EXPECT_EQ(at0.mBlur, 1);
    // Running upwards, the upper smear is negative and does not grow the picking rectangle.
    EXPECT_LT(atMinus70.mSmearAbove, 0.f);
    EXPECT_FLOAT_EQ(atMinus70.mUIRect.y1, atMinus70.mRect.y1 - 8);
}

TEST(GelSim, AtTimeZeroEveryBandSitsOnItsWell) {
    const Sample::Fragment frags[] = {dnaFrag(100), dnaFrag(1000), dnaFrag(20000), dyeFrag(0, 50),
                                      dyeFrag(3, 10)};
    for (const auto& f : frags) {
        Band b = onlyBand(f, runAt(70, 0));
        EXPECT_EQ(b.mRect, kWell) << f.mBases << " dye " << f.mDye;
        EXPECT_EQ(b.mBlur, 1);
        EXPECT_EQ(b.mFlameHeight, 0.f);
    }
    // Flames scale with the body, not with time.
    Band overloaded = onlyBand(dnaFrag(1000, 175), runAt(70, 0));
    EXPECT_FLOAT_EQ(overloaded.mFlameHeight, 2.f * kWell.getHeight());
}

TEST(GelSim, HalfwayThroughTheRun) {
    Band full = onlyBand(dnaFrag(2000), runAt(70, 1));
    Band half = onlyBand(dnaFrag(2000), runAt(70, 0.5f));
    EXPECT_NEAR(travel(half), 0.5f * travel(full), 1e-3f);
    EXPECT_FLOAT_EQ(half.mRect.getHeight(), 1.5f * kWell.getHeight());
    // D of 2000 bp is 1 + 2 - 500/4250, times 0.5.
    EXPECT_EQ(half.mBlur, 1);
    EXPECT_EQ(full.mBlur, 2);
}

TEST(GelSim, DiffusionSetsTheBlur) {
    struct Case {
        int bases;
        int blur;
    };
    // D: 19 at 0 bp, 18.99 at 1 bp, 3 at 1500, 1 + 2 - x/4250 above, 1 from 10000 bp.
    const Case cases[] = {{0, 19}, {1, 18}, {1500, 3}, {1501, 2}, {5750, 2}, {10000, 1}, {14000, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(onlyBand(dnaFrag(c.bases), runAt(70, 1)).mBlur, c.blur) << c.bases << " bp";
    EXPECT_EQ(onlyBand(dnaFrag(10000), runAt(280, 1)).mBlur, 4);
}

TEST(GelSim, LargestSizesTravelTheCurveBase) {
    Buffer tae = kBufferPresets[kBufferPresetTAE];
    EXPECT_NEAR(travel(onlyBand(dnaFrag(14001), runAt(70, 1))) / kLane, 0.05f, 1e-6f);
    EXPECT_NEAR(travel(onlyBand(dnaFrag(14001), runAt(70, 1, tae))) / kLane, 0.055f, 1e-6f);
    // An edited buffer equal to 1x TAE counts; one a hair off does not.
    Buffer almost(40, 0, 20, 1.0001f);
    EXPECT_NEAR(travel(onlyBand(dnaFrag(20000), runAt(70, 1, almost))) / kLane, 0.05f, 1e-6f);
    Buffer edited;
    edited.mValue = {40, 0, 20, 1};
    EXPECT_NEAR(travel(onlyBand(dnaFrag(20000), runAt(70, 1, edited))) / kLane, 0.055f, 1e-6f);
}

TEST(GelSim, AspectRatioAddsToTheTravelCurve) {
    Sample::Fragment f = dnaFrag(1000);
    f.mAspectRatio = 16;
    Band b = onlyBand(f, runAt(70, 1));
    float asp = (16.f - 1.f) / 16.f * 1.f * 0.06f;
    float T = 1.f - 999.f / 14000.f;
    float expected = std::pow(T + asp, 3.7f) + 0.05f;
    EXPECT_NEAR(travel(b) / kLane, expected, 1e-5f);
    EXPECT_EQ(b.mAspectRatio, 16.f);
    // At t = 0 the shape has no effect.
    EXPECT_EQ(onlyBand(f, runAt(70, 0)).mRect, kWell);
}

TEST(GelSim, SeedIsASumOfTruncatedTerms) {
    // At t = 0 the body is the well: y1 = 20.6 and 10 x 0.55 = 5.5 each truncate on their own
    // (their sum 26.1 would truncate to 26, one more).
    Rectf well(0, 20.6f, 10, 30.6f);
    Sample s;
    s.mFragments = {dnaFrag(1000, 0.55f)};
    Band b = GelSim::fragToBands(s, 0, well, 2, runAt(70.0049f, 0))[0];
    EXPECT_EQ(b.mRandSeed, 17 * 2 + 14000 + 20 + 5);
    // Negative terms truncate toward zero.
    Rectf high(0, -20.6f, 10, -10.6f);
    Band up = GelSim::fragToBands(s, 0, high, 1, runAt(-70.0049f, 0))[0];
    EXPECT_EQ(up.mRandSeed, 17 - 14000 - 20 + 5);
    EXPECT_EQ(up.mWellDamageRandSeed, 23);
}

TEST(GelSim, DegradeFractions) {
    struct Case {
        float degrade, lo, hi;
    };
    const Case cases[] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {1, 1, 0}, {1.5f, 1, 0.5f}, {2, 1, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        float lo = -9, hi = -9;
        GelSim::calcDegradeAsFrac(c.degrade, lo, hi);
        EXPECT_EQ(lo, c.lo) << c.degrade;
        EXPECT_EQ(hi, c.hi) << c.degrade;
    }
}

TEST(GelSim, DefaultBand) {
    const Band b;
    EXPECT_EQ(b.mLane, -1);
    EXPECT_EQ(b.mFragment, -1);
    EXPECT_EQ(b.mDye, -1);
    EXPECT_EQ(b.mBases, 0);
    EXPECT_EQ(b.mAggregate, 1);
    EXPECT_EQ(b.mDegradeLoBases, 0);
    EXPECT_EQ(b.mDegradeHiBases, 0);
    EXPECT_EQ(b.mMass, 0.f);
    EXPECT_EQ(b.mAspectRatio, 1.f);
    EXPECT_EQ(b.mFocusColor, Color::black());
    EXPECT_EQ(b.mSmearAbove, 0.f);
    EXPECT_EQ(b.mSmearBelow, 0.f);
    EXPECT_EQ(b.mSmearAboveBrightness, glm::vec2(1.f, 0.f));
    EXPECT_EQ(b.mSmearBelowBrightness, glm::vec2(1.f, 0.f));
    EXPECT_EQ(b.mFlameHeight, 0.f);
    EXPECT_EQ(b.mSmileHeight, 0.f);
    EXPECT_EQ(b.mSmileExp, 0.f);
    EXPECT_EQ(b.mBlur, 0);
    EXPECT_EQ(b.mBrightness, 1.f);
    EXPECT_EQ(b.mColor, Color::white());
    EXPECT_EQ(b.mRandSeed, 0);
    EXPECT_EQ(b.mWellDamage, 0.f);
    EXPECT_EQ(b.mWellDamageRandSeed, 0);
}

TEST(GelSim, GeometryStartsFromTheIncomingSmearAndFlames) {
    struct Case {
        Buffer buffer;
        float smearIn, flameIn;
        float smearOut;    // -1 stands for the gap between the well and the body
        float uiRectReach; // how far mUIRect.y1 reaches above the body, before the blur
    };
    const Buffer tbe = kBufferPresets[kBufferPresetTBE];
    const Buffer water = kBufferPresets[kBufferPresetH2O];
    // A 1000 bp body at 70 V sits far below the well, 20 points tall.
    const Case cases[] = {
        {tbe, 30, 50, 30, 50},     // the flames reach further than the smear
        {tbe, 60, 50, 60, 60},     // the smear reaches further than the flames
        {tbe, 5000, 0, -1, -1},    // cut at the well's bottom edge
        {water, 100, 0, 100, 100}, // longer than the water smear of two bodies: kept
        {water, 10, 0, 40, 40},    // shorter: the water smear of two bodies wins
    };
    for (const Case& c : cases) {
        Band in;
        in.mLane = 5;
        in.mFragment = 2;
        in.mBases = 1000;
        in.mDegradeLoBases = 1;
        in.mDegradeHiBases = 1;
        in.mMass = 12;
        in.mBlur = 3;
        in.mBrightness = 0.3f;
        in.mSmileHeight = 7;
        in.mRandSeed = 99;
        in.mSmearAbove = c.smearIn;
        in.mFlameHeight = c.flameIn;
        Band out = GelSim::calcBandGeometry(runAt(70, 1, c.buffer), in, kWell, 2.f);
        ASSERT_FLOAT_EQ(out.mRect.getHeight(), 20.f);
        const float gap = out.mRect.y1 - kWell.y2;
        const float smear = c.smearOut < 0 ? gap : c.smearOut;
        const float reach = c.uiRectReach < 0 ? gap : c.uiRectReach;
        EXPECT_FLOAT_EQ(out.mSmearAbove, smear) << c.smearIn;
        EXPECT_FLOAT_EQ(out.mUIRect.y1, out.mRect.y1 - reach - 3.f) << c.smearIn;
        EXPECT_FLOAT_EQ(out.mUIRect.y2, out.mRect.y2 + out.mSmearBelow + 3.f) << c.smearIn;
        // Everything but the geometry passes through.
        EXPECT_EQ(out.mFlameHeight, c.flameIn);
        EXPECT_EQ(out.mLane, 5);
        EXPECT_EQ(out.mFragment, 2);
        EXPECT_EQ(out.mMass, 12.f);
        EXPECT_EQ(out.mBlur, 3);
        EXPECT_EQ(out.mBrightness, 0.3f);
        EXPECT_EQ(out.mSmileHeight, 7.f);
        EXPECT_EQ(out.mRandSeed, 99);
        EXPECT_EQ(out.mWellRect, kWell);
    }
}

TEST(GelSim, AggregateBandOfAGivenShare) {
    Sample::Fragment f = dnaFrag(1000, 80);
    f.mColor = Color(0.2f, 0.4f, 0.6f);
    f.mAspectRatio = 2;
    f.mAggregate.mWeights = {1, 1, 1, 1};
    Band b = GelSim::fragAggregateToBand(2, 0, f, 3, 0.25f, runAt(70, 1), kWell);
    EXPECT_EQ(b.mLane, 2);
    EXPECT_EQ(b.mFragment, 0);
    EXPECT_EQ(b.mAggregate, 3);
    EXPECT_EQ(b.mBases, 1000);
    EXPECT_EQ(b.mMass, 20.f);
    EXPECT_EQ(b.mAspectRatio, 2.f);
    EXPECT_EQ(b.mFocusColor, f.mColor);
    // The trimer band fragToBands makes from equal weights is the same band.
    Sample s;
    s.mFragments = {f};
    Band viaFrag = GelSim::fragToBands(s, 0, kWell, 2, runAt(70, 1)).at(2);
    EXPECT_EQ(b.mRect, viaFrag.mRect);
    EXPECT_EQ(b.mUIRect, viaFrag.mUIRect);
    EXPECT_EQ(b.mRandSeed, viaFrag.mRandSeed);
    EXPECT_EQ(b.mBrightness, viaFrag.mBrightness);
}
