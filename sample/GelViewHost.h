#pragma once

#include "model/Budget.h"

#include <memory>

namespace velmor {

class Sample;
class SampleView;

// What the sample views and the side panels call on the gel view that shows them. The gel view
// implements it; `sample/` cannot include `gel/`, and holders keep it by weak pointer so a panel
// or sample view never keeps the gel view alive.
class GelViewHost {
public:
    virtual ~GelViewHost() = default;

    // One sample's fragments, buffer or dyes were edited: its lane's bands are recomputed, then
    // the views refresh.
    virtual void sampleDidChange(std::shared_ptr<Sample> sample) = 0;
    // The gel's bands were already recomputed by a Gel setter: the views refresh.
    virtual void gelDidChange() = 0;
    // Selects a lane (-1: none).
    virtual void selectMicrotube(int lane) = 0;
    // Whether an edit that adds growth to sample keeps the gel inside its budgets; prints the
    // refusal line when not. A sample in no lane (a loupe's) is not the gel's to count.
    virtual bool admitsGrowth(const Sample& /*sample*/, const Budget::Tally& /*growth*/) { return true; }
    // A pinned loupe's point moved: its sample is built again from the gel at that point.
    virtual void updateGelDetailViewContent(std::shared_ptr<SampleView> view) = 0;
};

} // namespace velmor
