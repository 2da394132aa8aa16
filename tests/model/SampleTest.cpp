/*
 * Tests the in-memory Sample: its defaults, the four-row dye tables and their name lookup, and the
 * methods that keep dye entries as fragments beside DNA fragments, setting, clearing, reading,
 * summing and merging them. The last tests cover removing, cloning and copying fragments,
 * including what happens to origin links. Dye entries and DNA entries share mFragments and are
 * told apart only by mDye being -1 or not.
 */
#include "model/Sample.h"
#include "FragmentTestUtil.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::test;

namespace {

std::vector<int> basesOf(const Sample& s) {
    std::vector<int> v;
    for (const auto& f : s.mFragments)
        v.push_back(f.mBases);
    return v;
}

} // namespace

TEST(Sample, DefaultsAreAnEmptyTBESample) {
    Sample s;
    EXPECT_TRUE(s.mFragments.empty());
    EXPECT_EQ(s.mBuffer, kBufferPresets[kBufferPresetTBE]);
    EXPECT_EQ(s.mID, -1);
    EXPECT_EQ(s.mIconScale, 1.f);
    Sample::Fragment f;
    EXPECT_EQ(f.mDye, -1);
    EXPECT_EQ(f.mAggregate.mWeights, std::vector<float>{1.f});
    // A constructed fragment is grey, while the JSON reader gives black when Color is missing.
    EXPECT_EQ(f.mColor, Color(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(f.mOriginSampleFrag, -1);
    EXPECT_EQ(f.mOriginSample, nullptr);
}

TEST(Dye, TablesAndNameLookup) {
    EXPECT_EQ(Dye::nameToDye("Orange G"), 3);
    // Lookup is exact and case-sensitive, and an empty name is not found.
    EXPECT_EQ(Dye::nameToDye("orange G"), -1);
    EXPECT_EQ(Dye::nameToDye("Xylene cyanol"), 0);
    EXPECT_EQ(Dye::nameToDye(""), -1);
    EXPECT_EQ(Dye::kBPLo[1], 700);
    EXPECT_FLOAT_EQ(Dye::kColors[0].g, 175.f / 255.f);
    EXPECT_EQ(Dye::kIconName[2], "Bromphenol");
}

TEST(Dye, EveryRowOfTheTables) {
    struct Row {
        const char* name;
        int r, g, b;
        const char* icon;
        int bp;
    };
    // Expected rows in table order; each colour is its 0 to 255 channel values divided by 255.
    const Row rows[Dye::kNumDyes] = {{"Xylene cyanol", 0, 175, 226, "Xylene", 6000},
                                     {"Cresol red", 152, 93, 147, "Cresol", 700},
                                     {"Bromphenol blue", 179, 167, 211, "Bromphenol", 300},
                                     {"Orange G", 250, 203, 1, "Orange G", 50}};
    for (int k = 0; k < Dye::kNumDyes; ++k) {
        const Row& row = rows[k];
        EXPECT_EQ(Dye::kNames[k], row.name);
        EXPECT_EQ(Dye::kColors[k], Color(row.r / 255.f, row.g / 255.f, row.b / 255.f)) << row.name;
        EXPECT_EQ(Dye::kIconName[k], row.icon);
        EXPECT_EQ(Dye::kBPLo[k], row.bp) << row.name;
        EXPECT_EQ(Dye::nameToDye(row.name), k);
    }
}

TEST(Sample, SetDyeAppendsADefaultEntryAndDoesNotCap) {
    Sample s;
    s.mFragments.push_back(dnaFrag(1000, 10.f));
    // No entry for dye 2 exists, so one is appended after the DNA fragment with default fields and
    // the given mass.
    s.setDye(2, 10.f);
    ASSERT_EQ(s.mFragments.size(), 2u);
    const Sample::Fragment& f = s.mFragments[1];
    EXPECT_EQ(f.mDye, 2);
    EXPECT_EQ(f.mMass, 10.f);
    EXPECT_EQ(f.mBases, 0);
    EXPECT_EQ(f.mAggregate.mWeights, std::vector<float>{1.f});
    EXPECT_EQ(f.mAspectRatio, 1.f);
    EXPECT_EQ(f.mColor, Color(0.5f, 0.5f, 0.5f));

    // The existing entry is updated in place, and 130 stays 130: setDye does no capping, unlike
    // mergeDuplicateDyes, which caps at 125.
    s.setDye(2, 130.f);
    EXPECT_EQ(s.mFragments.size(), 2u);
    EXPECT_EQ(s.getDye(2), 130.f);
}

TEST(Sample, ClearDyesKeepsTheEntries) {
    Sample s;
    s.mFragments = {dyeFrag(0, 5), dnaFrag(500, 7), dyeFrag(3, 9)};
    // Only dye entries lose their mass; the DNA mass of 7 stays and no entry is removed.
    s.clearDyes();
    ASSERT_EQ(s.mFragments.size(), 3u);
    EXPECT_EQ(s.mFragments[0].mMass, 0.f);
    EXPECT_EQ(s.mFragments[1].mMass, 7.f);
    EXPECT_EQ(s.mFragments[2].mMass, 0.f);
}

TEST(Sample, GetDyeReadsTheFirstEntryGetDyesSumsAll) {
    Sample s;
    s.mFragments = {dyeFrag(1, 100), dnaFrag(1000, 10.f), dyeFrag(1, 50), dyeFrag(3, 4)};
    // getDye takes the first dye 1 entry (100), while getDyes sums every entry per dye: 100 + 50 =
    // 150 for dye 1, and 0 for dyes with no entry.
    EXPECT_EQ(s.getDye(1), 100.f);
    EXPECT_EQ(s.getDye(0), 0.f);
    auto sums = s.getDyes();
    EXPECT_EQ(sums[0], 0.f);
    EXPECT_EQ(sums[1], 150.f);
    EXPECT_EQ(sums[2], 0.f);
    EXPECT_EQ(sums[3], 4.f);
}

TEST(Sample, MergeDuplicateDyesKeepsTheFirstEntryWithTheCappedSum) {
    Sample s;
    s.mFragments = {dyeFrag(1, 100), dnaFrag(1000, 20), dyeFrag(1, 50), dyeFrag(3, 4)};
    // The dropped entry lands on its dye's survivor; the ones after it move up.
    EXPECT_EQ(s.mergeDuplicateDyes(), (std::vector<int>{0, 1, 0, 2}));
    ASSERT_EQ(s.mFragments.size(), 3u);
    EXPECT_EQ(s.mFragments[0].mDye, 1);
    // The survivor holds 100 + 50 = 150, capped to 125.
    EXPECT_EQ(s.mFragments[0].mMass, 125.f);
    EXPECT_EQ(s.mFragments[1].mDye, -1);
    EXPECT_EQ(s.mFragments[1].mBases, 1000);
    EXPECT_EQ(s.mFragments[1].mMass, 20.f);
    EXPECT_EQ(s.mFragments[2].mDye, 3);
    EXPECT_EQ(s.mFragments[2].mMass, 4.f);
    // With one entry per dye left, the first-entry read and the per-dye sum agree.
    EXPECT_EQ(s.getDye(1), s.getDyes()[1]);
}

TEST(Sample, MergeDuplicateDyesCapsASingleEntry) {
    Sample s;
    s.mFragments = {dyeFrag(0, 130), dyeFrag(2, 30), dyeFrag(2, 20)};
    EXPECT_EQ(s.mergeDuplicateDyes(), (std::vector<int>{0, 1, 1}));
    ASSERT_EQ(s.mFragments.size(), 2u);
    // Dye 0 has a single entry of 130 and is still capped to 125; dye 2 sums 30 + 20 = 50, under
    // the cap.
    EXPECT_EQ(s.mFragments[0].mMass, 125.f);
    EXPECT_EQ(s.mFragments[1].mMass, 50.f);
}

TEST(Sample, MergeDuplicateDyesLeavesUnknownDyeIndicesAlone) {
    Sample s;
    s.mFragments = {dyeFrag(7, 300), dyeFrag(7, 1), dnaFrag(100, 10.f)};
    // Dye 7 lies outside the four-row tables, so its entries are neither merged nor capped and the
    // map is the identity.
    EXPECT_EQ(s.mergeDuplicateDyes(), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(s.mFragments.size(), 3u);
    EXPECT_EQ(s.mFragments[0].mMass, 300.f);
}

TEST(Sample, RemoveFragmentMovesTheLastIntoTheSlot) {
    Sample s;
    s.mFragments = {dnaFrag(1, 10.f), dnaFrag(2, 10.f), dnaFrag(3, 10.f)};
    // The last fragment moves into the freed slot: {1,2,3} minus index 0 gives {3,2}, and removing
    // the last index just drops it.
    s.removeFragment(0);
    EXPECT_EQ(basesOf(s), (std::vector<int>{3, 2}));
    s.removeFragment(1);
    EXPECT_EQ(basesOf(s), (std::vector<int>{3}));
    s.removeFragment(0);
    EXPECT_TRUE(s.mFragments.empty());
}

TEST(Sample, BadIndicesTouchNothing) {
    Sample s;
    s.mFragments = {dnaFrag(1, 10.f), dnaFrag(2, 10.f)};
    s.removeFragment(2);
    s.removeFragment(-1);
    // Indices outside 0 to size-1 are ignored, and cloneFragment reports them with -1.
    EXPECT_EQ(s.cloneFragment(5), -1);
    EXPECT_EQ(basesOf(s), (std::vector<int>{1, 2}));
}

TEST(Sample, CloneFragmentKeepsTheOriginLink) {
    auto lane = std::make_shared<Sample>();
    lane->mFragments = {dnaFrag(1000, 10.f)};
    Sample loupe;
    Sample::Fragment f = dnaFrag(400, 10.f);
    f.mOriginSample = lane;
    f.mOriginSampleFrag = 0;
    loupe.mFragments = {f};
    // The copy is appended and its index returned; its origin sample, origin index and bases match
    // the source.
    EXPECT_EQ(loupe.cloneFragment(0), 1);
    ASSERT_EQ(loupe.mFragments.size(), 2u);
    EXPECT_EQ(loupe.mFragments[1].mOriginSample, lane);
    EXPECT_EQ(loupe.mFragments[1].mOriginSampleFrag, 0);
    EXPECT_EQ(loupe.mFragments[1].mBases, 400);
}

TEST(Sample, CopyKeepsOriginLinksToTheSameSamples) {
    auto lane = std::make_shared<Sample>();
    Sample a;
    Sample::Fragment f = dnaFrag(10, 10.f);
    f.mOriginSample = lane;
    a.mFragments = {f};
    a.mName = "x";
    Sample b = a;
    // Copying a Sample copies the shared_ptr in each fragment, so both samples link to the same
    // lane object.
    EXPECT_EQ(b.mFragments[0].mOriginSample.get(), lane.get());
    EXPECT_EQ(b.mName, "x");
}
