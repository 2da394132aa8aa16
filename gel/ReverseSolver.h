#pragma once

#include "model/Gel.h"
#include "model/GelSim.h"
#include "model/Sample.h"
#include "platform/core/Rect.h"

#include <cstddef>
#include <map>

namespace velmor {

// Base pairs at which the multimer-mer band of fragment frag has its top edge at y (gel
// space, truncated), found by searching with the forward simulation itself so the answer
// always agrees with what is drawn. `sample` is a copy: the search overwrites the fragment's
// mBases in it. The search runs at most max(maxIterations, 0) + 1 simulations; the result is
// exact when a band top lands on y, else within a few base pairs, and clamped to
// [1, kTuning.mBaseCountHigh]. A cache, when given, maps every band top visited to its base
// pairs and answers a y it already holds without simulating. bandsMade, when given, is increased
// by the bands the simulations made (every multimer of the fragment at each evaluation).
int solveBasePairForY(int y, Sample sample, int frag, Rectf well, int lane, int multimer, GelSim::Context ctx,
                      std::map<int, int>* cache, int maxIterations, size_t* bandsMade = nullptr);

// The same over a lane of a gel: the bands start from the lane's well.
int solveBasePairForY(const Gel& gel, int y, Sample sample, int frag, int lane, int multimer,
                      GelSim::Context ctx, std::map<int, int>* cache, int maxIterations,
                      size_t* bandsMade = nullptr);

} // namespace velmor
