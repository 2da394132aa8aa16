/*
 * Tests how GelSim::fragToBands turns one sample fragment into bands, covering multimer weights,
 * dyes, degradation smears, the water smear, flames from overloaded mass and out-of-range input.
 * Each test builds a fragment with dnaFrag or dyeFrag, may swap its multimer weights through
 * withWeights, and runs it through bandsOf or onlyBand, mostly at 70 V at the end of the run.
 * Positions are read with travel, the offset of the body's centre from the well's centre. Many
 * checks compare against a plain DNA monomer of a matching size, so multimer and dye travel are
 * pinned without restating the migration curve.
 */
#include "GelSimTestUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace velmor;
using namespace velmor::test;

namespace {

// Takes the fragment by value and returns it with its aggregate weight list replaced. The list
// goes in exactly as given, including empty, negative and NaN entries, so the tests can feed
// fragToBands degenerate lists.
Sample::Fragment withWeights(Sample::Fragment f, std::vector<float> w) {
    f.mAggregate.mWeights = std::move(w);
    return f;
}

} // namespace

TEST(GelSimMultimers, SharesFollowTheWeightsInOrder) {
    // Weights {2, 1, 1} sum to 4, so the shares are 2/4, 1/4 and 1/4 of 80 ng, giving 40, 20 and
    // 20 ng. Bands come out in multimer order: index i holds the (i + 1)-mer.
    std::vector<Band> bands = bandsOf(withWeights(dnaFrag(1000, 80), {2, 1, 1}), runAt(70, 1));
    ASSERT_EQ(bands.size(), 3u);
    const float shares[] = {0.5f, 0.25f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bands[i].mAggregate, i + 1);
        EXPECT_EQ(bands[i].mBases, 1000);
        EXPECT_FLOAT_EQ(bands[i].mMass, 80.f * shares[i]);
    }
    // Larger multimers travel less.
    EXPECT_GT(travel(bands[0]), travel(bands[1]));
    // Strictly decreasing travel means a larger multimer is always placed higher than a smaller
    // one, with no ties.
    EXPECT_GT(travel(bands[1]), travel(bands[2]));
}

TEST(GelSimMultimers, MakesBandOfTellsWhichMultimersGetBands) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Sample::Fragment> frags;
    for (std::vector<float> w : std::vector<std::vector<float>>{
             {}, {1}, {0, 0, 0}, {1, -1}, {-1, 0}, {0, 3}, {2, 0, 1}, {nan, 1}, {1, nan}, {0.f, 0.f, 1e-30f}})
        frags.push_back(withWeights(dnaFrag(700, 30), w));
    for (int dye : {0, 3, 4})
        for (float mass : {0.f, 20.f})
            frags.push_back(withWeights(dyeFrag(dye, mass), {0, 1}));
    for (const Sample::Fragment& f : frags) {
        const std::vector<Band> bands = bandsOf(f, runAt(70, 1));
        // The range -1 to 4 also probes indices below 1 and past every list's length, where
        // makesBandOf must report false because no band carries them.
        for (int multimer = -1; multimer <= 4; ++multimer) {
            const bool made = std::any_of(bands.begin(), bands.end(),
                                          [multimer](const Band& b) { return b.mAggregate == multimer; });
            EXPECT_EQ(GelSim::makesBandOf(f, multimer), made)
                << "dye " << f.mDye << ", " << f.mAggregate.mWeights.size() << " weights, multimer "
                << multimer;
        }
    }
}

TEST(GelSimMultimers, ATrimerRunsLikeAFragmentThreeTimesAsLong) {
    std::vector<Band> bands = bandsOf(withWeights(dnaFrag(1000, 60), {0, 0, 1}), runAt(70, 1));
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].mAggregate, 3);
    EXPECT_EQ(bands[0].mMass, 60.f);
    // sBand = 3 x (1000 - 1) = 2997 = a monomer of 2998 bp.
    Band mono = onlyBand(dnaFrag(2998, 60), runAt(70, 1));
    // Matching both edges checks that the trimer has the monomer's position and its height, not
    // just its centre.
    EXPECT_FLOAT_EQ(bands[0].mRect.y1, mono.mRect.y1);
    EXPECT_FLOAT_EQ(bands[0].mRect.y2, mono.mRect.y2);
}

