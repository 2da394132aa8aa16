#include "gel/GelRenderTuning.h"

#include "platform/core/JsonFields.h"

namespace velmor {

namespace {

// Keys match in any letter case; '.' steps into nested objects.
const JsonField<GelRenderTuning, float> kFields[] = {
    {"Overcook.Scale.x", &GelRenderTuning::mOvercookScaleX},
    {"Overcook.Scale.y", &GelRenderTuning::mOvercookScaleY},
    {"H2ODistort.Faint", &GelRenderTuning::mH2ODistortFaint},
    {"H2ODistort.Overcook", &GelRenderTuning::mH2ODistortOvercook},
};

} // namespace

void GelRenderTuning::apply(const JsonTree& tree) {
    readJsonFields(tree, kFields, *this);
}

} // namespace velmor
