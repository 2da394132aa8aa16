// The molecule animation without a display: one frame of a lane's sample view (setSample, tick
// and the frame mesh) and a loupe's preroll, with the built-in 1 kb ladder; and the lane view of
// the largest sample a gel admits, whose population the sim caps.
#include "BenchSamples.h"
#include "model/Budget.h"
#include "model/Sample.h"
#include "sample/MoleculeDraw.h"

#include <algorithm>
#include <benchmark/benchmark.h>

using namespace velmor;
using namespace velmor::bench;

namespace {

enum class Ladder { Plain, Degraded, SevenMers, SixtyFourMers };

std::shared_ptr<Sample> makeLadder(Ladder kind) {
    auto s = ladder();
    for (Sample::Fragment& f : s->mFragments) {
        if (kind == Ladder::Degraded)
            f.mDegrade = 1.5f;
        if (kind == Ladder::SevenMers)
            f.mAggregate.mWeights = {0, 0, 0, 0, 0, 0, 1};
    }
    return s;
}

// Many one-band fragments, each asking for about 38 molecules in a lane view (the view's cap
// takes far fewer), of sizes across the gel's range.
std::shared_ptr<Sample> makeCrowdedSample(int fragments) {
    auto s = std::make_shared<Sample>();
    s->mFragments.resize(size_t(fragments));
    for (int i = 0; i < fragments; ++i) {
        Sample::Fragment& f = s->mFragments[size_t(i)];
        f.mBases = 100 + i % 13000;
        f.mMass = 72.f;
        f.mAggregate.mWeights = {1.f};
        f.mColor = Color(float(i % 7) / 7.f, 0.5f, float(i % 11) / 11.f);
    }
    return s;
}

// A lane view's frame: re-synchronise, tick, build the mesh into reused storage as draw does
// (the selection outlines fragment 0).
void timeLaneViewFrames(benchmark::State& state, std::shared_ptr<Sample> sample) {
    MolecularSim sim;
    sim.setBounds(Rectf(0, 0, 362, 520));
    sim.setSample(std::move(sample), nullptr);
    for (int k = 0; k < 400; ++k)
        sim.tick(false);
    auto selection = std::make_shared<SampleFragRef>(sim.mSample, 0);
    auto rollover = std::make_shared<SampleFragRef>();
    TriMesh mesh;
    for (auto _ : state) {
        sim.setSample(sim.mSample, &sim.mDegradeFilter);
        sim.tick(false);
        sim.makeMoleculesMesh(selection, rollover, mesh);
        benchmark::DoNotOptimize(mesh.getPositions().data());
    }
    const size_t vertices = mesh.getNumVertices();
    state.counters["molecules"] = double(sim.mParts.size());
    state.counters["live"] = double(std::count_if(sim.mParts.begin(), sim.mParts.end(),
                                                  [](const MolecularSim::Part& p) { return p.mAlive; }));
    state.counters["vertices"] = double(vertices);
    size_t members = 0;
    for (const MolecularSim::Part& p : sim.mParts)
        members += p.mMulti.size();
    state.counters["members"] = double(members);
}

void BM_LaneViewFrame(benchmark::State& state) {
    const Ladder kind = Ladder(state.range(0));
    timeLaneViewFrames(state, kind == Ladder::SixtyFourMers ? sixtyFourMers() : makeLadder(kind));
}
// Arg 3: the 64-mer sample beside the ladder (arg 0) in the same run.
BENCHMARK(BM_LaneViewFrame)
    ->ArgName("ladder")
    ->Arg(int(Ladder::Plain))
    ->Arg(int(Ladder::Degraded))
    ->Arg(int(Ladder::SevenMers))
    ->Arg(int(Ladder::SixtyFourMers))
    ->Unit(benchmark::kMillisecond);

// The largest sample: as many one-band fragments as a gel may hold.
void BM_CrowdedLaneViewFrame(benchmark::State& state) {
    timeLaneViewFrames(state, makeCrowdedSample(int(state.range(0))));
}
BENCHMARK(BM_CrowdedLaneViewFrame)
    ->ArgName("fragments")
    ->Arg(10000)
    ->Arg(int(Budget::kMaxFragments))
    ->Unit(benchmark::kMillisecond);

// A loupe opening: an emptied, frozen, re-seeded 171 x 171 sim filled by preroll.
void BM_LoupePreroll(benchmark::State& state) {
    MolecularSim sim;
    sim.setBounds(Rectf(0, 0, 171, 171));
    sim.setSample(makeLadder(Ladder::Plain), nullptr);
    sim.mTimeScale = 0;
    for (auto _ : state) {
        sim.mParts.clear();
        sim.mRandSeed = 1234;
        sim.mRand.seed(1234);
        sim.preroll();
        benchmark::DoNotOptimize(sim.mParts.data());
    }
    state.counters["molecules"] = double(sim.mParts.size());
}
BENCHMARK(BM_LoupePreroll)->Unit(benchmark::kMillisecond);

// One member's cut: the half-plane clip used for drawing against the general box intersection.
void BM_MemberCut(benchmark::State& state) {
    PolyLine2f ellipse = getMoleculeUnitCircle();
    for (glm::vec2& p : ellipse.getPoints())
        p *= glm::vec2(20, 12);
    const float x2 = 3.f;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            PolyLine2f cut = clipConvexPolygonRightOf(ellipse, x2);
            benchmark::DoNotOptimize(cut.getPoints().data());
        } else {
            auto cut = PolyLine2f::calcIntersection(ellipse, Rectf(-20, -12, x2, 12));
            benchmark::DoNotOptimize(cut.data());
        }
    }
}
BENCHMARK(BM_MemberCut)->ArgName("boxIntersection")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
