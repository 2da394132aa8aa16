// The realistic gel image rendered on this machine's GL (Mesa's software driver under Xvfb in
// CI): the start-up gel with the ladder in lane 0 of 7, and a full gel of 20 ladder lanes, at
// content scales 1 and 2, each through both pass schedules (per band, then batched) in the same
// run, so that their ratio compares like with like; and a crowded gel of 20 lanes of 500 bands
// each, batched, whose cost per band ("per_band") compares with the ladder gel's; and a timeline
// step with its render, and a new renderer's first render, of the 20-lane ladder gel beside the
// worst crowded shapes the band budget admits (BM_RenderStep, BM_RenderOpen). Run under a
// display:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_render
#include "BenchCrowdedShapes.h"
#include "BenchGlContext.h"
#include "BenchSamples.h"
#include "gel/GelRender.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "model/testing/CrowdedGel.h"
#include "platform/core/FileWatch.h"
#include "platform/gfx/RecordingBackend.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <epoxy/gl.h>

using namespace velmor;
using bench::ensureContext;
using bench::kAssets;

namespace {

std::vector<Band> ladderBands(int lanes, int filled) {
    auto ladder = bench::ladder();
    Gel gel;
    gel.setLayout(390, 520, lanes, 20);
    for (int lane = 0; lane < filled; ++lane)
        gel.setSample(ladder, lane);
    return gel.mBands;
}

void timeRenders(benchmark::State& state, std::vector<Band> bands, float scale, bool batched) {
    ensureContext();
    GelRender render;
    render.setup({390, 520}, scale);
    FileWatch watch;
    render.registerFiles(watch, kAssets);
    render.mPipeline = batched ? GelRender::Pipeline::Batched : GelRender::Pipeline::PerBand;
    render.setInput(std::move(bands), {});
    // Once untimed: a running program has its targets, atlas and programs made already.
    render.render();
    glFinish();
    for (auto _ : state) {
        render.render();
        glFinish(); // the driver queues work: time it to completion
    }
    // Draws and clears, and how often they change target, as the drawing layer records them.
    {
        gl::RecordingBackend recorder;
        gl::ScopedBackend scope(recorder);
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
    const GelRender::Schedule& schedule = render.getSchedule();
    state.counters["bands"] = double(schedule.mBands);
    state.counters["layers"] = double(schedule.mLayers);
    state.counters["atlas"] = double(schedule.mAtlasBands);
    state.counters["cells"] = double(schedule.mAtlasCells);
    state.counters["rounds"] = double(schedule.mAtlasRounds);
    // Real time per band with passes of its own.
    state.counters["per_band"] = benchmark::Counter(
        double(schedule.mBands), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RenderGel(benchmark::State& state) {
    const int lanes = int(state.range(0));
    const int filled = int(state.range(1));
    timeRenders(state, ladderBands(lanes, filled), float(state.range(2)), state.range(3) != 0);
}

void BM_RenderCrowdedGel(benchmark::State& state) {
    const int lanes = int(state.range(0));
    const int fragments = int(state.range(1));
    timeRenders(state, velmor::testing::crowdedBands(lanes, fragments), float(state.range(2)), true);
}

// The gel of a case: 0 the 20-lane ladder gel, k > 0 the k-th crowded shape.
std::shared_ptr<Gel> caseGel(int which) {
    if (which > 0)
        return bench::crowdedGel(bench::kCrowdedShapes[which - 1]);
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 20, 20);
    auto ladder = bench::ladder();
    for (int lane = 0; lane < 20; ++lane)
        gel->setSample(ladder, lane);
    return gel;
}

void labelCase(benchmark::State& state, int which) {
    state.SetLabel(which > 0 ? bench::kCrowdedShapes[which - 1].mName : "20 ladder lanes");
}

// A renderer of the start-up gel's size at scale 1, reading the shipped shaders and tuning.
void setUpRender(GelRender& render, FileWatch& watch) {
    render.setup({390, 520}, 1.f);
    render.registerFiles(watch, kAssets);
}

// The bands handed to the renderer and rendered to completion.
void renderBands(GelRender& render, const std::vector<Band>& bands) {
    render.setInput(bands, {});
    render.render();
    glFinish();
}

// One timeline step with its frame: the gel's bands at another time, handed to the renderer and
// rendered to completion (realistic, batched, scale 1).
void BM_RenderStep(benchmark::State& state) {
    ensureContext();
    const int which = int(state.range(0));
    std::shared_ptr<Gel> gel = caseGel(which);
    GelRender render;
    FileWatch watch;
    setUpRender(render, watch);
    renderBands(render, gel->mBands);
    int step = 0;
    for (auto _ : state) {
        gel->setTime(step++ % 2 ? 1.f : 0.97f);
        renderBands(render, gel->mBands);
    }
    labelCase(state, which);
    state.counters["bands"] = double(gel->mBands.size());
    state.counters["layers"] = double(render.getSchedule().mLayers);
    state.counters["atlas"] = double(render.getSchedule().mAtlasBands);
    state.counters["drawn"] = double(render.getSchedule().mBands);
    state.counters["share"] = double(render.getSchedule().mShare);
    // The pass work a band image per track would cost (pixels times passes), against the budget.
    state.counters["alone"] = double(render.getSchedule().mWorkAlone);
    // The targets' memory: four of the gel's size and the atlas pair, 8 or 16 bits a channel.
    const GelRender::Schedule& s = render.getSchedule();
    const double pixels = 4.0 * 390 * 520 + 2.0 * s.mAtlasSize.x * s.mAtlasSize.y;
    state.counters["targets_MiB"] = pixels * (s.mFineTargets ? 8 : 4) / (1 << 20);
}

// The first frame after opening: a new renderer (targets, programs, atlas, warp textures) and its
// first render of the gel.
void BM_RenderOpen(benchmark::State& state) {
    ensureContext();
    const int which = int(state.range(0));
    std::shared_ptr<Gel> gel = caseGel(which);
    for (auto _ : state) {
        GelRender render;
        FileWatch watch;
        setUpRender(render, watch);
        renderBands(render, gel->mBands);
    }
    labelCase(state, which);
}

// The repetition least disturbed by the rest of the machine.
double leastOf(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// {case} over the ladder gel and every crowded shape, each reported as the least of three
// repetitions.
void eachCase(benchmark::internal::Benchmark* b) {
    b->ArgName("case")
        ->DenseRange(0, int(std::size(bench::kCrowdedShapes)))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3)
        ->ComputeStatistics("min", leastOf)
        ->ReportAggregatesOnly(true);
}

} // namespace

// {case}: 0 the 20-lane ladder gel, then each crowded shape; compare each with case 0.
BENCHMARK(BM_RenderStep)->Apply(eachCase)->Iterations(2);
BENCHMARK(BM_RenderOpen)->Apply(eachCase)->Iterations(1);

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
    ->ComputeStatistics("min", leastOf)
    ->ReportAggregatesOnly(true);

// {lanes, one-band fragments per lane, content scale}, batched; compare its per_band with the
// 20-lane ladder gel's above.
BENCHMARK(BM_RenderCrowdedGel)
    ->ArgNames({"lanes", "fragments", "scale"})
    ->Args({20, 500, 1})
    ->Args({20, 500, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", leastOf)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
