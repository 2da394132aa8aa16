// Sample views without a display, drawing to the recording backend: a lane view of the built-in
// 1 kb ladder ticked and drawn as one frame (and of a sample of 64-mers beside it), the refresh
// of a ladder gel with pinned loupes open (each is sampled from the gel again and pre-rolled),
// loupes at the most crowded spot the budgets admit, and at a degraded spot just below the
// crowding thresholds beside the same actions on the ladder.
#include "BenchGelScene.h"
#include "BenchLaneView.h"
#include "model/Budget.h"
#include "sample/SampleView.h"

#include <malloc.h>
#include <sys/resource.h>

using namespace velmor;
using namespace velmor::bench;

namespace {

// Arg 0: the ladder; arg 1: the 64-mers.
void BM_LaneViewTickAndDraw(benchmark::State& state) {
    RecordingScene scene;
    auto view = addLaneView(scene.mViews, state.range(0) == 0 ? ladder() : sixtyFourMers());
    for (auto _ : state) {
        scene.mRecorder.reset();
        view->tick(0.1f);
        view->draw();
        benchmark::DoNotOptimize(scene.mRecorder.records().size());
    }
    state.counters["molecules"] = double(view->mMolecularSim.mParts.size());
    size_t members = 0;
    for (const MolecularSim::Part& p : view->mMolecularSim.mParts)
        members += p.mMulti.size();
    state.counters["members"] = double(members);
}
BENCHMARK(BM_LaneViewTickAndDraw)->ArgName("sixtyFourMers")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SampleDidChangeWithLoupes(benchmark::State& state) {
    GelScene scene;
    auto sample = ladder();
    scene.mGelView->setSample(0, sample);
    // Loupes on the ladder's bands, top to bottom.
    const int loupes = int(state.range(0));
    for (int i = 0; i < loupes; ++i) {
        const Band& band = scene.mGel->mBands.at(size_t(i) % scene.mGel->mBands.size());
        scene.mGelView->addLoupe(band.mRect.getCenter() + glm::vec2(0, float(i / 14)));
    }
    for (auto _ : state)
        scene.mGelView->sampleDidChange(sample);
}
BENCHMARK(BM_SampleDidChangeWithLoupes)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// A lane of many fragments of one size, all in one band, with a loupe pinned on that band.
// Refresh: one refresh recomputes the lane's bands and re-samples the loupe, then one frame of it
// is ticked and drawn. Resample: the loupe alone is built again from the gel at its point, the
// work of each move of the hover loupe over the band, then ticked and drawn.
void crowdedBandLoupe(benchmark::State& state, bool refresh) {
    GelScene scene;
    auto sample = std::make_shared<Sample>();
    sample->mFragments.resize(size_t(state.range(0)));
    for (Sample::Fragment& f : sample->mFragments) {
        f.mBases = 3000;
        f.mMass = 72.f;
        f.mAggregate.mWeights = {1.f};
    }
    scene.mGelView->setSample(1, sample);
    const Band& band = scene.mGel->mBands.front();
    auto loupe = scene.mGelView->addLoupe(band.mRect.getCenter());
    for (auto _ : state) {
        scene.mRecorder.reset();
        if (refresh)
            scene.mGelView->sampleDidChange(sample);
        else
            scene.mGelView->updateGelDetailViewContent(loupe);
        loupe->tick(0.1f);
        loupe->draw();
    }
    state.counters["fragments"] = double(loupe->mSample->mFragments.size());
    state.counters["molecules"] = double(loupe->mMolecularSim.mParts.size());
}

void BM_CrowdedBandLoupe(benchmark::State& state) {
    crowdedBandLoupe(state, true);
}
void BM_CrowdedBandLoupeResample(benchmark::State& state) {
    crowdedBandLoupe(state, false);
}
BENCHMARK(BM_CrowdedBandLoupe)
    ->ArgName("fragments")
    ->Arg(10000)
    ->Arg(int(Budget::kMaxFragments))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdedBandLoupeResample)
    ->ArgName("fragments")
    ->Arg(10000)
    ->Arg(int(Budget::kMaxFragments))
    ->Unit(benchmark::kMillisecond);

