// Bands of a full gel: 20 lanes of 30 fragments, each fragment with 7 multimers present.
#include "model/GelSim.h"

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int kLanes = 20;
constexpr int kFragments = 30;
constexpr int kMultimers = 7;

Sample makeSample(int lane) {
    Sample s;
    for (int i = 0; i < kFragments; ++i) {
        Sample::Fragment f;
        // Sizes step 450 bases per fragment and 7 per lane, so lanes differ slightly: lane 3,
        // fragment 2 gives 100 + 900 + 21 = 1,021 bases.
        f.mBases = 100 + 450 * i + 7 * lane;
        f.mMass = 5.f + 6.f * float(i % 30);
        // Degrade cycles every 29 fragments, so fragment 29 wraps back to 0; the highest is 0.07 x
        // 28 = 1.96.
        f.mDegrade = 0.07f * float(i % 29);
        f.mAspectRatio = 1.f + float(i % 4);
        f.mAggregate.mWeights.assign(kMultimers, 1.f);
        s.mFragments.push_back(f);
    }
    return s;
}

void BM_FullGelBands(benchmark::State& state) {
    std::vector<Sample> samples;
    for (int lane = 0; lane < kLanes; ++lane)
        samples.push_back(makeSample(lane));
    GelSim::Context ctx;
    ctx.mVoltage = 70.f;
    ctx.mTime = 0.8f;
    ctx.mLaneLength = 470.f;
    ctx.mWellDamage = 0.2f;
    std::vector<Band> bands;
    for (auto _ : state) {
        // Clearing keeps the vector's storage, so later iterations time band computation rather
        // than regrowth.
        bands.clear();
        for (int lane = 0; lane < kLanes; ++lane) {
            // Wells are 14 wide and 6 tall, 18 apart, leaving 4-unit gaps: lane 1 spans x 28 to
            // 42.
            Rectf well(10.f + 18.f * float(lane), 20.f, 24.f + 18.f * float(lane), 26.f);
            for (int frag = 0; frag < kFragments; ++frag) {
                std::vector<Band> b = GelSim::fragToBands(samples[lane], frag, well, lane, ctx);
                bands.insert(bands.end(), b.begin(), b.end());
            }
        }
        benchmark::DoNotOptimize(bands.data());
    }
    // Counts the last iteration's bands, the same every iteration since inputs never change.
    state.counters["bands"] = double(bands.size());
}
BENCHMARK(BM_FullGelBands)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
