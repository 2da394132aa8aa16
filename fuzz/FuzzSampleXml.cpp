// The older XML sample form, as a dropped ".xml" file is read, then put in a lane of a gel.
#include "FuzzSupport.h"

#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"
#include "platform/core/XmlTree.h"

#include <memory>

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        XmlTree doc = XmlTree::parse(fuzz::text(data, size));
        if (!doc.hasChild(Sample::kRootXMLNodeName))
            return 0;
        fuzz::useSample(std::make_shared<Sample>(doc));
    } catch (const Exception&) {
    }
    return 0;
}