TEST(GelSimMultimers, WeightListsWithoutPositiveSum) {
    struct Case {
        std::vector<float> weights;
        size_t bands;
    };
    // Each case pairs a weight list with the expected band count. Lists whose sum is not positive
    // ({}, {0, 0, 0}, {1, -1}) give one band holding the whole 40 ng. {-1, 0} gives none. {0, 3}
    // gives only its dimer, which takes all the mass.
    const Case cases[] = {{{}, 1}, {{0, 0, 0}, 1}, {{1, -1}, 1}, {{-1, 0}, 0}, {{0, 3}, 1}};
    for (const Case& c : cases) {
        std::vector<Band> bands = bandsOf(withWeights(dnaFrag(500, 40), c.weights), runAt(70, 1));
        ASSERT_EQ(bands.size(), c.bands) << c.weights.size();
        if (c.bands == 1) {
            EXPECT_FLOAT_EQ(bands[0].mMass, 40.f);
        }
    }
    // The (0, 3) list gives a dimer; the lists without positive sum give a monomer.
    EXPECT_EQ(bandsOf(withWeights(dnaFrag(500), {0, 3}), runAt(70, 1))[0].mAggregate, 2);
    EXPECT_EQ(bandsOf(withWeights(dnaFrag(500), {}), runAt(70, 1))[0].mAggregate, 1);
}

TEST(GelSimMultimers, MasslessDNAStillFormsADarkBand) {
    Band b = onlyBand(dnaFrag(1000, 0), runAt(70, 1));
    EXPECT_EQ(b.mBrightness, 0.f);
}

TEST(GelSimDyes, EachDyeRunsLikeItsDNASize) {
    for (int k = 0; k < Dye::kNumDyes; ++k) {
        Band b = onlyBand(dyeFrag(k, 50), runAt(70, 1), 4);
        EXPECT_EQ(b.mDye, k);
        EXPECT_EQ(b.mLane, 4);
        EXPECT_EQ(b.mBases, Dye::kBPLo[k]);
        EXPECT_EQ(b.mAggregate, 1);
        EXPECT_EQ(b.mDegradeLoBases, 0);
        EXPECT_EQ(b.mDegradeHiBases, 0);
        EXPECT_EQ(b.mMass, 50.f);
        EXPECT_EQ(b.mColor, Dye::kColors[k]);
        EXPECT_EQ(b.mFocusColor, Dye::kColors[k] * 0.5f);
        // 50 ng against the 175 ng reference gives (50 / 175)^0.75, about 0.39. Blur 18 and no
        // seed, smile or well damage separate a dye band from a DNA band.
        EXPECT_FLOAT_EQ(b.mBrightness, std::pow(50.f / 175.f, 0.75f));
        EXPECT_EQ(b.mBlur, 18);
        EXPECT_EQ(b.mRandSeed, 0);
        EXPECT_EQ(b.mWellDamage, 0.f);
        EXPECT_EQ(b.mSmileHeight, 0.f);
        EXPECT_EQ(b.mFlameHeight, 0.f);
        // Four wells tall at the end of the run.
        EXPECT_FLOAT_EQ(b.mRect.getHeight(), 4.f * kWell.getHeight());
        // A dye loses no base pairs: it travels like DNA one base longer.
        Band dna = onlyBand(dnaFrag(Dye::kBPLo[k] + 1), runAt(70, 1));
        // A looser tolerance than EXPECT_FLOAT_EQ absorbs rounding in the two travel curves.
        EXPECT_NEAR(travel(b), travel(dna), 1e-3f) << Dye::kNames[k];
    }
}

TEST(GelSimDyes, NoBandWithoutDyeOrForAnUnknownDye) {
    EXPECT_TRUE(bandsOf(dyeFrag(1, 0), runAt(70, 1)).empty());
    EXPECT_TRUE(bandsOf(dyeFrag(1, -3), runAt(70, 1)).empty());
    // Dye index 4 is treated as unknown, so no band is made even with positive mass. A dye mass of
    // zero or below also gives no band.
    EXPECT_TRUE(bandsOf(dyeFrag(4, 50), runAt(70, 1)).empty());
    // Above the full-brightness mass a dye band is simply full.
    EXPECT_EQ(onlyBand(dyeFrag(2, 500), runAt(70, 1)).mBrightness, 1.f);
}

