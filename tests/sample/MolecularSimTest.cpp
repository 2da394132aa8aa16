/*
 * Pins down MolecularSim's use of random numbers, how it builds fragments, and its per-tick
 * population rules, using exact expected values and exact draw counts. Each test builds a
 * simulation through prepareSim with a loupe size and a sample. It then calls randomPart,
 * setSample, tick, preroll or deleteFragment and inspects mParts, mFrags and the generator state.
 * Two generators are involved: the shared Rand::sBase, from which the constructor takes one seed
 * draw, and the simulation's own mRand, whose draws drawsBetween counts. The reference values rely
 * on seed 214 for both generators, so any change in draw order shifts every later expectation.
 */
#include "MoleculeTestUtil.h"

#include <cmath>
#include <limits>
#include <random>

using namespace velmor;
using namespace velmor::testing;

namespace {

using Part = MolecularSim::Part;

// A fixture with nothing of its own beyond MoleculeTest.
class MolecularSimTest : public MoleculeTest {};

// The constructor draws one value from the shared generator, stores it as mRandSeed and seeds
// mRand with it; both scales start at 1.
TEST_F(MolecularSimTest, ConstructorSeedsBothGeneratorsFromOneSharedDraw) {
    Rand shadow;
    uint32_t seed = shadow.nextUint();
    MolecularSim sim;
    EXPECT_EQ(sim.mRandSeed, seed);
    // Zero draws apart means the constructor took exactly the one draw that the shadow copy took.
    EXPECT_EQ(drawsBetween(shadow, Rand::sBase), 0);
    Rand expected(seed);
    // mRand's first output must equal that of a fresh Rand seeded with the same value.
    EXPECT_EQ(sim.mRand.nextUint(), expected.nextUint());
    EXPECT_EQ(sim.mAreaScale, 1.f);
    EXPECT_EQ(sim.mTimeScale, 1.f);
}

// These are the exact fields of a monomer spawned with the default seed; any change to draw order
// or arithmetic changes these constants.
TEST_F(MolecularSimTest, RandomPartMatchesTheReferenceSequence) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({Sample::Fragment()}));
    Rand baseBefore = Rand::sBase;

    Part p = sim.randomPart(0);

    EXPECT_EQ(p.mLoc.x, 19.2976093f);
    EXPECT_EQ(p.mLoc.y, 343.849335f);
    EXPECT_EQ(p.mAge, 10278.f);
    EXPECT_EQ(p.mAngle, 5.71607018f);
    EXPECT_EQ(p.mVel.x, -0.308249325f);
    EXPECT_EQ(p.mVel.y, 0.39367798f);
    EXPECT_EQ(p.mLengthRand, 0.264063269f);
    EXPECT_EQ(p.mLength, 1.f);
    ASSERT_EQ(p.mMulti.size(), 1u);
    EXPECT_EQ(p.mMulti[0].mLoc, glm::vec2(0, 0));
    EXPECT_EQ(p.mFrag, 0);
    EXPECT_TRUE(p.mAlive);
    EXPECT_EQ(p.mFade, 0.f);
    EXPECT_EQ(p.mSize, sim.mFrags[0].mSize);

    // With one weight, a spawn takes seven draws from mRand, so mRand's next output is the eighth
    // output of an mt19937 seeded with 214.
    std::mt19937 shadow(214);
    shadow.discard(7);
    EXPECT_EQ(sim.mRand.nextUint(), uint32_t(shadow()));
    // Besides its mRand draws, randomPart takes exactly one draw from the shared generator.
    EXPECT_EQ(drawsBetween(baseBefore, Rand::sBase), 1);
    // The spin is the one float draw of the shared generator.
    float spin = baseBefore.nextFloat();
    // The float in [0, 1) is mapped to [-1, 1) and scaled by 2π / 1000; a draw of 0.75 gives 0.5 ×
    // 6.2831855 / 1000 ≈ 0.00314.
    EXPECT_FLOAT_EQ(p.mAngleVel, (spin * 2.f - 1.f) * 6.2831855f / 1000.f);
}

// A monomer with an age takes seven draws. Having no weights skips one draw, and a MaxAge below 1
// or NaN skips the age draw. Each member after the first adds three draws, so the trimer case
// takes 7 + 2 × 3 = 13.
TEST_F(MolecularSimTest, RandomPartDrawCounts) {
    struct Case {
        std::vector<float> weights;
        float maxAge;
        int draws;
        size_t members;
    };
    const Case cases[] = {
        {{1.f}, 30000.f, 7, 1},       {{}, 30000.f, 6, 1},
        {{0.f, 1.f}, 30000.f, 10, 2}, {{0.f, 0.f, 1.f}, 30000.f, 13, 3},
        {{1.f}, 0.5f, 6, 1},          {{1.f}, std::nanf(""), 6, 1},
        {{1.f}, 1e30f, 7, 1},
    };
    for (const Case& c : cases) {
        tuning().MaxAge = c.maxAge;
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 100, c.weights)}));
        Rand before = sim.mRand;
        Part p = sim.randomPart(0);
        EXPECT_EQ(drawsBetween(before, sim.mRand), c.draws) << c.weights.size() << " " << c.maxAge;
        EXPECT_EQ(p.mMulti.size(), c.members);
        // The test is written as a negated >= so that NaN, which fails every comparison, also
        // lands here and must give age 0.
        if (!(c.maxAge >= 1.f)) {
            EXPECT_EQ(p.mAge, 0.f);
        }
        // Even a MaxAge of 1e30 must not make the age infinite.
        EXPECT_TRUE(std::isfinite(p.mAge));
    }
}

