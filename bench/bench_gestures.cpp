// One drag step of a band on the gel, end to end: the size solved from the pointer's height, every
// lane's bands recomputed, the pinned loupes re-sampled. The start-up gel (390 x 520, 7 lanes)
// with the ladder in lane 0, the 3 kbp band dragged within its lane, two pinned loupes on ladder
// bands, the realistic renderer off, everything drawn to the recording backend (no display).
#include "BenchGelScene.h"

using namespace velmor;
using namespace velmor::bench;

namespace {

void BM_BandDragStep(benchmark::State& state) {
    GelScene scene;
    GelView& gelView = *scene.mGelView;
    auto sample = ladder();
    gelView.setSample(0, sample);
    const int frag = ladderFragment(*sample, 3000);
    for (int f : {2, 9})
        if (const Band* b = scene.mGel->getSlowestBandInFragment(0, f))
            gelView.addLoupe(b->mRect.getCenter());
    const Band* grabbed = scene.mGel->getSlowestBandInFragment(0, frag);
    if (gelView.mLoupes.size() != 2 || !grabbed) {
        state.SkipWithError("set-up failed");
        return;
    }
    const glm::ivec2 a(grabbed->mRect.getCenter() + glm::vec2(208, 124));
    // Both heights must give different sizes, and the press must take the band.
    timeDragSteps(state, scene, a, a + glm::ivec2(0, -20), [&] {
        return gelView.mDragMode == GelView::DragMode::Band ? sample->mFragments[size_t(frag)].mBases : -1;
    });
}

} // namespace

BENCHMARK(BM_BandDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
