/*
 * Defines the single tuning object the model reads, and its read-only alias.
 */
#include "model/GelSimTuning.h"

namespace velmor::GelSim {

constinit Tuning gTuning;
constinit const Tuning& kTuning = gTuning;

} // namespace velmor::GelSim