// Weight i is the weight for i + 1 members. In each case, 300 spawns must stay within [lo, hi],
// and when several counts carry weight, each of them must appear.
TEST_F(MolecularSimTest, MemberCountFollowsTheWeightWalk) {
    struct Case {
        std::vector<float> weights;
        size_t lo, hi;
    };
    const Case cases[] = {
        {{1.f, 0.f, 0.f}, 1, 1},
        {{0.f, 1.f}, 2, 2},
        {{0.f, 0.f}, 1, 1}, // weights summing to 0: monomers
        {{1.f, 1.f, 1.f}, 1, 3},
    };
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 100, c.weights)}));
        // Indexed by member count, so index 0 stays unused.
        std::vector<int> seen(c.hi + 1, 0);
        for (int k = 0; k < 300; ++k) {
            Part p = sim.randomPart(0);
            ASSERT_GE(p.mMulti.size(), c.lo);
            ASSERT_LE(p.mMulti.size(), c.hi);
            ++seen[p.mMulti.size()];
        }
        for (size_t n = c.lo; n <= c.hi; ++n)
            EXPECT_GT(seen[n], 0) << "never saw " << n << " members";
    }
}

// The weights force seven members. The first sits at the origin with angle 0, and each later
// member lies at distance 1 from at least one earlier member, with its angle in [0, 2π].
TEST_F(MolecularSimTest, MembersSitOneDiameterFromAnEarlierMember) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 100, {0, 0, 0, 0, 0, 0, 1})}));
    for (int k = 0; k < 20; ++k) {
        Part p = sim.randomPart(0);
        ASSERT_EQ(p.mMulti.size(), 7u);
        EXPECT_EQ(p.mMulti[0].mLoc, glm::vec2(0, 0));
        EXPECT_EQ(p.mMulti[0].mAngle, 0.f);
        for (size_t m = 1; m < p.mMulti.size(); ++m) {
            bool touches = false;
            for (size_t j = 0; j < m; ++j)
                touches |= std::abs(glm::length(p.mMulti[m].mLoc - p.mMulti[j].mLoc) - 1.f) < 1e-5f;
            EXPECT_TRUE(touches);
            EXPECT_GE(p.mMulti[m].mAngle, 0.f);
            EXPECT_LE(p.mMulti[m].mAngle, 6.2831855f);
        }
    }
}

// A thousand weights with only the last non-zero would ask for 1000 members; the count is capped
// at kMaxMembers instead.
TEST_F(MolecularSimTest, HugeWeightListsAreCappedInMembers) {
    std::vector<float> weights(1000, 0.f);
    weights.back() = 1.f;
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 100, weights)}));
    Part p = sim.randomPart(0);
    EXPECT_EQ(p.mMulti.size(), size_t(MolecularSim::kMaxMembers));
}

