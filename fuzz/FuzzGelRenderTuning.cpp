// "gel-render.json" through its loader.
#include "FuzzSupport.h"

#include "gel/GelRenderTuning.h"
#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"

using namespace velmor;

// Parses the fuzz input as JSON and applies it to a fresh GelRenderTuning, catching any Exception
// from parsing or applying, then returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GelRenderTuning tuning;
    try {
        tuning.apply(JsonTree::parse(fuzz::text(data, size)));
    } catch (const Exception&) {
    }
    return 0;
}
