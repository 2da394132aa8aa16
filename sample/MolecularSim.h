#pragma once

#include "sample/MolecularSimTuning.h"

namespace velmor {

// The molecule animation of a sample view.
class MolecularSim {
public:
    // Its constants; loaded from "molecular-sim.json", read directly by the animation.
    static MolecularSimTuning gTuning;
};

} // namespace velmor