// The most degraded bands a spot may hold below the crowding threshold (2,048 fragments of one
// size, degraded, so each hit solves its length at the point), in a lane that also holds the rest
// of the fragment budget at spread sizes: each hit's solve reads the lane's sample.
void BM_DegradedSpotLoupeResample(benchmark::State& state) {
    GelScene scene;
    auto sample = std::make_shared<Sample>();
    const int degraded = 2048;
    const int total = int(state.range(0));
    sample->mFragments.resize(size_t(total));
    for (int i = 0; i < total; ++i) {
        Sample::Fragment& f = sample->mFragments[size_t(i)];
        f.mBases = i < degraded ? 3000 : 5000 + (i * 37) % 5000;
        f.mMass = 72.f / float(degraded);
        f.mDegrade = i < degraded ? 1.f : 0.f;
        f.mAggregate.mWeights = {1.f};
    }
    scene.mGelView->setSample(1, sample);
    const Band* band = scene.mGel->getSlowestBandInFragment(1, 0);
    auto loupe = scene.mGelView->addLoupe(band->mRect.getCenter());
    for (auto _ : state) {
        scene.mRecorder.reset();
        scene.mGelView->updateGelDetailViewContent(loupe);
        loupe->tick(0.1f);
        loupe->draw();
    }
    state.counters["fragments"] = double(loupe->mSample->mFragments.size());
}
BENCHMARK(BM_DegradedSpotLoupeResample)
    ->ArgName("laneFragments")
    ->Arg(2048)
    ->Arg(int(Budget::kMaxFragments) - 100)
    ->Unit(benchmark::kMillisecond);

// Heap memory in use now, in MB: what the loupes hold, even where it reuses freed memory that
// the resident size already counts.
double heldHeapMB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
}

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The most crowded spot the budgets admit, beside the ladder.
struct WorstSpot : GelScene {
    std::shared_ptr<Sample> mSample = worstSpotSample();
    glm::vec2 mSpot{0, 0};
    size_t mBandsAtSpot = 0;

    WorstSpot() {
        mGelView->setSample(0, ladder());
        mGelView->setSample(1, mSample);
        mSpot = mGel->mBands.back().mRect.getCenter();
        mBandsAtSpot = mGelView->pickBands(mSpot).size();
    }
};

// A pin at the worst spot: the loupe made, sampled and pre-rolled; closed again untimed. Memory:
// the process's peak with the scene alone, and after the pins.
void BM_WorstSpotPin(benchmark::State& state) {
    WorstSpot scene;
    const double scenePeak = peakMB();
    const double before = heldHeapMB();
    double held = 0.0;
    for (auto _ : state) {
        auto loupe = scene.mGelView->addLoupe(scene.mSpot);
        state.PauseTiming();
        held = std::max(held, heldHeapMB() - before);
        scene.mViews.removeView(loupe);
        loupe->setParent(nullptr);
        state.ResumeTiming();
    }
    state.counters["bandsAtSpot"] = double(scene.mBandsAtSpot);
    state.counters["heldMB"] = held;
    state.counters["scenePeakMB"] = scenePeak;
    state.counters["peakMB"] = peakMB();
}
BENCHMARK(BM_WorstSpotPin)->Unit(benchmark::kMillisecond);

// The hover loupe moved back and forth over the worst spot: re-sampled at each move.
void BM_WorstSpotHoverMove(benchmark::State& state) {
    WorstSpot scene;
    auto hover = scene.mGelView->updateGelDetailView(nullptr, scene.mSpot, true, true);
    int k = 0;
    for (auto _ : state) {
        const glm::vec2 p = scene.mSpot + glm::vec2(float(k++ % 2), 0.f);
        scene.mGelView->updateGelDetailView(hover, p, true, true);
    }
    state.counters["fragments"] = double(hover->mSample->mFragments.size());
    state.counters["molecules"] = double(hover->mMolecularSim.mParts.size());
    state.counters["peakMB"] = peakMB();
}
BENCHMARK(BM_WorstSpotHoverMove)->Unit(benchmark::kMillisecond);

// A frame with ten loupes pinned at the worst spot: each ticked and drawn.
void BM_WorstSpotTenLoupesFrame(benchmark::State& state) {
    WorstSpot scene;
    const double scenePeak = peakMB();
    const double before = heldHeapMB();
    std::vector<std::shared_ptr<SampleView>> loupes;
    for (int i = 0; i < 10; ++i)
        loupes.push_back(scene.mGelView->addLoupe(scene.mSpot + glm::vec2(float(i % 3), float(i / 3))));
    const double held = heldHeapMB() - before;
    size_t members = 0;
    for (auto _ : state) {
        scene.mRecorder.reset();
        members = 0;
        for (auto& loupe : loupes) {
            loupe->tick(0.1f);
            loupe->draw();
            for (const MolecularSim::Part& p : loupe->mMolecularSim.mParts)
                members += p.mMulti.size();
        }
    }
    state.counters["members"] = double(members);
    state.counters["heldMB"] = held;
    state.counters["scenePeakMB"] = scenePeak;
    state.counters["peakMB"] = peakMB();
}
BENCHMARK(BM_WorstSpotTenLoupesFrame)->Unit(benchmark::kMillisecond);

