// "molecular-sim.json" through its loader.
#include "FuzzSupport.h"

#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"
#include "sample/MolecularSimTuning.h"

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MolecularSimTuning tuning;
    try {
        // Parse or load failures that throw an Exception are caught below, so the fuzzer stops
        // only on crashes or sanitizer reports.
        tuning.load(JsonTree::parse(fuzz::text(data, size)));
    } catch (const Exception&) {
    }
    return 0;
}
