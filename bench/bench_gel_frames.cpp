// Frames of the gel view while nothing changes, drawn on this machine's GL (Mesa's software driver
// under Xvfb in CI), in a 1365 x 768 window with 4x multisampling as the program opens: the
// start-up gel (7 lanes, the 1 kb ladder in lane 0) against the largest gels the budgets admit, in
// one run, with the plain band drawing and with the realistic image; the plain drawing's change
// frames and timeline steps of the 20-ladder gel beside its costliest shapes, at content scales 1
// and 2; at content scales 1 and 2, the start-up gel's lane view and pinned loupes against those of
// long 7-mers at the fragment editor's limits and of 7-mers just under the cover threshold
// (BM_LongSevenMersLaneViewFrame, BM_PinnedLoupesFrame); and, with the realistic image at content
// scales 1 and 2, the frames that render it (a gel opened, a timeline step, a band dragged) for
// lanes of smeared bands beside the 20-lane ladder gel. A frame is what the program does at each
// tick: the views' tick, the window cleared, the views drawn, the buffers swapped, timed to
// completion (glFinish). Run under a display:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_gel_frames
#include "BenchCrowdedShapes.h"
#include "BenchLaneView.h"
#include "BenchSamples.h"
#include "gel/GelRender.h"
#include "gel/GelView.h"
#include "gel/PlainBandCache.h"
#include "gel/PlainBandImage.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "model/testing/CrowdedSample.h"
#include "platform/core/FileWatch.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/AppRunner.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/testing/AppHarness.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/filesystem/path.hpp>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <limits>

using namespace velmor;

namespace {

const boost::filesystem::path kAssets = boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets";

// The gel view where the program puts it, on a white window, ticked and drawn as the program does.
class FrameApp : public App {
public:
    FileWatch mWatch;
    ViewCollection mViews;
    std::shared_ptr<Gel> mGel;
    std::shared_ptr<GelView> mView;

