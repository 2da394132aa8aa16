#include "model/GelSimTuning.h"

#include "model/Aggregate.h"
#include "platform/core/JsonFields.h"

#include <algorithm>

namespace velmor::GelSim {

namespace {

// Read in this order: a value that does not convert stops the load here, keeping the ones before.
const JsonField<Tuning, float, int> kFields[] = {
    {"SampleMassHigh", &Tuning::mSampleMassHigh},
    {"BaseCountHigh", &Tuning::mBaseCountHigh},
    {"WellToDyeHeightScale", &Tuning::mWellToDyeHeightScale},
    {"WellToHeightScale", &Tuning::mWellToHeightScale},
    {"SmearUpWithH2O", &Tuning::mSmearUpWithH2O},
    {"SmearUpWithWellDamage", &Tuning::mSmearUpWithWellDamage},
    {"SmearUpWithWellDamageThreshold", &Tuning::mSmearUpWithWellDamageThreshold},
    {"DeltaY.CurveExp", &Tuning::mDeltaYCurveExp},
    {"DeltaY.CurveBase", &Tuning::mDeltaYCurveBase},
    {"DeltaY.CurveBaseTAE", &Tuning::mDeltaYCurveBaseTAE},
    {"DeltaY.AspectRatioScale", &Tuning::mDeltaYAspectRatioScale},
    {"Slider.TimelineMaxMinutes", &Tuning::mSliderTimelineMaxMinutes},
    {"Slider.MassMin", &Tuning::mSliderMassMin},
    {"Slider.MassMax", &Tuning::mSliderMassMax},
    {"Slider.DyeMassMin", &Tuning::mSliderDyeMassMin},
    {"Slider.DyeMassMax", &Tuning::mSliderDyeMassMax},
    {"Slider.VoltageLow", &Tuning::mSliderVoltageLow},
    {"Slider.VoltageHigh", &Tuning::mSliderVoltageHigh},
    {"Slider.VoltageNotch", &Tuning::mSliderVoltageNotch},
    {"Slider.VoltageDefaultValue", &Tuning::mSliderVoltageDefaultValue},
    {"Slider.NumLanesMin", &Tuning::mSliderNumLanesMin},
    {"Slider.NumLanesMax", &Tuning::mSliderNumLanesMax},
    {"Slider.GelRotateMax", &Tuning::mSliderGelRotateMax},
    {"Slider.AspectRatioMax", &Tuning::mSliderAspectRatioMax},
    {"Slider.AggregateMaxMultimer", &Tuning::mSliderAggregateMaxMultimer},
    {"Slider.BaseCountMin", &Tuning::mSliderBaseCountMin},
    {"Slider.BaseCountMax", &Tuning::mSliderBaseCountMax},
};

// Lane counts size a gel's lane list and the multimer maximum the editor's weight list, so the
// file may not make them unbounded. Applied also when a later key fails to convert.
void boundSizes(Tuning& t) {
    t.mSliderNumLanesMin = std::clamp(t.mSliderNumLanesMin, 1, Tuning::kMaxNumLanes);
    t.mSliderNumLanesMax = std::clamp(t.mSliderNumLanesMax, 1, Tuning::kMaxNumLanes);
    t.mSliderAggregateMaxMultimer = std::clamp(t.mSliderAggregateMaxMultimer, 1, Aggregate::kMaxSize);
}

} // namespace

void Tuning::load(const JsonTree& json) {
    try {
        readJsonFields(json, kFields, *this);
    } catch (...) {
        boundSizes(*this);
        throw;
    }
    boundSizes(*this);
    // Four slider ranges follow the model values, whatever the file says for them.
    mSliderMassMax = mSampleMassHigh;
    mSliderDyeMassMax = 125.f;
    mSliderVoltageDefaultValue = mSliderVoltageNotch;
    mSliderBaseCountMax = mBaseCountHigh;
}

} // namespace velmor::GelSim
