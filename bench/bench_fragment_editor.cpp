// One drag step of the fragment editor's size slider, end to end: the setter, the lane's bands
// recomputed, the pinned loupes re-sampled. The start-up gel (390 x 520, 7 lanes) with the ladder
// in lane 0, its lane view's editor on the 3 kbp band, two pinned loupes on ladder bands, the
// realistic renderer off, everything drawn to the recording backend (no display needed).
#include "gel/GelView.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "sample/FragmentView.h"
#include "sample/SampleView.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <benchmark/benchmark.h>
#include <glm/common.hpp>

#include <cstdlib>
#include <filesystem>

using namespace velmor;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(VELMOR_SOURCE_DIR) / "assets";

glm::ivec2 windowPoint(const View& v, glm::vec2 p) {
    return glm::ivec2(glm::round(transformPoint(v.getChildToRootMatrix(), p)));
}

void BM_SizeSliderDragStep(benchmark::State& state) {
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

    auto ladder = std::make_shared<Sample>(XmlTree::load(kAssets / "palette" / "1kbladder.xml"));
    gelView->setSample(0, ladder);
    int frag = -1;
    for (size_t i = 0; i < ladder->mFragments.size(); ++i)
        if (ladder->mFragments[i].mBases == 3000)
            frag = int(i);
    gelView->selectMicrotube(0);
    gelView->mSampleView->selectFragment(frag);
    for (int f : {2, 9}) {
        for (const Band& b : gel->mBands)
            if (b.mLane == 0 && b.mFragment == f) {
                gelView->addLoupe(b.mRect.getCenter());
                break;
            }
    }
    if (gelView->mLoupes.size() != 2 || !gelView->mSampleView->mFragEditor) {
        state.SkipWithError("set-up failed");
        return;
    }

    const SliderView& size = *gelView->mSampleView->mFragEditor->mSliders[0];
    const Slider& s = size.mSlider;
    auto barPoint = [&](float t) {
        return windowPoint(size, {std::round(s.mEndpoint[0].x + t * (s.mEndpoint[1].x - s.mEndpoint[0].x)),
                                  s.mEndpoint[0].y});
    };
    const glm::ivec2 a = barPoint(0.2f), b = barPoint(0.25f);
    views.mouseMove(MouseEvent(a, 0, 0));
    views.mouseDown(MouseEvent(a, kLeftDown, kLeftDown));
    // Both points must be different sizes, or the step would measure nothing.
    views.mouseDrag(MouseEvent(b, 0, kLeftDown));
    const int atB = ladder->mFragments[size_t(frag)].mBases;
    views.mouseDrag(MouseEvent(a, 0, kLeftDown));
    if (ladder->mFragments[size_t(frag)].mBases == atB) {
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

BENCHMARK(BM_SizeSliderDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
