// Sample views without a display, drawing to the recording backend: a lane view of the built-in
// 1 kb ladder ticked and drawn as one frame, and the refresh of a ladder gel with pinned loupes
// open (each is sampled from the gel again and pre-rolled).
#include "BenchGelScene.h"
#include "model/Budget.h"
#include "sample/SampleView.h"

using namespace velmor;
using namespace velmor::bench;

namespace {

void BM_LaneViewTickAndDraw(benchmark::State& state) {
    RecordingScene scene;
    auto view = std::make_shared<SampleView>();
    view->setup();
    scene.mViews.addView(view);
    view->setBounds(Rectf(0, 0, 362, 520));
    view->setFrame(Rectf(628, 124, 990, 644));
    view->setSample(ladder(), nullptr);
    // Past the start, when every fragment has its full population.
    for (int i = 0; i < 300; ++i)
        view->tick(0.1f);
    for (auto _ : state) {
        scene.mRecorder.reset();
        view->tick(0.1f);
        view->draw();
        benchmark::DoNotOptimize(scene.mRecorder.records().size());
    }
    state.counters["molecules"] = double(view->mMolecularSim.mParts.size());
}
BENCHMARK(BM_LaneViewTickAndDraw)->Unit(benchmark::kMicrosecond);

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

} // namespace

BENCHMARK_MAIN();
