/*
 * Tests gTuning.load, which reads a parsed JSON tree into the global tuning that GelSim and new
 * Gels read. The fixture saves gTuning in SetUp and restores it in TearDown, so no test's changes
 * reach another, and most checks compare the whole struct byte for byte with memcmp. The cases
 * cover case-insensitive nested keys, slider fields recomputed from model values after a load,
 * stopping at the first unconvertible key in table order, text and whole-number conversion, the
 * shipped asset file, and the voltage taken by Gels made after a load.
 */
#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "platform/core/JsonTree.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velmor;
using GelSim::gTuning;
using GelSim::Tuning;

namespace {

class GelSimTuningLoad : public ::testing::Test {
protected:
    // Copies the whole global so TearDown can put it back even when an assertion ends a test
    // early.
    void SetUp() override { mSaved = gTuning; }
    void TearDown() override { gTuning = mSaved; }
    static void load(const char* text) { gTuning.load(JsonTree::parse(text)); }
    Tuning mSaved;
};

} // namespace

TEST_F(GelSimTuningLoad, NestedKeyChangesOnlyItsFieldInAnyCase) {
    // The nested key "DeltaY" / "CurveExp" lands in mDeltaYCurveExp. The lowercased spelling must
    // hit the same field.
    for (const char* text : {R"({"DeltaY": {"CurveExp": 3}})", R"({"deltay": {"curveexp": 3}})"}) {
        gTuning = mSaved;
        load(text);
        EXPECT_EQ(gTuning.mDeltaYCurveExp, 3.f) << text;
        Tuning expected = mSaved;
        expected.mDeltaYCurveExp = 3.f;
        // A byte-for-byte match with the expected copy proves that no other field moved.
        EXPECT_EQ(std::memcmp(&gTuning, &expected, sizeof(Tuning)), 0) << text;
    }
}

TEST_F(GelSimTuningLoad, OverridesFollowTheModelValues) {
    struct Case {
        const char* text;
        float Tuning::*field;
        float expected;
    };
    // Slider maxima that derive from model values are overwritten after the load. A direct
    // "MassMax" of 50 ends up as mSampleMassHigh (175), "DyeMassMax" ends up as 125, and the
    // voltage default follows "VoltageNotch" rather than its own key.
    const Case cases[] = {
        {R"({"SampleMassHigh": 200})", &Tuning::mSliderMassMax, 200.f},
        {R"({"Slider": {"MassMax": 50}})", &Tuning::mSliderMassMax, 175.f},
        {R"({"Slider": {"DyeMassMax": 10}})", &Tuning::mSliderDyeMassMax, 125.f},
        {R"({"Slider": {"VoltageNotch": 90}})", &Tuning::mSliderVoltageDefaultValue, 90.f},
        {R"({"Slider": {"VoltageDefaultValue": 33}})", &Tuning::mSliderVoltageDefaultValue, 70.f},
    };
    for (const auto& c : cases) {
        gTuning = mSaved;
        load(c.text);
        EXPECT_EQ(gTuning.*c.field, c.expected) << c.text;
    }
    gTuning = mSaved;
    // "BaseCountHigh" sets the slider maximum to 9000 and outranks the explicit "BaseCountMax" of
    // 3.
    load(R"({"BaseCountHigh": 9000, "Slider": {"BaseCountMax": 3}})");
    EXPECT_EQ(gTuning.mSliderBaseCountMax, 9000);
}

// Even an empty object reruns the overrides, so all four derived fields return to their saved
// values.
TEST_F(GelSimTuningLoad, EmptyObjectStillAppliesTheOverrides) {
    gTuning.mSliderMassMax = 1;
    gTuning.mSliderDyeMassMax = 2;
    gTuning.mSliderVoltageDefaultValue = 3;
    gTuning.mSliderBaseCountMax = 4;
    load("{}");
    EXPECT_EQ(std::memcmp(&gTuning, &mSaved, sizeof(Tuning)), 0);
}

