// Sample views without a display, drawing to the recording backend: a lane view of the built-in
// 1 kb ladder ticked and drawn as one frame, and the refresh of a ladder gel with pinned loupes
// open (each is sampled from the gel again and pre-rolled).
#include "gel/GelView.h"
#include "model/Gel.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "sample/SampleView.h"
#include "ui/ViewCollection.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem/path.hpp>

using namespace velmor;

namespace {

const boost::filesystem::path kAssets = boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets";

std::shared_ptr<Sample> ladder() {
    return std::make_shared<Sample>(XmlTree::load(kAssets / "palette" / "1kbladder.xml"));
}

void BM_LaneViewTickAndDraw(benchmark::State& state) {
    setAssetDirectories({kAssets});
    gl::RecordingBackend recorder;
    gl::ScopedBackend backend(recorder);
    ViewCollection views;
    auto view = std::make_shared<SampleView>();
    view->setup();
    views.addView(view);
    view->setBounds(Rectf(0, 0, 362, 520));
    view->setFrame(Rectf(628, 124, 990, 644));
    view->setSample(ladder(), nullptr);
    // Past the start, when every fragment has its full population.
    for (int i = 0; i < 300; ++i)
        view->tick(0.1f);
    for (auto _ : state) {
        recorder.reset();
        view->tick(0.1f);
        view->draw();
        benchmark::DoNotOptimize(recorder.records().size());
    }
    state.counters["molecules"] = double(view->mMolecularSim.mParts.size());
    resetAssetDirectories();
}
BENCHMARK(BM_LaneViewTickAndDraw)->Unit(benchmark::kMicrosecond);

void BM_SampleDidChangeWithLoupes(benchmark::State& state) {
    setAssetDirectories({kAssets});
    gl::RecordingBackend recorder;
    gl::ScopedBackend backend(recorder);
    ViewCollection views;
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 7, 20);
    auto gelView = std::make_shared<GelView>();
    gelView->setup(gel);
    views.addView(gelView);
    gelView->enableGelRender(false);
    auto sample = ladder();
    gelView->setSample(0, sample);
    // Loupes on the ladder's bands, top to bottom.
    const int loupes = int(state.range(0));
    for (int i = 0; i < loupes; ++i) {
        const Band& band = gel->mBands.at(size_t(i) % gel->mBands.size());
        gelView->addLoupe(band.mRect.getCenter() + glm::vec2(0, float(i / 14)));
    }
    for (auto _ : state)
        gelView->sampleDidChange(sample);
    views.removeView(gelView);
    resetAssetDirectories();
}
BENCHMARK(BM_SampleDidChangeWithLoupes)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