// signExtendedMod reads u as a signed 32-bit value, widens it to 64 bits and takes the unsigned
// remainder. For 0xFFFFFFFF this gives (2^64 − 1) mod 7 = 1, where a plain 32-bit remainder would
// give 3. For a count of 8 the low bits are unchanged, so 0x80000000 gives 0 either way. Below
// 2^31 the two agree, as 5 mod 7 shows.
TEST(RandIndex, SignExtendedModDiffersOnlyForSomeCounts) {
    struct Case {
        uint32_t u;
        uint64_t count;
        uint64_t expected;
    };
    const Case cases[] = {
        {5, 7, 5},           {0x80000000u, 7, 0}, {0xFFFFFFFFu, 7, 1}, {0x80000000u, 9, 5},
        {0x80000000u, 8, 0}, {0xFFFFFFFFu, 3, 0}, {0xFFFFFFFFu, 5, 0}, {0xFFFFFFFFu, 6, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rand::signExtendedMod(c.u, c.count), c.expected) << c.u << " mod " << c.count;
}

// Just below 1, consecutive floats are 2^-24 apart, which is 256 outputs of a 32-bit draw scaled
// by 2^-32. So an output within 128 of 2^32 rounds to 1: 0xFFFFFFC6 is 58 below and gives 1, while
// 0xFFFFFF5F is 161 below and gives 1 − 2^-24.
TEST(RandFloat, OutputsFromTheLast128RoundToOne) {
    // Seeds and positions found by search whose output lies just below, or within, the last 128
    // outputs before 2^32.
    struct Case {
        uint32_t seed;
        int skip;
        uint32_t output;
        float expected;
    };
    const Case cases[] = {
        {3406, 1493, 0xFFFFFF5Fu, 1.f - 0x1p-24f},
        {52706, 150, 0xFFFFFF3Du, 1.f - 0x1p-24f},
        {10694, 745, 0xFFFFFFC6u, 1.f},
        {43517, 1670, 0xFFFFFFFDu, 1.f},
    };
    for (const Case& c : cases) {
        std::mt19937 reference(c.seed);
        reference.discard(static_cast<unsigned long long>(c.skip));
        // Confirms that the seed and skip really produce the listed output, so a failure below
        // points at nextFloat rather than at the case data.
        ASSERT_EQ(uint32_t(reference()), c.output) << c.seed;
        Rand rand(c.seed);
        // Rand must match mt19937 output for output, so skipping with nextUint lines it up with
        // the reference.
        for (int k = 0; k < c.skip; ++k)
            rand.nextUint();
        EXPECT_EQ(rand.nextFloat(), c.expected) << c.seed;
    }
}

// ---- setSample ----

TEST_F(MolecularSimTest, SetSampleDerivesFragmentsFromTheSample) {
    // setSample builds one Frag per sample entry, dye entries included.
    MolecularSim sim;
    Sample::Fragment f = dnaFragment(3000, 43.75f, {1.f, 2.f});
    f.mColor = Color(0.1f, 0.2f, 0.3f);
    sim.setSample(makeSample({f, dyeEntry(2, 50)}), nullptr);
    ASSERT_EQ(sim.mFrags.size(), 2u);
    const MolecularSim::Frag& F = sim.mFrags[0];
    EXPECT_FLOAT_EQ(F.mTargetPop, 25.f); // 50 * (1/4)^0.5
    EXPECT_EQ(F.mColor, f.mColor);
    EXPECT_EQ(F.mAggregate, f.mAggregate.mWeights);
    // mAggregateSum is the plain sum of the weights, 1 + 2 = 3.
    EXPECT_EQ(F.mAggregateSum, 3.f);
    EXPECT_FALSE(F.mIsDye);
    // The radius grows linearly with bases: 2 + 30 × 3000 / 14000 ≈ 8.43, and both axes equal it
    // here.
    float R = 2.f + 30.f * 3000.f / 14000.f;
    EXPECT_FLOAT_EQ(F.mSize.x, R);
    EXPECT_FLOAT_EQ(F.mSize.y, R);
    // The second entry is a dye entry and must be flagged as one.
    EXPECT_TRUE(sim.mFrags[1].mIsDye);

    // Shrinking drops entries from the end; a null sample keeps them.
    sim.setSample(makeSample({f}), nullptr);
    EXPECT_EQ(sim.mFrags.size(), 1u);
    sim.setSample(nullptr, nullptr);
    EXPECT_EQ(sim.mFrags.size(), 1u);
    // The stored sample pointer still follows the argument, even though the Frags are kept.
    EXPECT_EQ(sim.mSample, nullptr);
}

// mDegradeLo and mDegradeHi bound each molecule's length fraction. Without a filter they follow
// the degrade value: 0 gives [1, 1], 0.5 gives [0.5, 1], 1 gives [floor, 1] and 2 gives [floor,
// floor], while NaN counts as no degrading. The floor is RadiusMin over the fragment radius, 2 /
// 8.43 ≈ 0.237 for 3000 bases. A filter entry sets both ends to one value.
TEST_F(MolecularSimTest, SetSampleLengthFractions) {
    const float floor3000 = 2.f / (2.f + 30.f * 3000.f / 14000.f); // RadiusMin / R
    struct Case {
        float degrade;
        std::vector<float> weights;
        int filterBases; // -1: no filter entry
        float lo, hi;
    };
    const Case cases[] = {
        {0.f, {1.f}, -1, 1.f, 1.f},
        {1.f, {1.f}, -1, floor3000, 1.f},
        {2.f, {1.f}, -1, floor3000, floor3000},
        {0.5f, {1.f}, -1, 0.5f, 1.f},
        {1.5f, {1.f}, 1000, 0.245762706f, 0.245762706f},
        {1.5f, {0.f, 1.f}, 1000, 0.237288132f, 0.237288132f}, // 0.182203 raised to the floor
        // The largest weight's multimer divides the filter's length (integer division).
        {1.5f, {0.f, 1.f}, 2000, 0.245762706f, 0.245762706f},
        {1.5f, {0.f, 1.f}, 2001, 0.245762706f, 0.245762706f},
        {1.5f, {0.f, 3.f, 3.f}, 2000, 0.245762706f, 0.245762706f},
        {std::nanf(""), {1.f}, -1, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        Sample::Fragment f = dnaFragment(3000, 100, c.weights);
        f.mDegrade = c.degrade;
        DegradeFilter filter;
        // Cases marked -1 leave the filter map empty.
        if (c.filterBases >= 0)
            filter.mFragToBases[0] = c.filterBases;
        MolecularSim sim;
        sim.setSample(makeSample({f}), &filter);
        EXPECT_EQ(sim.mFrags[0].mDegradeLo, c.lo) << c.degrade << " " << c.filterBases;
        EXPECT_EQ(sim.mFrags[0].mDegradeHi, c.hi) << c.degrade << " " << c.filterBases;
    }
    // Checks the floor's arithmetic: 2 / (2 + 30 × 3000 / 14000) = 0.237288132.
    EXPECT_FLOAT_EQ(floor3000, 0.237288132f);
}

// setSample keeps its own copy of the filter. It leaves the copy alone when handed its own member,
// copies a new filter even when the sample is null, and clears the copy when the filter is null.
TEST_F(MolecularSimTest, FilterIsEmptiedKeptOrCopied) {
    DegradeFilter filter;
    filter.mFragToBases[0] = 500;
    MolecularSim sim;
    auto s = makeSample({dnaFragment(3000, 100)});
    sim.setSample(s, &filter);
    EXPECT_EQ(sim.mDegradeFilter, filter);
    filter.mFragToBases[0] = 20; // a copy was taken
    EXPECT_EQ(sim.mDegradeFilter.mFragToBases.at(0), 500);
    // Passing mDegradeFilter itself must not lose its contents.
    sim.setSample(s, &sim.mDegradeFilter);
    EXPECT_EQ(sim.mDegradeFilter.mFragToBases.at(0), 500);
    sim.setSample(nullptr, &filter);
    EXPECT_EQ(sim.mDegradeFilter.mFragToBases.at(0), 20); // even with a null sample
    sim.setSample(s, nullptr);
    EXPECT_TRUE(sim.mDegradeFilter.mFragToBases.empty());
}

// The aspect ratio scales x against y while keeping x × y = R², with R = 2 + 30 × 7000 / 14000 =
// 17; an aspect of 4 thus gives 34 by 8.5. Zero, negative, NaN and infinite ratios fall back to a
// square.
TEST_F(MolecularSimTest, AspectRatioKeepsTheAreaAndBadValuesStayFinite) {
    const float R = 2.f + 30.f * 7000.f / 14000.f;
    struct Case {
        float aspect;
        float ratio; // expected x / y
    };
    const Case cases[] = {{4.f, 4.f},  {0.25f, 0.25f},       {0.f, 1.f},
                          {-2.f, 1.f}, {std::nanf(""), 1.f}, {std::numeric_limits<float>::infinity(), 1.f}};
    for (const Case& c : cases) {
        Sample::Fragment f = dnaFragment(7000, 100);
        f.mAspectRatio = c.aspect;
        MolecularSim sim;
        sim.setSample(makeSample({f}), nullptr);
        glm::vec2 s = sim.mFrags[0].mSize;
        EXPECT_FLOAT_EQ(s.x / s.y, c.ratio) << c.aspect;
        EXPECT_FLOAT_EQ(s.x * s.y, R * R) << c.aspect;
    }
}

// Zero, negative or NaN base-count and mass divisors, and a non-positive RadiusMin, must leave
// targets, sizes, length bounds and ticked parts finite. A zero-base, zero-mass fragment and a
// degraded fragment with a filter entry cover both the size path and the filter path.
TEST_F(MolecularSimTest, BadTuningDivisorsKeepEverythingFinite) {
    struct Case {
        int baseCountHigh;
        float massHigh;
        float radiusMin;
    };
    const Case cases[] = {{0, 175.f, 2.f},
                          {-5, 175.f, 2.f},
                          {14000, 0.f, 2.f},
                          {14000, -1.f, 2.f},
                          {14000, std::nanf(""), 2.f},
                          {14000, 175.f, 0.f},
                          {14000, 175.f, -3.f}};
    for (const Case& c : cases) {
        GelSim::gTuning.mBaseCountHigh = c.baseCountHigh;
        GelSim::gTuning.mSampleMassHigh = c.massHigh;
        tuning().RadiusMin = c.radiusMin;
        Sample::Fragment zero = dnaFragment(0, 0.f);
        zero.mDegrade = 1.f;
        Sample::Fragment big = dnaFragment(3000, 100.f);
        big.mDegrade = 1.f;
        DegradeFilter filter;
        filter.mFragToBases = {{0, 0}, {1, 1000}};
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({zero, big}));
        // Applying the sample again, this time with a filter, sends the filter lengths through the
        // same divisors.
        sim.setSample(sim.mSample, &filter);
        for (const MolecularSim::Frag& F : sim.mFrags) {
            EXPECT_TRUE(std::isfinite(F.mTargetPop)) << c.baseCountHigh << " " << c.massHigh;
            EXPECT_TRUE(std::isfinite(F.mSize.x) && std::isfinite(F.mSize.y));
            EXPECT_TRUE(std::isfinite(F.mDegradeLo) && std::isfinite(F.mDegradeHi));
        }
        for (int k = 0; k < 5; ++k)
            sim.tick(false);
        for (const Part& p : sim.mParts)
            EXPECT_TRUE(std::isfinite(p.mLength) && std::isfinite(p.mSize.x));
    }
}

// ---- tick ----

TEST_F(MolecularSimTest, FrozenPopulationGrowsOnePerTickToItsTarget) {
    // With time frozen nobody moves or leaves, so the target of 50 is reached by one spawn per
    // tick and then held.
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    sim.mTimeScale = 0;
    for (int k = 1; k <= 100; ++k) {
        sim.tick(false);
        ASSERT_EQ(liveCount(sim), std::min(k, 50)) << "tick " << k;
    }
    EXPECT_EQ(sim.mParts.size(), 50u);
}

// With motion, molecules can leave the bounds. The live count must never pass 50, a tick that
// starts short must append one newcomer, and a tick that starts full must append nothing.
TEST_F(MolecularSimTest, MovingPopulationNeverExceedsItsTargetAndReplacesLeavers) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    int shortTicks = 0;
    for (int k = 1; k <= 400; ++k) {
        int liveBefore = liveCount(sim);
        size_t partsBefore = sim.mParts.size();
        sim.tick(false);
        ASSERT_LE(liveCount(sim), 50) << "tick " << k;
        if (liveBefore < 50) {
            // One newcomer, appended and faded in once.
            ASSERT_FALSE(sim.mParts.empty());
            EXPECT_EQ(sim.mParts.back().mFade, 0.05f) << "tick " << k;
            // After the first 50 ticks, a shortfall can only come from molecules that left or were
            // killed.
            shortTicks += k > 50 ? 1 : 0;
        } else {
            EXPECT_LE(sim.mParts.size(), partsBefore) << "tick " << k;
        }
    }
    EXPECT_GT(shortTicks, 0); // molecules drifted out and had to be replaced
    // After 400 ticks the population must still be close to full.
    EXPECT_GE(liveCount(sim), 45);
}

