// Sample views drawn on this machine's GL (Mesa's software driver under Xvfb): one frame of the
// lane view of the 1 kb ladder beside one of a sample of 64-mers, and a frame with ten loupes
// pinned at the most crowded spot the budgets admit (99,000 bands at one point), each ticked and
// drawn and the GL work finished. Run under a display:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_sample_view_gl
#include "BenchGlContext.h"
#include "BenchLaneView.h"
#include "BenchSamples.h"
#include "gel/GelView.h"
#include "model/Gel.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Matrices.h"
#include "sample/SampleView.h"
#include "ui/ViewCollection.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

using namespace velmor;
using namespace velmor::bench;

namespace {

// Arg 0: the ladder; arg 1: the 64-mers.
void BM_GLLaneViewFrame(benchmark::State& state) {
    ensureContext();
    setAssetDirectories({kAssets});
    ViewCollection views;
    auto view = addLaneView(views, state.range(0) == 0 ? ladder() : sixtyFourMers());
    for (auto _ : state) {
        views.tick(0.1f);
        views.draw();
        glFinish();
    }
    views.removeView(view);
    resetAssetDirectories();
}
BENCHMARK(BM_GLLaneViewFrame)->ArgName("sixtyFourMers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Loupes pinned at the worst spot (the gel view's renderer off), each ticked and drawn.
void BM_GLWorstSpotTenLoupesFrame(benchmark::State& state) {
    ensureContext();
    setAssetDirectories({kAssets});
    ViewCollection views;
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 7, 20);
    auto gelView = std::make_shared<GelView>();
    gelView->setup(gel);
    views.addView(gelView);
    gelView->setFrame(Rectf(208, 124, 598, 644));
    gelView->enableGelRender(false);
    gelView->setSample(0, ladder());
    gelView->setSample(1, worstSpotSample());
    const glm::vec2 spot = gel->mBands.back().mRect.getCenter();
    const int count = int(state.range(0));
    std::vector<std::shared_ptr<SampleView>> loupes;
    for (int i = 0; i < count; ++i)
        loupes.push_back(gelView->addLoupe(spot + glm::vec2(float(i % 3), float(i / 3))));
    for (auto& loupe : loupes)
        loupe->tick(0.1f);
    // The loupes alone: the gel view's own frame over 99,000 plain bands is another matter.
    for (auto _ : state) {
        for (auto& loupe : loupes) {
            loupe->tick(0.1f);
            gl::pushModelMatrix();
            gl::translate(loupe->mFrame.getUpperLeft() + gelView->mFrame.getUpperLeft());
            loupe->draw();
            gl::popModelMatrix();
        }
        glFinish();
    }
    gelView->closeLoupes();
    views.tick(0.1f);
    views.removeView(gelView);
    resetAssetDirectories();
}
BENCHMARK(BM_GLWorstSpotTenLoupesFrame)->ArgName("loupes")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