// Arg 0: a loupe's spot on a band of the ladder (the 3 kbp band's centre), lane 1 empty. Arg 1: the
// ladder beside degradedSpotSample() in lane 1, the spot below every body of lane 1, where its
// 2,016 bands' lower smears meet.
struct DegradedSpot : GelScene {
    glm::vec2 mSpot{0, 0};
    size_t mBandsAtSpot = 0;

    explicit DegradedSpot(bool shape) {
        auto lad = ladder();
        mGelView->setSample(0, lad);
        if (!shape) {
            mSpot = mGel->getSlowestBandInFragment(0, ladderFragment(*lad, 3000))->mRect.getCenter();
        } else {
            mGelView->setSample(1, degradedSpotSample());
            mSpot = belowEveryBody(*mGel, 1);
        }
        mBandsAtSpot = mGelView->pickBands(mSpot).size();
    }
};

void labelSpot(benchmark::State& state, const DegradedSpot& scene) {
    state.SetLabel(state.range(0) == 0 ? "ladder" : "degraded spot");
    state.counters["bandsAtSpot"] = double(scene.mBandsAtSpot);
}

// A pin: the loupe made, sampled and pre-rolled; closed again untimed.
void BM_DegradedSpotPin(benchmark::State& state) {
    DegradedSpot scene(state.range(0) != 0);
    for (auto _ : state) {
        auto loupe = scene.mGelView->addLoupe(scene.mSpot);
        state.PauseTiming();
        scene.mViews.removeView(loupe);
        loupe->setParent(nullptr);
        state.ResumeTiming();
    }
    labelSpot(state, scene);
}

// The sampling alone: the loupe's sample made from the gel at the spot, lengths solved, with the
// bands the length searches simulated.
void BM_DegradedSpotSampling(benchmark::State& state) {
    DegradedSpot scene(state.range(0) != 0);
    size_t fragments = 0;
    size_t made = 0;
    for (auto _ : state) {
        DegradeFilter filter;
        made = 0;
        fragments = scene.mGelView->makeSampleFromGelPos(scene.mSpot, filter, &made)->mFragments.size();
    }
    labelSpot(state, scene);
    state.counters["fragments"] = double(fragments);
    state.counters["bandsSimulated"] = double(made);
}

// The loupe's population set-up alone: its sample and filter handed to its animation, which is
// emptied and pre-rolled as a re-sampling does.
void BM_DegradedSpotPopulate(benchmark::State& state) {
    DegradedSpot scene(state.range(0) != 0);
    auto loupe = scene.mGelView->addLoupe(scene.mSpot);
    DegradeFilter filter;
    const std::shared_ptr<Sample> sample = scene.mGelView->makeSampleFromGelPos(scene.mSpot, filter);
    for (auto _ : state) {
        loupe->mMolecularSim.mParts.clear();
        loupe->setSample(sample, &filter);
        loupe->mMolecularSim.preroll();
    }
    labelSpot(state, scene);
    state.counters["molecules"] = double(loupe->mMolecularSim.mParts.size());
}

// The hover loupe moved back and forth by one point over the spot: re-sampled at each move.
void BM_DegradedSpotHoverMove(benchmark::State& state) {
    DegradedSpot scene(state.range(0) != 0);
    auto hover = scene.mGelView->updateGelDetailView(nullptr, scene.mSpot, true, true);
    int k = 0;
    for (auto _ : state) {
        const glm::vec2 p = scene.mSpot + glm::vec2(float(k++ % 2), 0.f);
        scene.mGelView->updateGelDetailView(hover, p, true, true);
    }
    labelSpot(state, scene);
}

// A timeline step (the gel's time set, then the gel view's refresh, as the timeline's slider
// does) with loupes pinned around the spot (arg 1: how many), renderer off: every loupe is
// sampled again and pre-rolled.
void BM_DegradedSpotStep(benchmark::State& state) {
    DegradedSpot scene(state.range(0) != 0);
    const int count = int(state.range(1));
    for (int i = 0; i < count; ++i)
        scene.mGelView->addLoupe(scene.mSpot + glm::vec2(float(i % 3), float(i / 3 % 3)));
    bool early = false;
    for (auto _ : state) {
        early = !early;
        scene.mGel->setTime(early ? 0.99f : 1.f);
        scene.mGelView->gelDidChange();
    }
    labelSpot(state, scene);
}

void spots(benchmark::internal::Benchmark* b) {
    b->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DegradedSpotPin)->Apply(spots);
BENCHMARK(BM_DegradedSpotSampling)->Apply(spots);
BENCHMARK(BM_DegradedSpotPopulate)->Apply(spots);
BENCHMARK(BM_DegradedSpotHoverMove)->Apply(spots);
BENCHMARK(BM_DegradedSpotStep)
    ->ArgNames({"shape", "loupes"})
    ->Args({0, 0})
    ->Args({0, 10})
    ->Args({1, 0})
    ->Args({1, 10})
    ->Args({1, 30})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