TEST_F(MolecularSimTest, MovingPopulationFollowsTheReferenceSequence) {
    // Seed 214 for both generators: one molecule has drifted out by tick 50 and is replaced
    // at the next tick.
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    for (int k = 0; k < 50; ++k)
        sim.tick(false);
    // The leaver is already gone from mParts, not just marked dead.
    EXPECT_EQ(liveCount(sim), 49);
    EXPECT_EQ(sim.mParts.size(), 49u);
    sim.tick(false);
    EXPECT_EQ(liveCount(sim), 50);
}

// A target of 0.3 is settled by comparing the population generator's first float against 0.3. That
// outcome must then hold for all 40 ticks, whether time runs or not.
TEST_F(MolecularSimTest, FractionalTargetGivesTheSameZeroOrOneEveryTick) {
    // Seeds whose population generator's first float lies on either side of 0.3.
    std::vector<uint32_t> seeds;
    bool haveBelow = false, haveAbove = false;
    // Stops once one seed from each side of 0.3 has been collected, so exactly two seeds are kept.
    for (uint32_t seed = 1; !(haveBelow && haveAbove); ++seed) {
        Rand r(seed);
        bool below = r.nextFloat() < 0.3f;
        if (below ? !haveBelow : !haveAbove)
            seeds.push_back(seed);
        (below ? haveBelow : haveAbove) = true;
    }
    for (uint32_t seed : seeds) {
        Rand first(seed);
        int expected = first.nextFloat() < 0.3f ? 1 : 0;
        for (float timeScale : {0.f, 1.f}) {
            MolecularSim sim;
            prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}), seed);
            // Scales the target of 50 down to 0.3.
            sim.mPopulationScale = 0.3f / 50.f;
            sim.mTimeScale = timeScale;
            sim.mBounds = Rectf(-1e6f, -1e6f, 1e6f, 1e6f); // nobody leaves; the area scale stays
            for (int k = 0; k < 40; ++k) {
                sim.tick(false);
                ASSERT_EQ(liveCount(sim), expected) << seed << " tick " << k;
            }
        }
    }
}

