// A gel save file: parsed, read, laid out with all its bands computed, changed as the settings
// panel changes it, saved again.
#include "FuzzSupport.h"

#include "model/Gel.h"
#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        JsonTree tree = JsonTree::parse(fuzz::text(data, size));
        if (!tree.hasChild("Gel"))
            return 0;
        Gel gel(tree.getChild("Gel"));
        gel.setLayout(fuzz::kGelWidth, fuzz::kGelHeight, gel.mNumLanes, fuzz::kGelYMargin);
        gel.setVoltage(-gel.mVoltage);
        gel.setTime(0.5f);
        for (int lane = 0; lane < gel.mNumLanes; ++lane)
            for (int frag = 0; frag < 4; ++frag)
                (void)gel.getSlowestBandInFragment(lane, frag);
        (void)gel.toJson().serialize();
    } catch (const Exception&) {
    }
    return 0;
}
