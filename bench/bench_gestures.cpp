// One drag step of a band on the gel, end to end: the size solved from the pointer's height, every
// lane's bands recomputed, the pinned loupes re-sampled. The start-up gel (390 x 520, 7 lanes)
// with the ladder in lane 0, the 3 kbp band dragged within its lane, two pinned loupes on ladder
// bands, the realistic renderer off, everything drawn to the recording backend (no display).
#include "gel/GelView.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "ui/ViewCollection.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem/path.hpp>

using namespace velmor;

namespace {

const boost::filesystem::path kAssets = boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets";

void BM_BandDragStep(benchmark::State& state) {
    setAssetDirectories({kAssets.string()});
    gl::RecordingBackend recorder;
    gl::ScopedBackend backend(recorder);
    ViewCollection views;
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 7, 20);
    auto gelView = std::make_shared<GelView>();
    gelView->setup(gel);
    views.addView(gelView);
    gelView->setFrame(Rectf(208, 124, 598, 644));
    gelView->enableGelRender(false);

    auto ladder = std::make_shared<Sample>(XmlTree::load(kAssets / "palette" / "1kbladder.xml"));
    gelView->setSample(0, ladder);
    int frag = -1;
    for (size_t i = 0; i < ladder->mFragments.size(); ++i)
        if (ladder->mFragments[i].mBases == 3000)
            frag = int(i);
    for (int f : {2, 9})
        if (const Band* b = gel->getSlowestBandInFragment(0, f))
            gelView->addLoupe(b->mRect.getCenter());
    const Band* grabbed = gel->getSlowestBandInFragment(0, frag);
    if (gelView->mLoupes.size() != 2 || !grabbed) {
        state.SkipWithError("set-up failed");
        return;
    }

    const glm::ivec2 a(grabbed->mRect.getCenter() + glm::vec2(208, 124));
    const glm::ivec2 b = a + glm::ivec2(0, -20);
    views.mouseMove(MouseEvent(a, 0, 0));
    views.mouseDown(MouseEvent(a, kLeftDown, kLeftDown));
    views.mouseDrag(MouseEvent(b, 0, kLeftDown));
    const int atB = ladder->mFragments[size_t(frag)].mBases;
    views.mouseDrag(MouseEvent(a, 0, kLeftDown));
    // Both heights must give different sizes, or the step would measure nothing.
    if (gelView->mDragMode != GelView::DragMode::Band || ladder->mFragments[size_t(frag)].mBases == atB) {
        state.SkipWithError("the drag does not change the size");
        return;
    }
    bool atA = true;
    for (auto _ : state) {
        atA = !atA;
        views.mouseDrag(MouseEvent(atA ? a : b, 0, kLeftDown));
        recorder.reset();
    }
    views.mouseUp(MouseEvent(a, kLeftDown, 0));
    state.counters["bands"] = double(gel->mBands.size());
    resetAssetDirectories();
}

} // namespace

BENCHMARK(BM_BandDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