TEST_F(MolecularSimTest, DyeEntriesTakeTheirCoinFlipToo) {
    // A dye entry in front with a fractional target uses up the first draw of the population
    // generator; the fragment's flip is the second. Seeds where the two draws disagree.
    std::vector<uint32_t> seeds;
    bool haveOne = false, haveZero = false;
    for (uint32_t seed = 1; !(haveOne && haveZero); ++seed) {
        Rand r(seed);
        bool first = r.nextFloat() < 0.3f;
        bool second = r.nextFloat() < 0.3f;
        // Skips seeds where both draws agree, since those cannot show whether the dye entry used
        // up the first draw, and skips seeds whose outcome is already covered.
        if (first == second || (second ? haveOne : haveZero))
            continue;
        seeds.push_back(seed);
        (second ? haveOne : haveZero) = true;
    }
    for (uint32_t seed : seeds) {
        Rand r(seed);
        r.nextFloat();
        // Discards the dye entry's draw and decides from the second.
        int expected = r.nextFloat() < 0.3f ? 1 : 0;
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dyeEntry(0, 175), dnaFragment(1000, 175)}), seed);
        sim.mPopulationScale = 0.3f / 50.f;
        sim.mTimeScale = 0;
        for (int k = 0; k < 5; ++k)
            sim.tick(false);
        EXPECT_EQ(liveCount(sim), expected) << seed;
    }
}

// Dye entries get no molecules, so every part must belong to the entry at index 1.
TEST_F(MolecularSimTest, DyeEntriesNeverHaveMolecules) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dyeEntry(0, 125), dnaFragment(1000, 175)}));
    for (int k = 0; k < 30; ++k)
        sim.tick(false);
    for (const Part& p : sim.mParts)
        EXPECT_EQ(p.mFrag, 1);

    // Molecules left pointing at a dye entry die at the next tick.
    sim.mSample->mFragments[1] = dyeEntry(1, 10);
    sim.setSample(sim.mSample, nullptr);
    sim.tick(false);
    EXPECT_EQ(liveCount(sim), 0);
}

// With all the weight on the second entry, every spawned molecule must be a dimer.
TEST_F(MolecularSimTest, DimerWeightsGiveOnlyDimers) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175, {0.f, 1.f})}));
    sim.mTimeScale = 0;
    for (int k = 0; k < 60; ++k)
        sim.tick(false);
    ASSERT_FALSE(sim.mParts.empty());
    for (const Part& p : sim.mParts)
        EXPECT_EQ(p.mMulti.size(), 2u);
}

