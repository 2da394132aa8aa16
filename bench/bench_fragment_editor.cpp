// One drag step of the fragment editor's size slider, end to end: the setter, the lane's bands
// recomputed, the pinned loupes re-sampled. The start-up gel (390 x 520, 7 lanes) with the ladder
// in lane 0, its lane view's editor on the 3 kbp band, two pinned loupes on ladder bands, the
// realistic renderer off, everything drawn to the recording backend (no display needed).
#include "BenchGelScene.h"
#include "sample/FragmentView.h"
#include "sample/SampleView.h"
#include "ui/SliderView.h"

#include <glm/common.hpp>

using namespace velmor;
using namespace velmor::bench;

namespace {

glm::ivec2 windowPoint(const View& v, glm::vec2 p) {
    return glm::ivec2(glm::round(transformPoint(v.getChildToRootMatrix(), p)));
}

void BM_SizeSliderDragStep(benchmark::State& state) {
    GelScene scene;
    GelView& gelView = *scene.mGelView;
    auto sample = ladder();
    gelView.setSample(0, sample);
    const int frag = ladderFragment(*sample, 3000);
    gelView.selectMicrotube(0);
    gelView.mSampleView->selectFragment(frag);
    for (int f : {2, 9}) {
        for (const Band& b : scene.mGel->mBands)
            if (b.mLane == 0 && b.mFragment == f) {
                gelView.addLoupe(b.mRect.getCenter());
                break;
            }
    }
    if (gelView.mLoupes.size() != 2 || !gelView.mSampleView->mFragEditor) {
        state.SkipWithError("set-up failed");
        return;
    }

    const SliderView& size = *gelView.mSampleView->mFragEditor->mSliders[0];
    const Slider& s = size.mSlider;
    auto barPoint = [&](float t) {
        return windowPoint(size, {std::round(s.mEndpoint[0].x + t * (s.mEndpoint[1].x - s.mEndpoint[0].x)),
                                  s.mEndpoint[0].y});
    };
    timeDragSteps(state, scene, barPoint(0.2f), barPoint(0.25f),
                  [&] { return sample->mFragments[size_t(frag)].mBases; });
}

} // namespace

BENCHMARK(BM_SizeSliderDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
