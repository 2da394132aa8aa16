/*
 * Checks that GelRenderTuning's four fields start at compiled-in values and that apply()
 * overwrites them from a parsed JSON tree. Keys match in either letter case, unknown members are
 * skipped, and an empty object changes nothing. A non-numeric value throws ExcNonConvertible, but
 * only after the keys before it have already been written. The last test loads the shipped tuning
 * file and expects it to give back exactly the compiled defaults.
 */
#include "gel/GelRenderTuning.h"

#include "platform/core/JsonTree.h"

#include <gtest/gtest.h>

using namespace velmor;

namespace {

// Applies to a copy of start and returns it, so a test can feed one load's result into the next.
GelRenderTuning applied(const char* text, GelRenderTuning start = {}) {
    start.apply(JsonTree::parse(text));
    return start;
}

void expectFields(const GelRenderTuning& t, float x, float y, float faint, float overcook) {
    EXPECT_EQ(t.mOvercookScaleX, x);
    EXPECT_EQ(t.mOvercookScaleY, y);
    EXPECT_EQ(t.mH2ODistortFaint, faint);
    EXPECT_EQ(t.mH2ODistortOvercook, overcook);
}

} // namespace

TEST(GelRenderTuning, CompiledInDefaults) {
    expectFields(GelRenderTuning{}, 20, 30, 0.5f, 1);
}

TEST(GelRenderTuning, OneKeyChangesOneField) {
    expectFields(applied(R"({"H2ODistort": {"Faint": 0.25}})"), 20, 30, 0.25f, 1);
    expectFields(applied(R"({"h2odistort": {"faint": 0.25}})"), 20, 30, 0.25f, 1);
}

TEST(GelRenderTuning, EveryKeyAndUnknownMembersIgnored) {
    const char* text = R"({"Overcook": {"Scale": {"X": 2, "y": 3}, "Other": 9},
                           "H2ODistort": {"Faint": 0.125, "Overcook": 4}, "Extra": "text"})";
    expectFields(applied(text), 2, 3, 0.125f, 4);
}

TEST(GelRenderTuning, NonNumericValueStopsAtItsKey) {
    GelRenderTuning t;
    t.mH2ODistortFaint = 0.75f;
    const char* text = R"({"Overcook": {"Scale": {"x": 5, "y": "tall"}}, "H2ODistort": {"Faint": 0.1}})";
    EXPECT_THROW(t.apply(JsonTree::parse(text)), ExcNonConvertible);
    // x was written as 5 before "tall" threw at y. So y keeps 30, and the later Faint key is never
    // reached: it keeps the 0.75 set above instead of taking 0.1.
    expectFields(t, 5, 30, 0.75f, 1);
}

TEST(GelRenderTuning, EmptyObjectKeepsLastLoadedValues) {
    GelRenderTuning t = applied(R"({"Overcook": {"Scale": {"x": 7}}})");
    expectFields(applied("{}", t), 7, 30, 0.5f, 1);
}

TEST(GelRenderTuning, ShippedFileHoldsTheDefaults) {
    GelRenderTuning t;
    // Every field is set to -1 first, so a key the file leaves out shows up as a mismatch instead
    // of passing on the default.
    t.mOvercookScaleX = t.mOvercookScaleY = t.mH2ODistortFaint = t.mH2ODistortOvercook = -1;
    t.apply(JsonTree::load(VELMOR_SOURCE_DIR "/assets/tuning/gel-render.json"));
    GelRenderTuning d;
    expectFields(t, d.mOvercookScaleX, d.mOvercookScaleY, d.mH2ODistortFaint, d.mH2ODistortOvercook);
}