TEST_F(MolecularSimTest, DrawsPerTick) {
    // 171 x 171 frozen: a target of 9. Old live parts take 2 jitter, 1 cull and 1 misfit draw;
    // young ones skip the misfit draw; dead ones take only the jitter draws.
    struct Case {
        int oldLive, youngLive, dead, draws;
    };
    // Traced: nine old live parts take 9 × 4 = 36 draws. Swapping one for a young part saves its
    // misfit draw, giving 35. Two dead parts add 2 × 2, giving 40. Three dead parts alone take 6.
    const Case cases[] = {{9, 0, 0, 36}, {8, 1, 0, 35}, {9, 0, 2, 40}, {0, 0, 3, 6}};
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 171, 171, makeSample({dnaFragment(1000, 175)}));
        sim.mTimeScale = 0;
        // Parts at the loupe centre with time frozen cannot leave, so every counted draw comes
        // from the per-part steps.
        for (int k = 0; k < c.oldLive + c.youngLive; ++k) {
            Part p = oldPart(0);
            p.mLoc = {85, 85};
            // An age of 10 makes the part young enough to skip the misfit draw.
            if (k >= c.oldLive)
                p.mAge = 10;
            sim.mParts.push_back(p);
        }
        for (int k = 0; k < c.dead; ++k) {
            Part p = oldPart(0);
            p.mLoc = {85, 85};
            p.mAlive = false;
            sim.mParts.push_back(p);
        }
        Rand before = sim.mRand;
        sim.tick(false);
        int expected = c.draws;
        // Short of the target: a spawn (7 draws) also happens, and the newcomer is ticked.
        if (c.oldLive + c.youngLive < 9)
            expected += 7 + 3 + (sim.mParts.back().mAge > 900.f ? 1 : 0);
        EXPECT_EQ(drawsBetween(before, sim.mRand), expected)
            << c.oldLive << " " << c.youngLive << " " << c.dead;
    }
}

// Dropping the fragment's mass to 0 gives a target of 0, and one tick must kill every live
// molecule.
TEST_F(MolecularSimTest, TargetZeroKillsEveryLiveMolecule) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    for (int k = 0; k < 20; ++k)
        sim.tick(false);
    ASSERT_GT(liveCount(sim), 0);
    sim.mSample->mFragments[0].mMass = 0;
    sim.setSample(sim.mSample, nullptr);
    int live = liveCount(sim);
    size_t parts = sim.mParts.size();
    Rand before = sim.mRand;
    sim.tick(false);
    EXPECT_EQ(liveCount(sim), 0);
    // Each live part still takes its cull draw.
    EXPECT_EQ(drawsBetween(before, sim.mRand), int(parts) * 2 + live);
}

TEST_F(MolecularSimTest, SurplusLiveMoleculesAreCulled) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    sim.mTimeScale = 0;
    // 60 live against a target of 50: each dies with chance 10 / 50.
    for (int k = 0; k < 60; ++k)
        sim.mParts.push_back(oldPart(0));
    sim.tick(false);
    int live = liveCount(sim);
    // With 60 parts each dying with chance 1/5, about 48 survive; the bounds leave room for chance
    // either way.
    EXPECT_LT(live, 58);
    EXPECT_GT(live, 35);
}

// A molecule whose member count has zero weight is a misfit and, with an enormous cull rate, dies
// at once. A member count beyond the weight list, or an all-zero list, gives no misfit chance.
TEST_F(MolecularSimTest, MisfitMultimersAreCulledAndOversizedPartsAreSkipped) {
    tuning().AggregateMisfitCullRate = 1e9f; // any misfit chance kills
    struct Case {
        std::vector<float> weights;
        int members;
        bool survives;
    };
    const Case cases[] = {
        {{1.f}, 1, true},       // fits
        {{1.f, 0.f}, 2, false}, // no dimers wanted
        {{1.f}, 3, true},       // more members than slots: not counted, no misfit chance
        {{0.f, 0.f}, 2, true},  // weights summing to 0: no misfit culling
    };
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175, c.weights)}));
        sim.mTimeScale = 0;
        sim.mParts.push_back(oldPart(0, c.members));
        sim.tick(false);
        EXPECT_EQ(sim.mParts[0].mAlive, c.survives) << c.weights.size() << " " << c.members;
    }
}

// With time frozen, location, angle and age stay put, while the fade still steps up to 0.55.
TEST_F(MolecularSimTest, FadesStepPerTickAndMotionFollowsTheTimeScale) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    sim.mTimeScale = 0;
    Part p = oldPart(0);
    p.mVel = {0.5f, 0};
    p.mAngleVel = 0.01f;
    sim.mParts.push_back(p);
    sim.tick(false);
    EXPECT_EQ(sim.mParts[0].mLoc, p.mLoc);
    EXPECT_EQ(sim.mParts[0].mAngle, p.mAngle);
    EXPECT_EQ(sim.mParts[0].mAge, p.mAge);
    EXPECT_FLOAT_EQ(sim.mParts[0].mFade, 0.55f);

    sim.mTimeScale = 1;
    // With jitter at 0 each part moves only by its velocity, so the step is exact.
    tuning().Jitter = 0;
    // Bullet time advances by dt 0.1: x goes from 200 to 200 + 0.5 × 0.1 = 200.05, the angle to
    // 0.01 × 0.1 = 0.001 and the age to 1000 + 0.1.
    sim.tick(true); // bullet time: dt 0.1
    EXPECT_FLOAT_EQ(sim.mParts[0].mLoc.x, 200.05f);
    EXPECT_FLOAT_EQ(sim.mParts[0].mAngle, 0.001f);
    EXPECT_FLOAT_EQ(sim.mParts[0].mAge, 1000.1f);
}

