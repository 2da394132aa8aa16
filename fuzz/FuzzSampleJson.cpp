// A sample save file: parsed, read, put in a lane of a gel (its bands computed), saved again.
#include "FuzzSupport.h"

#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"

#include <memory>

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        JsonTree tree = JsonTree::parse(fuzz::text(data, size));
        if (!tree.hasChild("Sample"))
            return 0;
        fuzz::useSample(std::make_shared<Sample>(tree.getChild("Sample")));
    } catch (const Exception&) {
        // Refused with a message, as the program does.
    }
    return 0;
}
