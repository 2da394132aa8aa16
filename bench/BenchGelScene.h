// The scene the interactive benchmarks share: the start-up gel (390 x 520, 7 lanes) in its view at
// its start-up place, drawn to the recording backend (no display needed), with the built-in 1 kb
// ladder at hand, and a drag that alternates between two window points.
#pragma once

#include "BenchSamples.h"
#include "gel/GelView.h"
#include "model/Gel.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "ui/ViewCollection.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace velmor::bench {

// The ladder's fragment of a size; -1 when it has none.
inline int ladderFragment(const Sample& sample, int bases) {
    for (size_t i = 0; i < sample.mFragments.size(); ++i)
        if (sample.mFragments[i].mBases == bases)
            return int(i);
    return -1;
}

// Asset folders set and the recording backend installed for the scene's life.
struct RecordingScene {
    gl::RecordingBackend mRecorder;
    gl::ScopedBackend mBackend{mRecorder};
    ViewCollection mViews;

    RecordingScene() { setAssetDirectories({kAssets}); }
    ~RecordingScene() { resetAssetDirectories(); }
};

// The start-up gel and its view, the realistic renderer off.
struct GelScene : RecordingScene {
    std::shared_ptr<Gel> mGel = std::make_shared<Gel>();
    std::shared_ptr<GelView> mGelView = std::make_shared<GelView>();

    GelScene() {
        mGel->setLayout(390, 520, 7, 20);
        mGelView->setup(mGel);
        mViews.addView(mGelView);
        mGelView->setFrame(Rectf(208, 124, 598, 644));
        mGelView->enableGelRender(false);
    }
    ~GelScene() { mViews.removeView(mGelView); }
};

// Presses at a, checks that a drag to b and back changes what changed() reads (or the step would
// measure nothing), then times drag steps alternating between b and a, and releases.
inline void timeDragSteps(benchmark::State& state, GelScene& scene, glm::ivec2 a, glm::ivec2 b,
                          const std::function<int()>& changed) {
    ViewCollection& views = scene.mViews;
    views.mouseMove(MouseEvent(a, 0, 0));
    views.mouseDown(MouseEvent(a, kLeftDown, kLeftDown));
    views.mouseDrag(MouseEvent(b, 0, kLeftDown));
    const int atB = changed();
    views.mouseDrag(MouseEvent(a, 0, kLeftDown));
    if (changed() == atB) {
        state.SkipWithError("the drag changes nothing");
        views.mouseUp(MouseEvent(a, kLeftDown, 0));
        return;
    }
    bool atA = true;
    for (auto _ : state) {
        atA = !atA;
        views.mouseDrag(MouseEvent(atA ? a : b, 0, kLeftDown));
        scene.mRecorder.reset();
    }
    views.mouseUp(MouseEvent(a, kLeftDown, 0));
    state.counters["bands"] = double(scene.mGel->mBands.size());
}

} // namespace velmor::bench
