/*
 * Pins the compiled-in defaults of kTuning and checks that the derived slider values already match
 * their source fields before any load. The address check shows that kTuning and gTuning are the
 * same object, so a load is visible through kTuning.
 */
#include "model/GelSimTuning.h"

#include <gtest/gtest.h>

using velmor::GelSim::kTuning;

TEST(GelSimTuning, CompiledInDefaults) {
    // Equal addresses mean kTuning refers to the global rather than holding a separate copy.
    EXPECT_EQ(&kTuning, &velmor::GelSim::gTuning);
    EXPECT_EQ(kTuning.mSampleMassHigh, 175.f);
    EXPECT_EQ(kTuning.mBaseCountHigh, 14000);
    EXPECT_EQ(kTuning.mWellToDyeHeightScale, 4.f);
    EXPECT_EQ(kTuning.mWellToHeightScale, 2.f);
    EXPECT_EQ(kTuning.mSmearUpWithH2O, 2.f);
    EXPECT_EQ(kTuning.mSmearUpWithWellDamage, 2.f);
    EXPECT_EQ(kTuning.mSmearUpWithWellDamageThreshold, 0.5f);
    EXPECT_EQ(kTuning.mDeltaYCurveExp, 3.7f);
    EXPECT_EQ(kTuning.mDeltaYCurveBase, 0.05f);
    EXPECT_EQ(kTuning.mDeltaYCurveBaseTAE, 0.055f);
    EXPECT_EQ(kTuning.mDeltaYAspectRatioScale, 0.06f);
    EXPECT_EQ(kTuning.mSliderTimelineMaxMinutes, 180);
    EXPECT_EQ(kTuning.mSliderMassMin, 1.f);
    EXPECT_EQ(kTuning.mSliderDyeMassMin, 0.f);
    EXPECT_EQ(kTuning.mSliderVoltageLow, -300.f);
    EXPECT_EQ(kTuning.mSliderVoltageHigh, 300.f);
    EXPECT_EQ(kTuning.mSliderNumLanesMin, 7);
    EXPECT_EQ(kTuning.mSliderNumLanesMax, 20);
    EXPECT_EQ(kTuning.mSliderGelRotateMax, 20.f);
    EXPECT_EQ(kTuning.mSliderAspectRatioMax, 16.f);
    EXPECT_EQ(kTuning.mSliderAggregateMaxMultimer, 7);
    EXPECT_EQ(kTuning.mSliderBaseCountMin, 100);
}

// Mass maximum, voltage default and base-count maximum each equal their source field, and the dye
// mass maximum is fixed at 125.
TEST(GelSimTuning, DerivedPairsAgreeBeforeAnyLoad) {
    EXPECT_EQ(kTuning.mSliderMassMax, kTuning.mSampleMassHigh);
    EXPECT_EQ(kTuning.mSliderDyeMassMax, 125.f);
    EXPECT_EQ(kTuning.mSliderVoltageDefaultValue, kTuning.mSliderVoltageNotch);
    EXPECT_EQ(kTuning.mSliderVoltageDefaultValue, 70.f);
    EXPECT_EQ(kTuning.mSliderBaseCountMax, kTuning.mBaseCountHigh);
}