    void setup() override {}
    void update() override { mViews.tick(0.1f); }
    void draw() override {
        gl::clear(ColorA(1, 1, 1, 1), true);
        mViews.draw();
    }
    void mouseMove(MouseEvent e) override { mViews.mouseMove(e); }
    void mouseDown(MouseEvent e) override { mViews.mouseDown(e); }
    void mouseDrag(MouseEvent e) override { mViews.mouseDrag(e); }
    void mouseUp(MouseEvent e) override { mViews.mouseUp(e); }
};

testing::AppHarness& harness() {
    static testing::AppHarness* h = [] {
        setAssetDirectories({kAssets});
        auto* made = new testing::AppHarness(1.f);
        made->launch<FrameApp>([](App::Settings* s) { s->setWindowSize(1365, 768); });
        return made;
    }();
    return *h;
}

FrameApp& app() {
    return static_cast<FrameApp&>(harness().app());
}

std::shared_ptr<Sample> ladder() {
    return std::make_shared<Sample>(XmlTree::load(kAssets / "palette" / "1kbladder.xml"));
}

enum Shape {
    Ladder = 0,
    Lanes20 = 1,
    OneLane = 2,
    Lanes100 = 3,
    Ladders20 = 4,
    Degraded20 = 5,
    DegradedOne = 6,
    EditorsFull = 7,
    BandBenchmark = 8,
    DegradedUnder1 = 9,
    DegradedUnder2 = 10,
    LongSevenMers = 11,
    LongSevenMersRound = 12,
    UnderCoverAtCap = 13,
    UnderCoverLong = 14,
    UnderCoverLoupeAtCap = 15,
    UnderCoverLoupeLong = 16,
};

// `fragments` spread sizes of five multimer bands each, 500 ng in all, at Degrade 1.5: each band
// smears down the rest of its lane.
std::shared_ptr<Sample> degraded(int fragments) {
    auto s = testing::crowdedSample(fragments, 5);
    for (Sample::Fragment& f : s->mFragments)
        f.mDegrade = 1.5f;
    return s;
}

// The band benchmark's full gel: 20 lanes of 30 fragments with 7 multimers each, smears and
// aspect ratios as the editors allow; with `editors`, the editors' full gel: the same at
// Degrade 2, in plain water, wells damaged through.
void fillFullGel(Gel& gel, bool editors) {
    for (int lane = 0; lane < 20; ++lane) {
        auto s = testing::bandBenchmarkSample(lane);
        if (editors)
            for (Sample::Fragment& f : s->mFragments)
                f.mDegrade = 2.f;
        gel.setSample(s, lane);
    }
    if (!editors)
        return;
    gel.setBuffer(kBufferPresets[kBufferPresetH2O]);
    gel.setWellDamage(1.f);
}

// The gel of a shape: the start-up gel with the ladder in lane 0; 20 lanes of 1,000 fragments;
// one lane of 20,000; 100 lanes of 200 (each fragment five bands: 100,000 bands in all, the band,
// fragment and weight budgets at once); the ladder in each of 20 lanes; 20 lanes of 700 degraded
// bands (140 fragments); one lane of 100,000; the editors' and the band benchmark's full gels;
// 20 lanes of 285 and of 390 degraded bands (just under the plain drawing's pixel limit at the
// end of the run at content scale 1, and at scale 2); the start-up gel with 64 long 7-mers of
// aspect 16, or 48 of aspect 1, in lane 0; or with 7-mers just under the cover threshold in lane
// 0 (see BenchSamples.h: two for the lane view, two for loupes over their band).
void fillGel(Gel& gel, Shape shape) {
    switch (shape) {
    case Ladder:
        gel.setSample(ladder(), 0);
        return;
    case Lanes20:
        for (int lane = 0; lane < 20; ++lane)
            gel.setSample(testing::crowdedSample(1000, 5), lane);
        return;
    case OneLane:
        gel.setSample(testing::crowdedSample(20000, 5), 0);
        return;
    case Lanes100:
        for (int lane = 0; lane < 100; ++lane)
            gel.setSample(testing::crowdedSample(200, 5), lane);
        return;
    case LongSevenMers:
        gel.setSample(bench::longSevenMers(64, 16.f), 0);
        return;
    case LongSevenMersRound:
        gel.setSample(bench::longSevenMers(48, 1.f), 0);
        return;
    case UnderCoverAtCap:
        gel.setSample(bench::underCoverLaneAtCap(), 0);
        return;
    case UnderCoverLong:
        gel.setSample(bench::underCoverLaneLong(), 0);
        return;
    case UnderCoverLoupeAtCap:
        gel.setSample(bench::underCoverLoupeAtCap(), 0);
        return;
    case UnderCoverLoupeLong:
        gel.setSample(bench::underCoverLoupeLong(), 0);
        return;
    case Ladders20:
        for (int lane = 0; lane < 20; ++lane)
            gel.setSample(ladder(), lane);
        return;
    case Degraded20:
        for (int lane = 0; lane < 20; ++lane)
            gel.setSample(degraded(140), lane);
        return;
    case DegradedOne:
        gel.setSample(degraded(20000), 0);
        return;
    case EditorsFull:
        fillFullGel(gel, true);
        return;
    case BandBenchmark:
        fillFullGel(gel, false);
        return;
    case DegradedUnder1:
    case DegradedUnder2:
        for (int lane = 0; lane < 20; ++lane)
            gel.setSample(degraded(shape == DegradedUnder1 ? 57 : 78), lane);
        return;
    }
}

int lanesOf(Shape shape) {
    switch (shape) {
    case Ladder:
    case LongSevenMers:
    case LongSevenMersRound:
    case UnderCoverAtCap:
    case UnderCoverLong:
    case UnderCoverLoupeAtCap:
    case UnderCoverLoupeLong:
        return 7;
    case OneLane:
    case DegradedOne:
        return 1;
    case Lanes100:
        return 100;
    default:
        return 20;
    }
}

// A fresh gel view of the shape in the app's collection. With the realistic renderer the gel's
// image is rendered once while the gel is empty and the bands arrive without a refresh, so the
// frames below show an idle frame's work (the finished image drawn, the gel's bands at hand)
// without first waiting for a render of the crowded gel, whose cost is measured elsewhere.
// `quadsAlways` lifts the plain drawing's limits: every change frame blends the quads.
void makeGel(Shape shape, bool realistic, float scale = 1.f, bool quadsAlways = false) {
    harness().setContentScale(scale);
    FrameApp& a = app();
    if (a.mView)
        a.mViews.removeView(a.mView);
    a.mView.reset();
    a.mGel = std::make_shared<Gel>();
    a.mGel->setLayout(390, 520, lanesOf(shape), 20);
    a.mView = std::make_shared<GelView>();
    if (realistic)
        a.mView->setRenderFiles(&a.mWatch, kAssets);
    a.mView->setup(a.mGel);
    a.mViews.addView(a.mView);
    a.mView->setFrame(Rectf(208, 124, 598, 644));
    a.mView->enableGelRender(realistic);
    if (quadsAlways)
        a.mView->mPlainBandCache->setLimits(
            {std::numeric_limits<size_t>::max(), std::numeric_limits<double>::infinity()});
    if (realistic) {
        harness().runFrames(1);
        fillGel(*a.mGel, shape);
    } else {
        fillGel(*a.mGel, shape);
        a.mView->gelDidChange();
    }
}

void frame() {
    harness().runner().frame();
    glFinish();
}

// Frames while nothing changes: after two untimed frames (the first draws what changed).
void BM_IdleFrame(benchmark::State& state) {
    const auto shape = Shape(state.range(0));
    makeGel(shape, state.range(1) != 0);
    frame();
    frame();
    for (auto _ : state)
        frame();
    state.counters["bands"] = double(app().mGel->mBands.size());
}

// With the plain drawing, the frame after an edit of the gel (the time, as a timeline step sets
// it): the bands recomputed, then drawn into the kept image once. Near the end of the run, where
// the bands reach furthest and smear longest.
void timeChangeFrames(benchmark::State& state, Shape shape, int scale, bool quadsAlways) {
    harness().setContentScale(float(scale));
    makeGel(shape, false, float(scale), quadsAlways);
    FrameApp& a = app();
    frame();
    bool early = false;
    for (auto _ : state) {
        early = !early;
        a.mGel->setTime(early ? 0.9f : 1.f);
        a.mView->gelDidChange();
        frame();
    }
    state.counters["bands"] = double(a.mGel->mBands.size());
    state.counters["composited"] = double(a.mView->mPlainBandCache->imagesComposited());
    state.counters["Mpixels"] = plainBandPixels(a.mGel->mBands, float(scale)) * 1e-6;
    harness().setContentScale(1.f);
}

void BM_ChangeFrame(benchmark::State& state) {
    timeChangeFrames(state, Shape(state.range(0)), 1, false);
}

// The same at content scale 1 or 2.
void BM_PlainChangeFrame(benchmark::State& state) {
    timeChangeFrames(state, Shape(state.range(0)), int(state.range(1)), false);
}

// The same with the limits lifted: what blending every quad costs (the limits are set by it).
void BM_QuadsChangeFrame(benchmark::State& state) {
    timeChangeFrames(state, Shape(state.range(0)), int(state.range(1)), true);
}

// With the plain drawing, the timeline dragged through the run: 20 steps from 0.05 to 1, each
// setting the time and drawing its frame; "slowest_ms" is the slowest step.
void BM_TimelineStep(benchmark::State& state) {
    harness().setContentScale(float(state.range(1)));
    makeGel(Shape(state.range(0)), false, float(state.range(1)));
    FrameApp& a = app();
    frame();
    int step = 0;
    double slowest = 0.0;
    for (auto _ : state) {
        step = step % 20 + 1;
        const auto start = std::chrono::steady_clock::now();
        a.mGel->setTime(0.05f * float(step));
        a.mView->gelDidChange();
        frame();
        slowest = std::max(
            slowest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["bands"] = double(a.mGel->mBands.size());
    state.counters["composited"] = double(a.mView->mPlainBandCache->imagesComposited());
    state.counters["slowest_ms"] = slowest;
    harness().setContentScale(1.f);
}

// Frames with lane 0's sample view open and its first fragment selected: the gel view's share
// (focus frames) and the lane view's molecules.
void timeLaneViewFrames(benchmark::State& state, float scale, bool filled) {
    const auto shape = Shape(state.range(0));
    makeGel(shape, false, scale);
    FrameApp& a = app();
    *a.mView->mSelection = SampleFragRef(a.mGel->mSamples[0], 0);
    frame();
    // A view spawns one molecule per fragment a tick: its full population, without the frames.
    for (int i = 0; filled && a.mView->mSampleView && i < 300; ++i)
        a.mView->mSampleView->tick(0.1f);
    frame();
    // The most any timed frame counted (see coverInViewAreas).
    double cover = 0.0;
    for (auto _ : state) {
        frame();
        if (a.mView->mSampleView)
            cover = std::max(cover, bench::coverInViewAreas(a.mView->mSampleView->mMolecularSim));
    }
    state.counters["bands"] = double(a.mGel->mBands.size());
    state.counters["cover"] = cover;
}

void BM_LaneViewFrame(benchmark::State& state) {
    timeLaneViewFrames(state, 1.f, false);
}

// The same with the lane view's population full, args: shape, content scale.
void BM_LongSevenMersLaneViewFrame(benchmark::State& state) {
    timeLaneViewFrames(state, float(state.range(1)), true);
}

// Moves the pointer back and forth by a point below `p` with the hover loupe on, a frame after
// each move: the band under the pointer found, the hover loupe re-sampled there, the frame drawn.
void moveHoverLoupe(benchmark::State& state, glm::ivec2 p) {
    FrameApp& a = app();
    a.mView->enableLoupeOnHover(true);
    const glm::ivec2 points[2] = {p, p + glm::ivec2(0, 1)};
    int at = 0;
    harness().mouseMove(points[at]);
    frame();
    for (auto _ : state) {
        at = 1 - at;
        harness().mouseMove(points[at]);
        frame();
    }
    a.mView->enableLoupeOnHover(false);
    frame();
    state.counters["bands"] = double(a.mGel->mBands.size());
}

// One move of the pointer over lane 0 with the hover loupe on, and the frame after it.
void BM_HoverLoupeMove(benchmark::State& state) {
    makeGel(Shape(state.range(0)), false);
    moveHoverLoupe(state, {int(208.f + 0.5f * app().mGel->mLaneWidth), 124 + 300});
}

// One move of the hover loupe by a point over lane 0's first band and the frame after it, args:
// shape, content scale.
void BM_LongSevenMersHoverLoupeMove(benchmark::State& state) {
    makeGel(Shape(state.range(0)), false, float(state.range(1)));
    const glm::vec2 c = app().mGel->mBands.front().mRect.getCenter() + glm::vec2(208, 124);
    moveHoverLoupe(state, {int(c.x), int(c.y)});
}

// Frames with loupes pinned over lane 0's first band (the ring drawn, the callout, the frozen
// molecules), each at its own point along the band, with nothing changing.
void BM_PinnedLoupesFrame(benchmark::State& state) {
    const auto shape = Shape(state.range(0));
    makeGel(shape, false, float(state.range(2)));
    FrameApp& a = app();
    const Rectf band = a.mGel->mBands.front().mRect;
    const int count = int(state.range(1));
    for (int i = 0; i < count; ++i)
        a.mView->addLoupe({band.x1 + band.getWidth() * (0.5f + float(i)) / float(count), band.getCenter().y});
    frame();
    frame();
    for (auto _ : state)
        frame();
    // The most a loupe's molecules cover (frozen, they keep it).
    double cover = 0.0;
    for (const auto& weak : a.mView->mLoupes)
        if (auto loupe = weak.lock())
            cover = std::max(cover, bench::coverInViewAreas(loupe->mMolecularSim));
    a.mView->closeLoupes();
    frame();
    state.counters["bands"] = double(a.mGel->mBands.size());
    state.counters["cover"] = cover;
}

// The ladder's start-up gel beside long 7-mers in lane 0, and beside the `under` shapes, at
// content scales 1 and 2; `middle` adds an argument between the two (its last value alone for the
// `under` shapes).
void longSevenMerShapes(benchmark::internal::Benchmark* b, std::vector<int64_t> middle,
                        const std::vector<int64_t>& under = {}) {
    const std::vector<int64_t> shapes = {Ladder, LongSevenMers, LongSevenMersRound};
    if (middle.empty()) {
        b->ArgsProduct({shapes, {1, 2}});
        if (!under.empty())
            b->ArgsProduct({under, {1, 2}});
    } else {
        const int64_t last = middle.back();
        b->ArgsProduct({shapes, std::move(middle), {1, 2}});
        if (!under.empty())
            b->ArgsProduct({under, {last}, {1, 2}});
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The realistic image at a content scale: the 20-lane ladder gel (0) beside lanes of smeared bands
// below the band counts: five lanes of 2,000 bands (1; 400 fragments of five multimers each) and
// twenty lanes of 500 (2), degraded {degrade} tenths. Each lane holds a sample of its own, as a
// gel file gives it.
std::shared_ptr<Gel> realisticGel(int shape, float degrade) {
    const int lanes = shape == 1 ? 5 : 20;
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, lanes, 20);
    std::shared_ptr<Sample> sample =
        shape == 0 ? ladder() : testing::crowdedSample(shape == 1 ? 400 : 100, 5);
    for (Sample::Fragment& f : sample->mFragments)
        f.mDegrade = shape == 0 ? f.mDegrade : degrade;
    for (int lane = 0; lane < lanes; ++lane)
        gel->setSample(std::make_shared<Sample>(*sample), lane);
    return gel;
}

// A fresh gel view with the realistic renderer at the scale, showing gel after one frame.
// combine off: every band alone (the crowding threshold out of reach).
void showRealistic(const std::shared_ptr<Gel>& gel, float scale, bool combine) {
    FrameApp& a = app();
    if (a.mView)
        a.mViews.removeView(a.mView);
    harness().setContentScale(scale);
    a.mGel = gel;
    a.mView = std::make_shared<GelView>();
    a.mView->setRenderFiles(&a.mWatch, kAssets);
    a.mView->setup(a.mGel);
    a.mViews.addView(a.mView);
    a.mView->setFrame(Rectf(208, 124, 598, 644));
    a.mView->enableGelRender(true);
    a.mView->mGelRender->mCombineCrowdedBands = combine;
    frame();
}

// Labels the case, then leaves the scale at 1 and the view without the lane view or loupes a
// gesture opened, for the benchmarks that follow.
void endRealistic(benchmark::State& state) {
    const int shape = int(state.range(0));
    state.SetLabel(shape == 0   ? "20 ladder lanes"
                   : shape == 1 ? "5 lanes of 2,000 smeared"
                                : "20 lanes of 500 smeared");
    state.counters["bands"] = double(app().mGel->mBands.size());
    app().mView->setGel(nullptr);
    harness().setContentScale(1);
}

// The first frame after a gel file opens: the gel handed to the gel view (its renderer set up
// again for it), then the frame that renders and shows it. Two gels alike take turns.
void BM_RealisticOpenFrame(benchmark::State& state) {
    const int shape = int(state.range(0));
    const float degrade = float(state.range(1)) / 10;
    const std::shared_ptr<Gel> gels[2] = {realisticGel(shape, degrade), realisticGel(shape, degrade)};
    for (const std::shared_ptr<Gel>& gel : gels)
        gel->setTime(float(state.range(3)) / 10);
    showRealistic(gels[0], float(state.range(2)), state.range(4) != 0);
    int k = 0;
    for (auto _ : state) {
        k = 1 - k;
        app().mGel = gels[k];
        app().mView->setGel(gels[k]);
        frame();
    }
    endRealistic(state);
}

// A timeline step and its frame: the gel's time set (as the timeline slider does), the bands
// recomputed and the image rendered.
void BM_RealisticStepFrame(benchmark::State& state) {
    const float time = float(state.range(3)) / 10;
    const float beside = time < 0.03f ? time + 0.03f : time - 0.03f;
    std::shared_ptr<Gel> gel = realisticGel(int(state.range(0)), float(state.range(1)) / 10);
    gel->setTime(time);
    showRealistic(gel, float(state.range(2)), state.range(4) != 0);
    FrameApp& a = app();
    bool early = false;
    for (auto _ : state) {
        early = !early;
        a.mGel->setTime(early ? beside : time);
        a.mView->gelDidChange();
        frame();
    }
    endRealistic(state);
}

// One pointer move of a band drag and its frame: the band on top at the slowest band of lane 0's
// first fragment (the 3 kbp band of the ladder) pressed, then moved up and down by 20 points, its
// size solved from the pointer's height each time, the bands recomputed and the image rendered.
void BM_RealisticBandDragMove(benchmark::State& state) {
    const int shape = int(state.range(0));
    std::shared_ptr<Gel> gel = realisticGel(shape, float(state.range(1)) / 10);
    gel->setTime(float(state.range(3)) / 10);
    showRealistic(gel, float(state.range(2)), state.range(4) != 0);
    FrameApp& a = app();
    const std::vector<Sample::Fragment>& fragments = a.mGel->mSamples[0]->mFragments;
    int frag = 0;
    while (shape == 0 && size_t(frag) < fragments.size() && fragments[size_t(frag)].mBases != 3000)
        ++frag;
    const Band* band = a.mGel->getSlowestBandInFragment(0, frag);
    if (!band) {
        state.SkipWithError("no band to drag");
        endRealistic(state);
        return;
    }
    const glm::ivec2 p[2] = {glm::ivec2(band->mRect.getCenter() + glm::vec2(208, 124)),
                             glm::ivec2(band->mRect.getCenter() + glm::vec2(208, 104))};
    harness().mouseMove(p[0]);
    harness().mouseDown(p[0]);
    // The band on top under the pointer: another fragment's, where bands lie over each other.
    const Band taken = a.mView->mDragBand;
    auto bases = [&] {
        return a.mGel->mSamples[size_t(taken.mLane)]->mFragments[size_t(taken.mFragment)].mBases;
    };
    harness().mouseMove(p[1]);
    const int atOne = bases();
    harness().mouseMove(p[0]);
    frame();
    if (a.mView->mDragMode != GelView::DragMode::Band || bases() == atOne) {
        state.SkipWithError("the drag changes nothing");
    } else {
        int at = 0;
        for (auto _ : state) {
            at = 1 - at;
            harness().mouseMove(p[at]);
            frame();
        }
    }
    harness().mouseUp(p[0]);
    frame();
    endRealistic(state);
}

// The smeared lanes' shapes (smearedShapeArgs).
void realisticShapes(benchmark::internal::Benchmark* b) {
    bench::smearedShapeArgs(b);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
}

void shapes(benchmark::internal::Benchmark* b, bool both) {
    b->ArgNames({"shape", "realistic"});
    for (int shape : {Ladder, Lanes20, OneLane, Lanes100})
        for (int realistic : both ? std::vector<int>{0, 1} : std::vector<int>{0})
            b->Args({shape, realistic});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_IdleFrame)->Apply([](benchmark::internal::Benchmark* b) { shapes(b, true); });
BENCHMARK(BM_ChangeFrame)->Apply([](benchmark::internal::Benchmark* b) { shapes(b, false); });

// The plain drawing's change frames and timeline steps of the 20-ladder gel beside the gels whose
// quads cover the most pixels, and the full gels that keep their quads, at content scales 1 and 2.
void plainShapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "scale"});
    for (int scale : {1, 2})
        for (int shape :
             {Ladders20, Degraded20, DegradedOne, DegradedUnder1, DegradedUnder2, BandBenchmark, EditorsFull})
            b->Args({shape, scale});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_PlainChangeFrame)->Apply(plainShapes);
BENCHMARK(BM_TimelineStep)->Apply(plainShapes)->Iterations(20);
BENCHMARK(BM_QuadsChangeFrame)->Apply([](benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "scale"});
    for (int scale : {1, 2})
        for (int shape : {Ladders20, Degraded20, DegradedUnder1, DegradedUnder2, BandBenchmark})
            b->Args({shape, scale});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
});
BENCHMARK(BM_LaneViewFrame)->Apply([](benchmark::internal::Benchmark* b) { shapes(b, false); });
BENCHMARK(BM_HoverLoupeMove)->Apply([](benchmark::internal::Benchmark* b) { shapes(b, false); });
// Beside long 7-mers: the ladder's idle frame (no loupe) is the pinned loupes' baseline.
BENCHMARK(BM_LongSevenMersLaneViewFrame)
    ->ArgNames({"shape", "scale"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        longSevenMerShapes(b, {}, {UnderCoverAtCap, UnderCoverLong});
    });
BENCHMARK(BM_LongSevenMersHoverLoupeMove)
    ->ArgNames({"shape", "scale"})
    ->Apply([](benchmark::internal::Benchmark* b) { longSevenMerShapes(b, {}); });
BENCHMARK(BM_PinnedLoupesFrame)
    ->ArgNames({"shape", "loupes", "scale"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        longSevenMerShapes(b, {0, 1, 10}, {UnderCoverLoupeAtCap, UnderCoverLoupeLong});
    });
// Compare each shape with shape 0 at the same scale.
BENCHMARK(BM_RealisticOpenFrame)->Apply(realisticShapes);
BENCHMARK(BM_RealisticStepFrame)->Apply(realisticShapes);
BENCHMARK(BM_RealisticBandDragMove)->Apply(realisticShapes);

} // namespace

BENCHMARK_MAIN();