// 1.5 cannot become the int mBaseCountHigh. Keys earlier in the table are already written when the
// load stops, keys after it are not, and the derived-field overrides never run.
TEST_F(GelSimTuningLoad, FailureStopsInTableOrderWithoutOverrides) {
    gTuning.mSliderMassMax = 1; // an override would reset this to mSampleMassHigh
    // "SampleMassHigh" comes before "BaseCountHigh" in the table, whatever its place in the file.
    EXPECT_THROW(load(R"({"WellToHeightScale": 9, "BaseCountHigh": 1.5, "SampleMassHigh": 300,
                          "Slider": {"NumLanesMax": 30}})"),
                 JsonTree::ExcNonConvertible);
    // "SampleMassHigh" was applied before the failing key, even though it appears after that key
    // in the text.
    EXPECT_EQ(gTuning.mSampleMassHigh, 300.f);
    EXPECT_EQ(gTuning.mBaseCountHigh, 14000);
    EXPECT_EQ(gTuning.mWellToHeightScale, 2.f);
    EXPECT_EQ(gTuning.mSliderNumLanesMax, 20);
    EXPECT_EQ(gTuning.mSliderMassMax, 1.f);
}

// Non-numeric text, empty text, "nan", "-inf" and a fraction for an int field all throw. The
// memcmp after each throw shows that nothing was written.
TEST_F(GelSimTuningLoad, UnconvertibleTexts) {
    for (const char* text :
         {R"({"SampleMassHigh": "much"})", R"({"SampleMassHigh": ""})", R"({"SampleMassHigh": "nan"})",
          R"({"Slider": {"NumLanesMin": 7.5}})", R"({"SampleMassHigh": "-inf"})"}) {
        gTuning = mSaved;
        EXPECT_THROW(load(text), ExcNonConvertible) << text;
        EXPECT_EQ(std::memcmp(&gTuning, &mSaved, sizeof(Tuning)), 0) << text;
    }
}

TEST_F(GelSimTuningLoad, WholeNumberWithAPointReachesAnIntField) {
    // 12.0 is accepted for an int field because it is a whole number, and the string "90" converts
    // too. The unknown key is ignored without an error.
    load(R"({"Slider": {"NumLanesMax": 12.0, "TimelineMaxMinutes": "90"}, "UnknownKey": "x"})");
    EXPECT_EQ(gTuning.mSliderNumLanesMax, 12);
    EXPECT_EQ(gTuning.mSliderTimelineMaxMinutes, 90);
}

TEST_F(GelSimTuningLoad, ShippedFileHoldsEveryKeyWithTheCompiledInValues) {
    const Tuning defaults;
    // Every field garbled first: the file must name all 27 keys to give the defaults back.
    std::memset(static_cast<void*>(&gTuning), 0xff, sizeof(Tuning));
    gTuning.load(JsonTree::load(VELMOR_SOURCE_DIR "/assets/tuning/gel-sim.json"));
    EXPECT_EQ(std::memcmp(&gTuning, &defaults, sizeof(Tuning)), 0);
}

// A Gel built before the load keeps 70 V. The new 90 V notch becomes the new Gel's voltage and
// also the reference for scaling travel and blur.
TEST_F(GelSimTuningLoad, VoltageNotchIsTheVoltageOfGelsMadeAfterwards) {
    auto sample = std::make_shared<Sample>();
    sample->mFragments.resize(1);
    sample->mFragments[0].mBases = 1000;
    Gel before;
    before.setLayout(390, 520, 7, 20);
    before.setSample(sample, 0);
    const Band at70 = before.mBands.at(0);

    load(R"({"Slider": {"VoltageNotch": 90}})");
    Gel after;
    EXPECT_EQ(after.mVoltage, 90.f);
    EXPECT_EQ(before.mVoltage, 70.f) << "a gel keeps the voltage it was made with";
    // 90 V is now the reference voltage: it runs and blurs as 70 V did before the load.
    after.setLayout(390, 520, 7, 20);
    after.setSample(sample, 0);
    // The same rectangle and blur show that the voltage is measured against the notch rather than
    // as an absolute value.
    EXPECT_EQ(after.mBands.at(0).mRect, at70.mRect);
    EXPECT_EQ(after.mBands.at(0).mBlur, at70.mBlur);
}
