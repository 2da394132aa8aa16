#include "gel/GelRenderTuning.h"

#include "platform/core/JsonTree.h"

namespace velmor {

namespace {

// Keys match in any letter case; '.' steps into nested objects.
void readKey(const JsonTree& tree, const char* key, float& field) {
    if (tree.hasChild(key, false, '.'))
        field = tree.getChild(key, false, '.').getValue<float>();
}

} // namespace

void GelRenderTuning::apply(const JsonTree& tree) {
    readKey(tree, "Overcook.Scale.x", mOvercookScaleX);
    readKey(tree, "Overcook.Scale.y", mOvercookScaleY);
    readKey(tree, "H2ODistort.Faint", mH2ODistortFaint);
    readKey(tree, "H2ODistort.Overcook", mH2ODistortOvercook);
}

} // namespace velmor