// Colour, length and size each close half the gap to their target per tick. Blue toward red gives
// (0.5, 0, 0.5), a length of 0 heading for mDegradeHi reaches half of it, and the size moves from
// 2 halfway to the fragment's.
TEST_F(MolecularSimTest, PartsEaseHalfwayTowardTheirFragment) {
    MolecularSim sim;
    Sample::Fragment f = dnaFragment(7000, 175);
    f.mColor = Color(1, 0, 0);
    f.mDegrade = 1.f;
    prepareSim(sim, 400, 400, makeSample({f}));
    sim.mTimeScale = 0;
    Part p = oldPart(0);
    p.mColor = Color(0, 0, 1);
    // A length random of 1 picks the upper end of the fragment's length range.
    p.mLengthRand = 1.f;
    p.mLength = 0.f;
    sim.mParts.push_back(p);
    sim.tick(false);
    const MolecularSim::Frag& F = sim.mFrags[0];
    EXPECT_EQ(sim.mParts[0].mColor, Color(0.5f, 0, 0.5f));
    EXPECT_FLOAT_EQ(sim.mParts[0].mLength, 0.5f * F.mDegradeHi);
    EXPECT_FLOAT_EQ(sim.mParts[0].mSize.x, 2.f + 0.5f * (F.mSize.x - 2.f));
}

// Mass 0 gives a target of 0, so the old part is killed in its first tick. Its fade had already
// risen to 0.55 that tick and only starts falling, to 0.5, on the next.
TEST_F(MolecularSimTest, KilledPartKeepsItsFadeUntilTheNextTick) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 0)}));
    sim.mTimeScale = 0;
    sim.mParts.push_back(oldPart(0));
    sim.tick(false);
    ASSERT_FALSE(sim.mParts[0].mAlive);
    EXPECT_FLOAT_EQ(sim.mParts[0].mFade, 0.55f);
    sim.tick(false);
    EXPECT_FLOAT_EQ(sim.mParts[0].mFade, 0.5f);
}

// Dead parts are erased once their fade reaches 0, and erasing them keeps the order of the parts
// that remain.
TEST_F(MolecularSimTest, DeadPartsAreRemovedAtFadeZeroKeepingOrder) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    sim.mTimeScale = 0;
    for (float fade : {0.f, 0.05f, 0.5f, 0.02f}) {
        Part p = oldPart(0);
        p.mFade = fade;
        p.mAlive = fade == 0.5f;
        p.mAge = 10 + fade; // tags the part
        sim.mParts.push_back(p);
    }
    sim.tick(false);
    // The 0 and 0.05 and 0.02 parts reach 0; the live one stays, followed by the spawned part.
    ASSERT_EQ(sim.mParts.size(), 2u);
    // The age tag shows that the live part is the first survivor.
    EXPECT_EQ(sim.mParts[0].mAge, 10.5f);
    EXPECT_TRUE(sim.mParts[1].mAlive);
}

// A zero, negative or NaN fade-out step removes dead parts in the tick they die, so with mass 0
// all five vanish at once.
TEST_F(MolecularSimTest, WithoutFadeOutStepTheDeadLeaveAtOnce) {
    for (float step : {0.f, -0.1f, std::nanf("")}) {
        tuning().FadeOutStep = step;
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 0)}));
        for (int k = 0; k < 5; ++k)
            sim.mParts.push_back(oldPart(0));
        sim.tick(false);
        EXPECT_TRUE(sim.mParts.empty()) << step;
    }
}

// With MaxAge 100, an age of 98.5 becomes 99.5 and the part lives, then 100.5 and it dies. A part
// moving from −2.4 to −2.9 dies, while a part resting at −1.8 survives because the bounds are
// grown by its half axis.
TEST_F(MolecularSimTest, DeathByAgeAndByLeavingTheBounds) {
    tuning().PartSimIsOldAgeDeathEnabled = true;
    tuning().MaxAge = 100;
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    // Without jitter, positions change only by velocity, which keeps the edge cases exact.
    tuning().Jitter = 0;
    Part young = oldPart(0);
    young.mAge = 98.5f;
    Part leaving = oldPart(0);
    leaving.mAge = 0;
    leaving.mLoc = {-2.4f, 200};
    leaving.mVel = {-0.5f, 0};
    Part edge = oldPart(0);
    edge.mAge = 0;
    edge.mLoc = {-1.8f, 200};
    sim.mParts = {young, leaving, edge};
    sim.tick(false);
    EXPECT_TRUE(sim.mParts[0].mAlive); // 99.5
    EXPECT_FALSE(sim.mParts[1].mAlive);
    EXPECT_TRUE(sim.mParts[2].mAlive); // within the bounds grown by its half axis
    sim.tick(false);
    EXPECT_FALSE(sim.mParts[0].mAlive); // 100.5
}

