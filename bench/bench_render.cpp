// The realistic gel image rendered on this machine's GL (Mesa's software driver under Xvfb in
// CI): the start-up gel with the ladder in lane 0 of 7, and a full gel of 20 ladder lanes, at
// content scales 1 and 2, each through both pass schedules (per band, then batched) in the same
// run, so that their ratio compares like with like. Run under a display:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_render
#include "gel/GelRender.h"
#include "gel/GelRenderBandPlan.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/FileWatch.h"
#include "platform/core/XmlTree.h"
#include "platform/gfx/App.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/testing/AppHarness.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <filesystem>

using namespace velmor;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(VELMOR_SOURCE_DIR) / "assets";

// One hidden window whose context stays current for every benchmark.
void ensureContext() {
    static testing::AppHarness* harness = [] {
        auto* h = new testing::AppHarness(1.f);
        h->launch<App>();
        return h;
    }();
    (void)harness;
}

std::vector<Band> ladderBands(int lanes, int filled) {
    auto ladder = std::make_shared<Sample>(XmlTree::load(kAssets / "palette" / "1kbladder.xml"));
    Gel gel;
    gel.setLayout(390, 520, lanes, 20);
    for (int lane = 0; lane < filled; ++lane)
        gel.setSample(ladder, lane);
    return gel.mBands;
}

// Target switches per render of the per-band schedule: the composite clear, then per band its
// clear, the smile and dent warps, the blur passes and the addition; the overcook pass only in
// plain water (not here).
int perBandPasses(const std::vector<BandPlan>& plans) {
    int passes = 1;
    for (const BandPlan& p : plans)
        passes += 2 + p.numWarps() + int(p.mBlur.mPasses.size());
    return passes;
}

// The same for the batched schedule: per layer two clears, the shapes, the longest chain of
// warps and blur passes among its bands, and the addition.
int batchedPasses(const std::vector<BandPlan>& plans, const std::vector<std::vector<size_t>>& layers) {
    int passes = 1;
    for (const std::vector<size_t>& layer : layers) {
        int warps = 0, blur = 0;
        for (size_t i : layer) {
            warps = std::max(warps, plans[i].numWarps());
            blur = std::max(blur, int(plans[i].mBlur.mPasses.size()));
        }
        passes += 4 + warps + blur;
    }
    return passes;
}

void BM_RenderGel(benchmark::State& state) {
    ensureContext();
    const int lanes = int(state.range(0));
    const int filled = int(state.range(1));
    const float scale = float(state.range(2));
    const bool batched = state.range(3) != 0;
    GelRender render;
    render.setup({390, 520}, scale);
    FileWatch watch;
    render.registerFiles(watch, kAssets);
    render.mPipeline = batched ? GelRender::Pipeline::Batched : GelRender::Pipeline::PerBand;
    render.setInput(ladderBands(lanes, filled), {});
    for (auto _ : state) {
        render.render();
        glFinish(); // the driver queues work: time it to completion
    }
    PassSetup setup;
    setup.mGelSize = render.mSize;
    setup.mPixelSize = render.mPixelSize;
    setup.mScale = scale;
    std::vector<BandPlan> plans;
    std::vector<size_t> all;
    for (const Band& b : render.mBands) {
        all.push_back(plans.size());
        plans.push_back(planBand(b, setup));
    }
    const auto layers = assignLayers(plans, all);
    // Draws and clears, and how often they change target, as the drawing layer records them.
    {
        gl::RecordingBackend recorder;
        gl::ScopedBackend scope(recorder);
        render.mIsDirty = true;
        render.render();
        int switches = 0;
        const gl::Fbo* target = nullptr;
        for (const gl::DrawRecord& r : recorder.records()) {
            switches += r.framebuffer != target;
            target = r.framebuffer;
        }
        state.counters["draws"] = double(recorder.records().size());
        state.counters["switches"] = double(switches);
    }
    state.counters["bands"] = double(render.mBands.size());
    state.counters["layers"] = batched ? double(layers.size()) : double(plans.size());
    state.counters["passes"] = double(batched ? batchedPasses(plans, layers) : perBandPasses(plans));
}

} // namespace

// {lanes, lanes holding the ladder, content scale, batched}
BENCHMARK(BM_RenderGel)
    ->ArgNames({"lanes", "ladders", "scale", "batched"})
    ->Args({7, 1, 1, 0})
    ->Args({7, 1, 1, 1})
    ->Args({7, 1, 2, 0})
    ->Args({7, 1, 2, 1})
    ->Args({20, 20, 1, 0})
    ->Args({20, 20, 1, 1})
    ->Args({20, 20, 2, 0})
    ->Args({20, 20, 2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
