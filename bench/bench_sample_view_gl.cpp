// Sample views drawn on this machine's GL (Mesa's software driver under Xvfb) in a window of the
// program's size: one frame of the lane view of the 1 kb ladder beside one of a sample of 64-mers,
// of long 7-mers at the editor's limits, of 7-mers just under the cover threshold and of 1 kbp
// 7-mers at the molecule cap, at content scales 1 and 2, a frame with ten loupes pinned at the
// most crowded spot the budgets admit (99,000 bands at one point), each ticked and drawn and the
// GL work finished, and timeline steps with loupes pinned at a degraded spot beside the same
// steps on the ladder. Run under a display:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_sample_view_gl
#include "BenchGlContext.h"
#include "BenchLaneView.h"
#include "BenchSamples.h"
#include "gel/GelView.h"
#include "model/Gel.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"
#include "sample/SampleView.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

using namespace velmor;
using namespace velmor::bench;

namespace {

// The lane views' samples: the ladder, the 64-mers, 64 long 7-mers of aspect 16 and 48 of
// aspect 1, the 7-mers just under the cover threshold (at the molecule cap, and 11 long ones),
// and 64 fragments of 1 kbp 7-mers at the top mass: the molecule cap's members at a cover of 6.
std::shared_ptr<Sample> laneSample(int64_t which) {
    switch (which) {
    case 1:
        return sixtyFourMers();
    case 2:
        return longSevenMers(64, 16.f);
    case 3:
        return longSevenMers(48, 1.f);
    case 4:
        return underCoverLaneAtCap();
    case 5:
        return underCoverLaneLong();
    case 6:
        return longSevenMers(64, 1.f, 1000);
    default:
        return ladder();
    }
}

// Args: the sample (above), the content scale.
void BM_GLLaneViewFrame(benchmark::State& state) {
    ensureContext();
    setContentScale(float(state.range(1)));
    setAssetDirectories({kAssets});
    ViewCollection views;
    auto view = addLaneView(views, laneSample(state.range(0)));
    // The most any timed frame counted: under the threshold, every molecule was drawn.
    double cover = 0.0;
    for (auto _ : state) {
        views.tick(0.1f);
        views.draw();
        glFinish();
        cover = std::max(cover, coverInViewAreas(view->mMolecularSim));
    }
    state.counters["cover"] = cover;
    size_t members = 0;
    for (const MolecularSim::Part& p : view->mMolecularSim.mParts)
        members += p.mMulti.size();
    state.counters["molecules"] = double(view->mMolecularSim.mParts.size());
    state.counters["members"] = double(members);
    views.removeView(view);
    resetAssetDirectories();
    setContentScale(1.f);
}
BENCHMARK(BM_GLLaneViewFrame)
    ->ArgNames({"sample", "scale"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The start-up gel of 7 lanes and its view where the program places it, in `views`, with the plain
// band drawing.
std::pair<std::shared_ptr<Gel>, std::shared_ptr<GelView>> plainGelView(ViewCollection& views) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 7, 20);
    auto gelView = std::make_shared<GelView>();
    gelView->setup(gel);
    views.addView(gelView);
    gelView->setFrame(Rectf(208, 124, 598, 644));
    gelView->enableGelRender(false);
    return {gel, gelView};
}

// Loupes pinned at the worst spot (the gel view's renderer off), each ticked and drawn.
void BM_GLWorstSpotTenLoupesFrame(benchmark::State& state) {
    ensureContext();
    setAssetDirectories({kAssets});
    ViewCollection views;
    const auto [gel, gelView] = plainGelView(views);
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

// A timeline step with loupes pinned, as the program makes it with the plain band drawing: the
// gel's time set and the gel view refreshed, as the timeline's slider does (every pinned loupe
// sampled again and pre-rolled), then the frame: the window (1365 x 768, as the program opens)
// cleared, the views ticked and drawn, the GL work finished. Args: the spot (0: the ladder's 3 kbp
// band, 1: the degraded spot of degradedSpotSample() in lane 1 beside the ladder), the loupes
// pinned around it, the content scale.
void BM_GLLoupeStep(benchmark::State& state) {
    testing::AppHarness& harness = glHarness();
    const glm::ivec2 size = getWindowSize();
    harness.resizeWindow({1365, 768});
    harness.setContentScale(float(state.range(2)));
    setAssetDirectories({kAssets});
    ViewCollection views;
    const auto [gel, gelView] = plainGelView(views);
    auto lad = ladder();
    gelView->setSample(0, lad);
    glm::vec2 spot = gel->mBands.front().mRect.getCenter();
    for (const Band& b : gel->mBands)
        if (b.mBases == 3000)
            spot = b.mRect.getCenter();
    if (state.range(0) != 0) {
        gelView->setSample(1, degradedSpotSample());
        spot = belowEveryBody(*gel, 1);
    }
    const int count = int(state.range(1));
    for (int i = 0; i < count; ++i)
        gelView->addLoupe(spot + glm::vec2(float(i % 3), float(i / 3 % 3)));
    auto frame = [&views] {
        gl::clear(ColorA(1, 1, 1, 1), true);
        views.tick(0.1f);
        views.draw();
        glFinish();
    };
    frame();
    frame();
    bool early = false;
    for (auto _ : state) {
        early = !early;
        gel->setTime(early ? 0.99f : 1.f);
        gelView->gelDidChange();
        frame();
    }
    state.SetLabel(state.range(0) == 0 ? "ladder" : "degraded spot");
    state.counters["bandsAtSpot"] = double(gelView->pickBands(spot).size());
    gelView->closeLoupes();
    views.tick(0.1f);
    views.removeView(gelView);
    resetAssetDirectories();
    harness.setContentScale(1.f);
    harness.resizeWindow(size);
}
BENCHMARK(BM_GLLoupeStep)
    ->ArgNames({"shape", "loupes", "scale"})
    ->ArgsProduct({{0}, {0, 10}, {1, 2}})
    ->ArgsProduct({{1}, {0, 10, 30}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