// A fragment index of -1, or one past the end of the fragment list, kills the part on the next
// tick.
TEST_F(MolecularSimTest, OrphansAndStaleIndicesDie) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    sim.mParts = {oldPart(-1), oldPart(5), oldPart(0)};
    sim.tick(false);
    EXPECT_FALSE(sim.mParts[0].mAlive);
    EXPECT_FALSE(sim.mParts[1].mAlive);
    EXPECT_TRUE(sim.mParts[2].mAlive);
}

// preroll fills a frozen loupe straight to both fragments' targets, 9 + 4, at full opacity and
// inside the loupe. A second simulation with the same seed must give identical positions.
TEST_F(MolecularSimTest, PrerollFillsAFrozenLoupeAtFullOpacity) {
    MolecularSim sim;
    prepareSim(sim, 171, 171, makeSample({dnaFragment(1000, 175), dnaFragment(500, 40)}));
    sim.mTimeScale = 0;
    sim.preroll();
    ASSERT_EQ(liveCount(sim), int(sim.mParts.size()));
    EXPECT_EQ(liveCount(sim), 9 + 4);
    for (const Part& p : sim.mParts) {
        EXPECT_EQ(p.mFade, 1.f);
        EXPECT_GE(p.mLoc.x, 0.f);
        EXPECT_LE(p.mLoc.x, 171.f);
    }
    // The same seed shows the same molecules.
    MolecularSim again;
    prepareSim(again, 171, 171, sim.mSample);
    again.mTimeScale = 0;
    again.preroll();
    ASSERT_EQ(again.mParts.size(), sim.mParts.size());
    for (size_t i = 0; i < sim.mParts.size(); ++i)
        EXPECT_EQ(again.mParts[i].mLoc, sim.mParts[i].mLoc);
}

// NumPartsPerMassHigh at INT_MAX with a population scale of 1e30 must saturate rather than
// overflow, and spawning stays at one per tick.
TEST_F(MolecularSimTest, HugeTargetsSaturateInsteadOfOverflowing) {
    tuning().NumPartsPerMassHigh = std::numeric_limits<int>::max();
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    sim.mPopulationScale = 1e30f;
    sim.tick(false);
    sim.tick(false);
    EXPECT_EQ(liveCount(sim), 2); // still one spawn per tick
}

// ---- deleteFragment ----

TEST_F(MolecularSimTest, DeletingTheFirstOfThreeMovesTheLastIntoItsSlot) {
    // deleteFragment removes an entry by moving the last entry into its slot. The fragments and
    // Frags shrink to two, parts of the deleted entry get -1, parts of the moved entry are
    // renumbered to its new index, and the filter is cleared. The orphaned part then dies on the
    // next tick.
    Sample::Fragment a = dnaFragment(1000, 175), b = dnaFragment(2000, 175), c = dnaFragment(3000, 175);
    c.mColor = Color(0, 1, 0);
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({a, b, c}));
    sim.mParts = {oldPart(0), oldPart(1), oldPart(2), oldPart(2)};
    DegradeFilter filter;
    filter.mFragToBases[0] = 100;
    sim.setSample(sim.mSample, &filter);

    sim.deleteFragment(0);

    ASSERT_EQ(sim.mSample->mFragments.size(), 2u);
    EXPECT_EQ(sim.mSample->mFragments[0].mBases, 3000);
    EXPECT_EQ(sim.mSample->mFragments[0].mColor, Color(0, 1, 0));
    EXPECT_EQ(sim.mSample->mFragments[1].mBases, 2000);
    ASSERT_EQ(sim.mFrags.size(), 2u);
    EXPECT_EQ(sim.mFrags[0].mColor, Color(0, 1, 0));
    EXPECT_TRUE(sim.mDegradeFilter.mFragToBases.empty());
    std::vector<int> frags;
    for (const Part& p : sim.mParts)
        frags.push_back(p.mFrag);
    // Part 0 belonged to the deleted entry, parts 2 and 3 followed entry 2 into slot 0, and part 1
    // keeps index 1.
    EXPECT_EQ(frags, (std::vector<int>{-1, 1, 0, 0}));

    sim.tick(false);
    EXPECT_FALSE(sim.mParts[0].mAlive);
    EXPECT_TRUE(sim.mParts[2].mAlive && sim.mParts[3].mAlive);
}

// Deleting the last entry needs no move, so only its own parts become -1. Indices outside the list
// leave everything unchanged.
TEST_F(MolecularSimTest, DeletingTheLastOrphansOnlyItsOwn) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175), dnaFragment(2000, 175)}));
    sim.mParts = {oldPart(0), oldPart(1), oldPart(0)};
    sim.deleteFragment(1);
    EXPECT_EQ(sim.mSample->mFragments.size(), 1u);
    EXPECT_EQ(sim.mFrags.size(), 1u);
    EXPECT_EQ(sim.mParts[0].mFrag, 0);
    EXPECT_EQ(sim.mParts[1].mFrag, -1);
    EXPECT_EQ(sim.mParts[2].mFrag, 0);

    sim.deleteFragment(7); // not a fragment: nothing changes
    sim.deleteFragment(-1);
    EXPECT_EQ(sim.mSample->mFragments.size(), 1u);
    EXPECT_EQ(sim.mParts[0].mFrag, 0);
}

} // namespace
