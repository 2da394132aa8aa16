#pragma once

namespace velmor {
class JsonTree;
}

namespace velmor::GelSim {

// The hand-tuned numbers of the band model and the ranges of the sliders that edit its
// inputs. Overwritten key by key from "gel-sim.json"; read only through kTuning, never
// cached, so a reload takes effect at the next computation.
struct Tuning {
    // Most lanes either lane-count setting may name; a file asking for more gets this.
    static constexpr int kMaxNumLanes = 100;

    float mSampleMassHigh = 175.f; // ng at full brightness; flames start at 0.8 of it
    int mBaseCountHigh = 14000;    // bp at and beyond which bands travel the least
    float mWellToDyeHeightScale = 4.f;
    float mWellToHeightScale = 2.f;
    float mSmearUpWithH2O = 2.f;
    float mSmearUpWithWellDamage = 2.f;           // read from the file only
    float mSmearUpWithWellDamageThreshold = 0.5f; // read from the file only
    float mDeltaYCurveExp = 3.7f;
    float mDeltaYCurveBase = 0.05f;
    float mDeltaYCurveBaseTAE = 0.055f;
    float mDeltaYAspectRatioScale = 0.06f;
    int mSliderTimelineMaxMinutes = 180;
    float mSliderMassMin = 1.f;
    float mSliderMassMax = 175.f; // follows mSampleMassHigh after a load
    float mSliderDyeMassMin = 0.f;
    float mSliderDyeMassMax = 125.f; // forced to 125 after a load
    float mSliderVoltageLow = -300.f;
    float mSliderVoltageHigh = 300.f;
    float mSliderVoltageNotch = 70.f;
    float mSliderVoltageDefaultValue = 70.f; // follows mSliderVoltageNotch after a load
    int mSliderNumLanesMin = 7;
    int mSliderNumLanesMax = 20;
    float mSliderGelRotateMax = 20.f;
    float mSliderAspectRatioMax = 16.f;
    int mSliderAggregateMaxMultimer = 7;
    int mSliderBaseCountMin = 100;
    int mSliderBaseCountMax = 14000; // follows mBaseCountHigh after a load

    // Applies a parsed "gel-sim.json" key by key; throws ExcNonConvertible at the first value
    // that does not convert, keeping the keys read before it (GelSimTuningLoad.cpp). The lane
    // counts are kept within 1..kMaxNumLanes and the multimer maximum within 1..Aggregate::kMaxSize
    // either way.
    void load(const JsonTree& json);
};

// Constant-initialised, so the defaults hold before any other code runs.
extern Tuning gTuning;
extern const Tuning& kTuning;

} // namespace velmor::GelSim