TEST(GelSimDegrade, HalfDegradedSmearsDownToHalfTheLength) {
    Sample::Fragment f = dnaFrag(1000);
    f.mDegrade = 0.5f;
    Band b = onlyBand(f, runAt(70, 1));
    // A degrade of 0.5 gives a low fraction of 0.5, so the lower smear reaches down to 1000 x 0.5
    // = 500 bases. The high end stays at 1 base, as for an undegraded band.
    EXPECT_EQ(b.mDegradeLoBases, 500);
    EXPECT_EQ(b.mDegradeHiBases, 1);
    // The body still runs at 999 bp.
    EXPECT_FLOAT_EQ(travel(b), travel(onlyBand(dnaFrag(1000), runAt(70, 1))));
    // The lower smear ends where the well's bottom edge would be for 500 bp.
    Band half = onlyBand(dnaFrag(501), runAt(70, 1));
    EXPECT_NEAR(b.mRect.y2 + b.mSmearBelow, kWell.y2 + travel(half), 1e-3f);
    // Brightness a is split between the body and the smear by d: the body gets sqrt((1 - d) a) and
    // the smear gets sqrt(d a). With d = 0.25, a = (0.5 x 50 / 175)^0.75 ≈ 0.232, so the body is
    // about 0.418 and the smear about 0.241.
    float d = 0.25f;
    float a = std::pow((1.f - std::sqrt(d)) * (50.f / 175.f), 0.75f);
    EXPECT_FLOAT_EQ(b.mBrightness, std::sqrt((1 - d) * a));
    EXPECT_FLOAT_EQ(b.mSmearBelowBrightness.x, std::sqrt(d * a));
}

TEST(GelSimDegrade, DegradeOneLightsBodyAndLowerSmearAlike) {
    Sample::Fragment f = dnaFrag(1000);
    f.mDegrade = 1;
    Band b = onlyBand(f, runAt(70, 1));
    EXPECT_GT(b.mBrightness, 0.f);
    EXPECT_FLOAT_EQ(b.mBrightness, b.mSmearBelowBrightness.x);
    // At degrade 1 the low fraction is 1, so the smear spans all 1000 bases down to 0 bp.
    EXPECT_EQ(b.mDegradeLoBases, 1000);
    // The smear reaches as far as a 0 bp fragment.
    EXPECT_NEAR(b.mRect.y2 + b.mSmearBelow - kWell.y2, 1.05f * kLane, 1e-3f);
}

TEST(GelSimDegrade, FullyDegradedRunsLikeZeroBasesAndIsDark) {
    Sample::Fragment f = dnaFrag(1000);
    f.mDegrade = 2;
    Band b = onlyBand(f, runAt(70, 1));
    EXPECT_EQ(b.mDegradeLoBases, 1000);
    EXPECT_EQ(b.mDegradeHiBases, 1000);
    // 1.05 of the lane is where the curve places a 1 bp fragment, which runs as 0 bp.
    EXPECT_NEAR(travel(b) / kLane, 1.05f, 1e-5f);
    EXPECT_EQ(b.mBrightness, 0.f);
    EXPECT_EQ(b.mSmearAboveBrightness.x, 0.f);
    EXPECT_EQ(b.mSmearBelowBrightness.x, 0.f);
}

TEST(GelSimWater, BandsSmearUpTwiceTheirHeightButNotPastTheWell) {
    Buffer water = kBufferPresets[kBufferPresetH2O];
    Band b = onlyBand(dnaFrag(1000), runAt(70, 1, water));
    // Plain water adds an upward smear of twice the body height. The picking rectangle's top grows
    // by that smear plus the blur.
    EXPECT_FLOAT_EQ(b.mSmearAbove, 2.f * b.mRect.getHeight());
    EXPECT_FLOAT_EQ(b.mUIRect.y1, b.mRect.y1 - b.mSmearAbove - b.mBlur);
    // A large fragment sits close to the well: the smear stops at the well's bottom edge.
    Band big = onlyBand(dnaFrag(20000), runAt(70, 1, water));
    // For a 20000 bp band the gap to the well's bottom edge is shorter than two body heights, so
    // the smear is clipped to that gap.
    EXPECT_FLOAT_EQ(big.mSmearAbove, big.mRect.y1 - kWell.y2);
    EXPECT_LT(big.mSmearAbove, 2.f * big.mRect.getHeight());
    // Only plain water smears upwards; EDTA alone is not water.
    EXPECT_EQ(onlyBand(dnaFrag(1000), runAt(70, 1, Buffer(0, 0, 0, 1))).mSmearAbove, 0.f);
    EXPECT_EQ(onlyBand(dyeFrag(1, 40), runAt(70, 1)).mSmearAbove, 0.f);
    Band dye = onlyBand(dyeFrag(1, 40), runAt(70, 1, water));
    EXPECT_FLOAT_EQ(dye.mSmearAbove, 2.f * dye.mRect.getHeight());
}

