#include "gel/ReverseSolver.h"

#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "platform/core/Numbers.h"
#include "tests/model/FragmentTestUtil.h"

#include <gtest/gtest.h>
#include <limits>

namespace velmor {
namespace {

// The start-up gel's lane 0: 390 x 520 points, 7 lanes, wells at y 20.
constexpr float kLaneWidth = 390.f / 7.f;
const Rectf kWell(kLaneWidth * 0.25f, 20.f - kLaneWidth * 0.05f, kLaneWidth * 0.75f,
                  20.f + kLaneWidth * 0.05f);

GelSim::Context defaultRun(float volts = GelSim::kTuning.mSliderVoltageDefaultValue) {
    GelSim::Context ctx;
    ctx.mVoltage = volts;
    ctx.mTime = 1.f;
    ctx.mLaneLength = 520.f - 40.f - 0.2f * kLaneWidth;
    return ctx;
}

Sample oneFragment(int bases, std::vector<float> weights = {1.f}) {
    Sample s;
    Sample::Fragment f = test::dnaFrag(bases);
    f.mAggregate.mWeights = std::move(weights);
    s.mFragments = {f};
    return s;
}

// The forward model: top of the multimer band of a bases-long fragment, truncated.
int bandTop(int bases, int multimer = 1, GelSim::Context ctx = defaultRun(),
            std::vector<float> weights = {1.f, 1.f}) {
    for (const Band& b : GelSim::fragToBands(oneFragment(bases, weights), 0, kWell, 0, ctx))
        if (b.mAggregate == multimer)
            return saturatingCast<int>(b.mRect.y1);
    ADD_FAILURE() << "no band";
    return 0;
}

int solve(int y, int multimer = 1, GelSim::Context ctx = defaultRun(), std::map<int, int>* cache = nullptr,
          int maxIter = 50, std::vector<float> weights = {1.f, 1.f}) {
    return solveBasePairForY(y, oneFragment(777, weights), 0, kWell, 0, multimer, ctx, cache, maxIter);
}

class SolverConsistency : public testing::TestWithParam<int> {};

TEST_P(SolverConsistency, SolvedSizeRunsToTheTargetHeight) {
    const int bases = GetParam();
    const int y = bandTop(bases);
    const int solved = solve(y);
    EXPECT_EQ(bandTop(solved), y);
    // A point of height spans a few dozen base pairs at most at these sizes.
    EXPECT_NEAR(solved, bases, 60);
}

TEST_P(SolverConsistency, FollowsTheDimerBand) {
    const int bases = GetParam();
    const int y = bandTop(bases, 2);
    const int solved = solve(y, 2);
    EXPECT_EQ(bandTop(solved, 2), y);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SolverConsistency, testing::Values(50, 500, 1000, 3000, 7000));

TEST(ReverseSolver, FarTargetsEndAtTheClampLimits) {
    EXPECT_EQ(solve(100000), 1);
    EXPECT_EQ(solve(-100000), GelSim::kTuning.mBaseCountHigh);
}

TEST(ReverseSolver, ExactHitIsReturnedUnclamped) {
    // The band top of 1 bp is reached at the first evaluation.
    EXPECT_EQ(solve(bandTop(1)), 1);
}

TEST(ReverseSolver, ZeroIterationsEvaluatesOnce) {
    const int top1 = bandTop(1);
    EXPECT_EQ(solve(top1, 1, defaultRun(), nullptr, 0), 1);
    // Band top below the target (greater y): one step of 1000 is taken, then the search ends.
    EXPECT_EQ(solve(top1 - 5, 1, defaultRun(), nullptr, 0), 1001);
    // Band top above the target: the reversal steps below 1, then the clamp.
    EXPECT_EQ(solve(top1 + 5, 1, defaultRun(), nullptr, 0), 1);
    // A negative limit still evaluates once.
    EXPECT_EQ(solve(top1 - 5, 1, defaultRun(), nullptr, -3), 1001);
}

TEST(ReverseSolver, CacheHitAnswersWithoutSimulating) {
    std::map<int, int> cache{{123, 4242}};
    EXPECT_EQ(solve(123, 1, defaultRun(), &cache), 4242);
    // Nothing was evaluated: no new keys.
    EXPECT_EQ(cache.size(), 1u);
    // Even a fragment index that names nothing answers from the cache.
    EXPECT_EQ(solveBasePairForY(123, Sample(), 5, kWell, 0, 1, defaultRun(), &cache, 50), 4242);
}

TEST(ReverseSolver, CacheRecordsEveryVisitedBandTop) {
    std::map<int, int> cache;
    const int y = bandTop(3000);
    const int solved = solve(y, 1, defaultRun(), &cache);
    ASSERT_TRUE(cache.count(y));
    EXPECT_EQ(cache[y], solved);
    EXPECT_LE(cache.size(), 51u);
    for (const auto& [top, bp] : cache)
        EXPECT_EQ(bandTop(bp), top) << bp;
    // A second search for the same y is answered by the cache.
    EXPECT_EQ(solve(y, 1, defaultRun(), &cache), solved);
}

TEST(ReverseSolver, NoBandOfTheMultimerGivesOne) {
    EXPECT_EQ(solve(200, 2, defaultRun(), nullptr, 50, {1.f, 0.f}), 1);
    EXPECT_EQ(solveBasePairForY(200, oneFragment(500), 3, kWell, 0, 1, defaultRun(), nullptr, 50), 1);
}

TEST(ReverseSolver, CountsTheBandsItsSimulationsMake) {
    struct Case {
        std::vector<float> weights;
        int maxIter;
        int y;
        size_t bands;
    };
    const int top = bandTop(1);
    const Case cases[] = {
        {{1.f}, 0, top, 1},           // one evaluation of one band
        {{1.f, 1.f, 1.f}, 0, top, 3}, // every multimer is simulated at each evaluation
        {{1.f, 0.f, 2.f}, 0, top, 2}, // weights of 0 make no band
        {{0.f, 1.f}, 0, 200, 1},      // no monomer band: the search ends after one evaluation
        {{1.f, 1.f}, 0, top - 5, 2},  // a step taken, and no more evaluations
    };
    for (const Case& c : cases) {
        size_t made = 0;
        solveBasePairForY(c.y, oneFragment(777, c.weights), 0, kWell, 0, 1, defaultRun(), nullptr, c.maxIter,
                          &made);
        EXPECT_EQ(made, c.bands) << c.weights.size() << " weights, y " << c.y;
    }
    // A whole search adds its evaluations' bands to what the count held.
    std::map<int, int> cache;
    size_t made = 5;
    solveBasePairForY(bandTop(3000), oneFragment(777, {1.f, 1.f}), 0, kWell, 0, 1, defaultRun(), &cache, 50,
                      &made);
    // Two bands an evaluation; every band top visited was one (two may share a top).
    EXPECT_EQ((made - 5) % 2, 0u);
    EXPECT_GE(made - 5, 2 * cache.size());
    EXPECT_LE(made - 5, 2 * 51u);
}

TEST(ReverseSolver, NegativeVoltageEndsWithinTheLimitAndClamps) {
    const GelSim::Context ctx = defaultRun(-70.f);
    for (int y : {-300, -50, 0, 10, 20, 300}) {
        std::map<int, int> cache;
        const int solved = solve(y, 1, ctx, &cache);
        EXPECT_GE(solved, 1) << y;
        EXPECT_LE(solved, GelSim::kTuning.mBaseCountHigh) << y;
        EXPECT_LE(cache.size(), 51u) << y;
    }
}

TEST(ReverseSolver, OverAGelStartsFromTheLanesWell) {
    Gel gel;
    gel.setLayout(390, 520, 7, 20);
    auto sample = std::make_shared<Sample>(oneFragment(2000));
    gel.setSample(sample, 3);
    const Band* band = gel.getSlowestBandInFragment(3, 0);
    ASSERT_NE(band, nullptr);
    const int y = saturatingCast<int>(band->mRect.y1);
    const GelSim::Context ctx = gel.getSimContext(*sample);
    std::map<int, int> cache;
    const int solved = solveBasePairForY(gel, y, *sample, 0, 3, 1, ctx, &cache, 50);
    EXPECT_NEAR(solved, 2000, 60);
    EXPECT_EQ(cache[y], solved);
    // The sample handed in is a copy: the lane's sample keeps its size.
    EXPECT_EQ(sample->mFragments[0].mBases, 2000);
}

TEST(ReverseSolver, SizeLimitBelowOneFromATuningFileStillGivesOne) {
    const int saved = GelSim::gTuning.mBaseCountHigh;
    for (int limit : {0, -5}) {
        GelSim::gTuning.mBaseCountHigh = limit;
        for (int y : {-100000, 200, 100000})
            EXPECT_EQ(solve(y), 1) << limit << " " << y;
    }
    GelSim::gTuning.mBaseCountHigh = saved;
}

TEST(ReverseSolver, HugeIterationLimitStaysDefined) {
    // Bands never pass a target this far up: the walk climbs until its own limit.
    EXPECT_EQ(solve(-100000, 1, defaultRun(), nullptr, 5'000'000), GelSim::kTuning.mBaseCountHigh);
    // The largest limit: one evaluation more than it must not wrap round to none.
    EXPECT_EQ(solve(-100000, 1, defaultRun(), nullptr, std::numeric_limits<int>::max()),
              GelSim::kTuning.mBaseCountHigh);
}

} // namespace
} // namespace velmor
