// The realistic gel image rendered on this machine's GL (Mesa's software driver under Xvfb in
// CI): the start-up gel with the ladder in lane 0 of 7, and a full gel of 20 ladder lanes, at
// content scales 1 and 2. Run under a display: xvfb-run -a -s "-screen 0 1920x1080x24".
#include "gel/GelRender.h"
#include "gel/GelRenderPlan.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/FileWatch.h"
#include "platform/core/XmlTree.h"
#include "platform/gfx/App.h"
#include "platform/gfx/testing/AppHarness.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem/path.hpp>
#include <epoxy/gl.h>

using namespace velmor;

namespace {

const boost::filesystem::path kAssets = boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets";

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

// Passes per render: the composite clear, then per band its clear, the smile and dent warps,
// the blur passes and the addition (each limited to the band's region, the band's scratch
// clear not counted); the overcook pass only in plain water (not here).
int countPasses(const std::vector<Band>& bands, float scale) {
    int passes = 1;
    for (const Band& b : bands) {
        passes += 2 + (b.mSmileHeight != 0) + (b.mWellDamage > 0);
        passes += int(planBlur(int(float(b.mBlur) * scale), true, true, true).mPasses.size());
    }
    return passes;
}

void BM_RenderGel(benchmark::State& state) {
    ensureContext();
    const int lanes = int(state.range(0));
    const int filled = int(state.range(1));
    const float scale = float(state.range(2));
    GelRender render;
    render.setup({390, 520}, scale);
    FileWatch watch;
    render.registerFiles(watch, kAssets);
    render.mBands = ladderBands(lanes, filled);
    for (auto _ : state) {
        render.render();
        glFinish(); // the driver queues work: time it to completion
    }
    state.counters["bands"] = double(render.mBands.size());
    state.counters["passes"] = double(countPasses(render.mBands, scale));
}

} // namespace

// {lanes, lanes holding the ladder, content scale}
BENCHMARK(BM_RenderGel)
    ->Args({7, 1, 1})
    ->Args({7, 1, 2})
    ->Args({20, 20, 1})
    ->Args({20, 20, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