TEST(GelSimFlames, OverloadedBandsFlame) {
    struct Case {
        float mass;
        float flameInHeights;
    };
    // Flames start at 0.8 x 175 = 140 ng and reach twice the body at 175 ng.
    const Case cases[] = {{50, 0}, {140, 0}, {157.5f, 1}, {175, 2}, {210, 4}};
    // Flame height grows linearly by two body heights per 35 ng above 140 ng. For example, 157.5
    // ng gives 1 height and 210 ng gives (210 - 140) / 35 x 2 = 4 heights.
    for (const Case& c : cases) {
        Band b = onlyBand(dnaFrag(1000, c.mass), runAt(70, 1));
        EXPECT_NEAR(b.mFlameHeight, c.flameInHeights * b.mRect.getHeight(), 1e-3f) << c.mass;
        // The picking rectangle reaches over the flames and the blur.
        EXPECT_NEAR(b.mUIRect.y1, b.mRect.y1 - b.mBlur - b.mFlameHeight, 1e-3f) << c.mass;
    }
    // A multimer's share counts, not the fragment's mass.
    std::vector<Band> split = bandsOf(withWeights(dnaFrag(1000, 175), {1, 1}), runAt(70, 1));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].mFlameHeight, 0.f);
}

TEST(GelSimRobustness, OutOfRangeValuesGiveFiniteBands) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The inputs are NaN mass, NaN degrade, the int maximum as a heptamer, the int minimum with a
    // negative degrade, and an aspect ratio of 0.1. Each is also rerun with degrades of 2.5 and
    // -0.5.
    Sample::Fragment frags[5] = {dnaFrag(1000, nan), dnaFrag(1000), dnaFrag(std::numeric_limits<int>::max()),
                                 dnaFrag(std::numeric_limits<int>::min()), dnaFrag(14000)};
    frags[1].mDegrade = nan;
    frags[2].mAggregate.mWeights = {0, 0, 0, 0, 0, 0, 1};
    frags[3].mDegrade = -1;
    frags[4].mAspectRatio = 0.1f;
    // Only the fields listed below are checked for finiteness. A fragment that yields no band
    // passes without any check.
    for (const auto& f : frags) {
        for (float degrade : {f.mDegrade, 2.5f, -0.5f}) {
            Sample::Fragment g = f;
            g.mDegrade = degrade;
            for (const Band& b : bandsOf(g, runAt(70, 1))) {
                EXPECT_TRUE(std::isfinite(b.mBrightness)) << g.mBases << " " << degrade;
                EXPECT_TRUE(std::isfinite(b.mRect.y1)) << g.mBases << " " << degrade;
                EXPECT_TRUE(std::isfinite(b.mSmearBelow)) << g.mBases << " " << degrade;
                EXPECT_TRUE(std::isfinite(b.mSmearBelowBrightness.x)) << g.mBases << " " << degrade;
            }
        }
    }
    // The largest size as a heptamer travels the least, as any size past the limit does.
    EXPECT_NEAR(travel(bandsOf(frags[2], runAt(70, 1))[0]) / kLane, 0.05f, 1e-6f);
    // A voltage of 1e30 pushes the blur past the int range, and the test expects it to saturate at
    // the int maximum.
    Band huge = onlyBand(dnaFrag(1000), runAt(1e30f, 1));
    EXPECT_EQ(huge.mBlur, std::numeric_limits<int>::max());
}

TEST(GelSimRobustness, BadFragmentIndexGivesNoBands) {
    Sample s;
    s.mFragments = {dnaFrag(100)};
    // Indices one past the end and -1 both give an empty vector instead of touching mFragments.
    EXPECT_TRUE(GelSim::fragToBands(s, 1, kWell, 0, runAt(70, 1)).empty());
    EXPECT_TRUE(GelSim::fragToBands(s, -1, kWell, 0, runAt(70, 1)).empty());
}
