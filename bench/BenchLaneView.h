// A lane's sample view as the window shows it beside the start-up gel, for the benchmarks that
// tick and draw one, and what a view's molecules cover.
#pragma once

#include "sample/SampleView.h"
#include "ui/ViewCollection.h"

#include <memory>

namespace velmor::bench {

// The view added to `views` at its place with the sample, ticked past the start, when every
// fragment has its full population.
inline std::shared_ptr<SampleView> addLaneView(ViewCollection& views, std::shared_ptr<Sample> sample) {
    auto view = std::make_shared<SampleView>();
    view->setup();
    view->mShowCallout = false; // as the gel view opens a lane view
    views.addView(view);
    view->setBounds(Rectf(0, 0, 362, 520));
    view->setFrame(Rectf(628, 124, 990, 644));
    view->setSample(std::move(sample), nullptr);
    for (int i = 0; i < 300; ++i)
        view->tick(0.1f);
    return view;
}

// What the view's molecules cover, in view areas, as the frame counts it against
// MolecularSim::kCoverThreshold: every member of every molecule, live or dying.
inline double coverInViewAreas(const MolecularSim& sim) {
    double cover = 0.0;
    for (const MolecularSim::Part& p : sim.mParts)
        cover += p.getCover();
    return cover / (double(sim.mBounds.getWidth()) * double(sim.mBounds.getHeight()));
}

} // namespace velmor::bench
