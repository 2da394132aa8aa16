// "gel-sim.json" through its loader; then, as the application does after each load, a gel read
// from a file and its bands are computed with the new numbers.
#include "FuzzSupport.h"

#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"

#include <memory>

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const GelSim::Tuning saved = GelSim::gTuning;
    try {
        GelSim::gTuning.load(JsonTree::parse(fuzz::text(data, size)));
    } catch (const Exception&) {
        // The values read before the failure stay, as in the program.
    }
    try {
        Gel gel(
            JsonTree::parse(R"({"Samples": [{"Fragments": [{"Bases": 500, "Mass": 50, "Aggregate": [1, 2]},
                                   {"Dye": "Orange G", "Mass": 2}]}, null, null], "Voltage": 70, "Time": 0.6})"));
        gel.setLayout(fuzz::kGelWidth, fuzz::kGelHeight, gel.mNumLanes, fuzz::kGelYMargin);
        gel.setWellDamage(0.7f);
    } catch (const Exception&) {
    }
    GelSim::gTuning = saved;
    return 0;
}
