/*
 * Checks the shared molecular-sim tuning record: its compiled-in defaults, and how load copies
 * values from a parsed JSON tree into it. The fixture copies the shared record before each test
 * and writes the copy back afterwards, so every test starts from the same values. Keys match
 * fields ignoring case, absent keys leave fields as they were, and a value that cannot convert
 * throws after earlier keys have already been written.
 */
#include "platform/core/JsonTree.h"
#include "sample/MolecularSim.h"

#include <gtest/gtest.h>

using namespace velmor;

namespace {

class MolecularSimTuningLoad : public ::testing::Test {
protected:
    // Every test here changes MolecularSim::gTuning through load, so SetUp keeps a copy and
    // TearDown restores it; without this, one test's values would leak into later tests.
    void SetUp() override { mSaved = MolecularSim::gTuning; }
    void TearDown() override { MolecularSim::gTuning = mSaved; }
    static MolecularSimTuning& tuning() { return MolecularSim::gTuning; }
    MolecularSimTuning mSaved;
};

} // namespace

// Pins every compiled-in default; ShippedFileHoldsTheCompiledInValues relies on these matching the
// shipped tuning file.
TEST(MolecularSimTuning, CompiledInDefaults) {
    const MolecularSimTuning& t = MolecularSim::gTuning;
    EXPECT_EQ(t.BulletTimeScale, 0.1f);
    EXPECT_FALSE(t.PartSimIsOldAgeDeathEnabled);
    EXPECT_EQ(t.NumPartsPerMassHigh, 50);
    EXPECT_EQ(t.NumPartsExp, 0.5f);
    EXPECT_EQ(t.FadeInStep, 0.05f);
    EXPECT_EQ(t.FadeOutStep, 0.05f);
    EXPECT_EQ(t.MaxAge, 30000.f);
    EXPECT_EQ(t.RadiusMin, 2.f);
    EXPECT_EQ(t.RadiusMax, 32.f);
    EXPECT_EQ(t.AggregateMisfitCullRate, 1.f / 60.f);
    EXPECT_EQ(t.AggregateCullPopEps, 0);
    EXPECT_EQ(t.MaxAgeMisfitAggregate, 900.f);
    EXPECT_EQ(t.Jitter, 0.75f);
    EXPECT_EQ(t.PartMinPickRadius, 8.f);
    EXPECT_EQ(t.NumCirclePoints, 32);
    EXPECT_EQ(t.MultimerAdhereOverlapFrac, 0.1f);
    EXPECT_FALSE(t.DebugSliceAllMolecules);
}

TEST_F(MolecularSimTuningLoad, OneKeyChangesOneField) {
    tuning().load(JsonTree::parse(R"({"Jitter": 0})"));
    // Comparing the whole record with the snapshot, one field changed, shows that load touched
    // nothing else.
    MolecularSimTuning expected = mSaved;
    expected.Jitter = 0;
    EXPECT_EQ(tuning(), expected);
}

TEST_F(MolecularSimTuningLoad, BoolsAreReadAsIntegersAndKeysIgnoreCase) {
    tuning().load(JsonTree::parse(R"({"partsimisoldagedeathenabled": 1, "MAXAGE": 100})"));
    EXPECT_TRUE(tuning().PartSimIsOldAgeDeathEnabled);
    EXPECT_EQ(tuning().MaxAge, 100.f);
    // Any non-zero integer, here -3, reads as true.
    tuning().load(JsonTree::parse(R"({"PartSimIsOldAgeDeathEnabled": 0, "DebugSliceAllMolecules": -3})"));
    EXPECT_FALSE(tuning().PartSimIsOldAgeDeathEnabled);
    EXPECT_TRUE(tuning().DebugSliceAllMolecules);
    // JSON true has the text "1", which converts; a fraction does not.
    tuning().load(
        JsonTree::parse(R"({"DebugSliceAllMolecules": false, "PartSimIsOldAgeDeathEnabled": true})"));
    EXPECT_FALSE(tuning().DebugSliceAllMolecules);
    EXPECT_TRUE(tuning().PartSimIsOldAgeDeathEnabled);
    EXPECT_THROW(tuning().load(JsonTree::parse(R"({"DebugSliceAllMolecules": 1.5})")), ExcNonConvertible);
}

TEST_F(MolecularSimTuningLoad, FailureKeepsEarlierKeysOnly) {
    // Keys are applied in order: BulletTimeScale is written before "many" fails for
    // NumPartsPerMassHigh, and Jitter, after it, is never reached and keeps 0.75.
    EXPECT_THROW(tuning().load(JsonTree::parse(
                     R"({"BulletTimeScale": 0.2, "NumPartsPerMassHigh": "many", "Jitter": 0.5})")),
                 JsonTree::ExcNonConvertible);
    EXPECT_EQ(tuning().BulletTimeScale, 0.2f);
    EXPECT_EQ(tuning().NumPartsPerMassHigh, 50);
    EXPECT_EQ(tuning().Jitter, 0.75f);
}

TEST_F(MolecularSimTuningLoad, KeylessFieldsAreNeverRead) {
    // These two fields have no key in load, so values given for them are ignored.
    tuning().load(JsonTree::parse(R"({"AggregateMisfitCullRate": 5, "NumCirclePoints": 3})"));
    EXPECT_EQ(tuning(), mSaved);
}

TEST_F(MolecularSimTuningLoad, ShippedFileHoldsTheCompiledInValues) {
    MolecularSimTuning garbled;
    // Every field that load can set starts wrong, so equality with a default-constructed record
    // afterwards shows that the shipped file sets each of them to its default.
    garbled.BulletTimeScale = garbled.NumPartsExp = garbled.FadeInStep = garbled.FadeOutStep = -1;
    garbled.MaxAge = garbled.RadiusMin = garbled.RadiusMax = garbled.MaxAgeMisfitAggregate = -1;
    garbled.Jitter = garbled.PartMinPickRadius = garbled.MultimerAdhereOverlapFrac = -1;
    garbled.NumPartsPerMassHigh = garbled.AggregateCullPopEps = -1;
    garbled.PartSimIsOldAgeDeathEnabled = garbled.DebugSliceAllMolecules = true;
    garbled.load(JsonTree::load(VELMOR_SOURCE_DIR "/assets/tuning/molecular-sim.json"));
    EXPECT_EQ(garbled, MolecularSimTuning());
}

TEST_F(MolecularSimTuningLoad, AbsentKeyKeepsAnEarlierLoadsValue) {
    // A later load without this key must not reset it to the default.
    tuning().load(JsonTree::parse(R"({"DebugSliceAllMolecules": 1})"));
    ASSERT_TRUE(tuning().DebugSliceAllMolecules);
    tuning().load(JsonTree::parse(R"({"Jitter": 0.5})"));
    EXPECT_TRUE(tuning().DebugSliceAllMolecules);
    EXPECT_EQ(tuning().Jitter, 0.5f);
    tuning().load(JsonTree::parse(R"({"debugslicealLmolecules": 0})"));
    EXPECT_FALSE(tuning().DebugSliceAllMolecules);
}
