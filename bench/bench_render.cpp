// The realistic gel image rendered on this machine's GL (Mesa's software driver under Xvfb in
// CI): the start-up gel with the ladder in lane 0 of 7, and a full gel of 20 ladder lanes, at
// content scales 1 and 2, each through both pass schedules (per band, then batched) in the same
// run, so that their ratio compares like with like; and a crowded gel of 20 lanes of 500 bands
// each, batched, whose cost per band ("per_band") compares with the ladder gel's; and a timeline
// step with its render, and a new renderer's first render, of the 20-lane ladder gel beside the
// worst crowded shapes the band budget admits (BM_RenderStep, BM_RenderOpen), and the same beside
// lanes of smeared bands below the band counts at content scales 1 and 2 (BM_SmearedStep,
// BM_SmearedOpen). Run under a display:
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

// The repetition least disturbed by the rest of the machine.
double leastOf(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// A renderer of the start-up gel's size at the scale, reading the shipped shaders and tuning.
void setUpRender(GelRender& render, FileWatch& watch, float scale = 1) {
    render.setup({390, 520}, scale);
    render.registerFiles(watch, kAssets);
}

// The bands handed to the renderer and rendered to completion.
void renderBands(GelRender& render, const std::vector<Band>& bands) {
    render.setInput(bands, {});
    render.render();
    glFinish();
}

// Timeline steps with their renders: the gel's bands at another time, handed to the renderer and
// rendered to completion (realistic, batched), back and forth between time and a step of 0.03
// beside it. combine off: every band alone, as when the crowding threshold is out of reach.
// Returns the renderer's schedule of the last.
GelRender::Schedule timeSteps(benchmark::State& state, Gel& gel, float scale, float time = 1,
                              bool combine = true) {
    ensureContext();
    GelRender render;
    FileWatch watch;
    setUpRender(render, watch, scale);
    render.mCombineCrowdedBands = combine;
    const float beside = time < 0.03f ? time + 0.03f : time - 0.03f;
    gel.setTime(time);
    renderBands(render, gel.mBands);
    int step = 0;
    for (auto _ : state) {
        gel.setTime(step++ % 2 ? time : beside);
        renderBands(render, gel.mBands);
    }
    state.counters["bands"] = double(gel.mBands.size());
    state.counters["drawn"] = double(render.getSchedule().mBands);
    // The pass work of every band alone, which the crowding threshold counts.
    state.counters["work"] = double(render.getSchedule().mBandWork);
    return render.getSchedule();
}

// The first frame after opening: a new renderer (targets, programs, atlas, warp textures) and its
// first render of the gel. combine: as for timeSteps.
void timeOpens(benchmark::State& state, const Gel& gel, float scale, bool combine = true) {
    ensureContext();
    for (auto _ : state) {
        GelRender render;
        FileWatch watch;
        setUpRender(render, watch, scale);
        render.mCombineCrowdedBands = combine;
        renderBands(render, gel.mBands);
    }
}

// One timeline step with its frame (scale 1).
void BM_RenderStep(benchmark::State& state) {
    const int which = int(state.range(0));
    std::shared_ptr<Gel> gel = caseGel(which);
    const GelRender::Schedule s = timeSteps(state, *gel, 1);
    labelCase(state, which);
    state.counters["layers"] = double(s.mLayers);
    state.counters["atlas"] = double(s.mAtlasBands);
    state.counters["share"] = double(s.mShare);
    // The pass work a band image per track would cost (pixels times passes), against the budget.
    state.counters["alone"] = double(s.mWorkAlone);
    // The targets' memory: four of the gel's size and the atlas pair, 8 or 16 bits a channel.
    const double pixels = 4.0 * 390 * 520 + 2.0 * s.mAtlasSize.x * s.mAtlasSize.y;
    state.counters["targets_MiB"] = pixels * (s.mFineTargets ? 8 : 4) / (1 << 20);
}

// The first frame after opening (scale 1).
void BM_RenderOpen(benchmark::State& state) {
    const int which = int(state.range(0));
    timeOpens(state, *caseGel(which), 1);
    labelCase(state, which);
}

// Smeared lanes below the band counts, beside the 20-lane ladder gel at the same content scale:
// {shape, degradation in tenths, scale, time in tenths, combine}; shape 0 the ladder gel, 1 five
// lanes of 2,000 bands (400 fragments of five multimers each), 2 twenty lanes of 500 (100 such
// fragments); combine 0: every band alone (the threshold out of reach), as before it was crossed
// there.
std::shared_ptr<Gel> smearedCase(benchmark::State& state) {
    const int shape = int(state.range(0));
    const float degrade = float(state.range(1)) / 10;
    state.SetLabel(shape == 0   ? "20 ladder lanes"
                   : shape == 1 ? "5 lanes of 2,000 smeared"
                                : "20 lanes of 500 smeared");
    return shape == 0 ? caseGel(0)
                      : velmor::testing::smearedGel(shape == 1 ? 5 : 20, shape == 1 ? 400 : 100, degrade);
}

void BM_SmearedStep(benchmark::State& state) {
    std::shared_ptr<Gel> gel = smearedCase(state);
    const GelRender::Schedule s =
        timeSteps(state, *gel, float(state.range(2)), float(state.range(3)) / 10, state.range(4) != 0);
    state.counters["combined"] = double(s.mCombined);
}

void BM_SmearedOpen(benchmark::State& state) {
    std::shared_ptr<Gel> gel = smearedCase(state);
    gel->setTime(float(state.range(3)) / 10);
    timeOpens(state, *gel, float(state.range(2)), state.range(4) != 0);
}

// The smeared lanes' shapes (smearedShapeArgs), each reported as the least of three.
void smearedCases(benchmark::internal::Benchmark* b) {
    bench::smearedShapeArgs(b);
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3)
        ->ComputeStatistics("min", leastOf)
        ->ReportAggregatesOnly(true);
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
// Compare each smeared shape with shape 0 at the same scale.
BENCHMARK(BM_SmearedStep)->Apply(smearedCases)->Iterations(2);
BENCHMARK(BM_SmearedOpen)->Apply(smearedCases)->Iterations(1);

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
