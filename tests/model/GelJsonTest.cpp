/*
 * Tests how a gel is read from and saved to JSON: the exact text of a saved file, bit-exact round
 * trips, the reader's defaults, how the lane count follows the file, hidden and malformed lanes,
 * and values that fail to convert. readGel captures stdout while a Gel is built from parsed text.
 * A test can then compare what the reader printed: the number of Samples elements, followed by one
 * line for each lane it could not read as a sample. Band checks follow a setLayout call on the
 * read gel.
 */
#include "model/Gel.h"
#include "platform/core/JsonTree.h"

#include "JsonTestUtil.h"
#include "model/Budget.h"
#include "tests/model/ModelText.h"
#include "tests/support/Crlf.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmor;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;
using velmor::test::crlf;
using velmor::test::sameBits;
using velmor::test::wrapSaveFile;

namespace {

// Gives the reader's expected line for each listed lane, in the given order, so a test can compare
// the whole captured output at once.
std::string malformedLines(std::vector<int> lanes) {
    std::string out;
    for (int i : lanes)
        out += "Gel::Gel(json), sample " + std::to_string(i) + " is malformed or null.\n";
    return out;
}

// The sample's other fields and the fragment's other fields keep their defaults. The golden text
// below shows those defaults: a .5x TBE buffer, Aggregate [1], AspectRatio 1, Degrade 0, id -1.
std::shared_ptr<Sample> oneFragment(int bases, float mass, Color color = Color(0.5f, 0.5f, 0.5f)) {
    auto s = std::make_shared<Sample>();
    Sample::Fragment f;
    f.mBases = bases;
    f.mMass = mass;
    f.mColor = color;
    s->mFragments.push_back(f);
    return s;
}

// Reads a gel object and returns it with what it printed.
std::pair<Gel, std::string> readGel(const std::string& json) {
    // Capture starts before the constructor runs, because the reader prints while it builds the
    // gel.
    CaptureStdout();
    Gel g(JsonTree::parse(json));
    return {std::move(g), GetCapturedStdout()};
}

} // namespace

// A mass of 0.1f is saved as 0.10000000149011612, which is the float widened to double with all of
// its digits. Keys come out in name order, so "Gel" precedes the "Velmor" header, and each of
// lanes 1 to 6, which hold no sample, is written as null.
TEST(GelJson, GoldenBytesOfASavedGelFile) {
    Gel g;
    g.setLayout(390, 520, 7, 20);
    auto s = oneFragment(500, 0.1f, Color(1, 0, 0));
    s->mName = "A";
    s->mFragments[0].mColor = Color(1, 0, 0);
    g.setSample(s, 0);
    g.setBuffer(kBufferPresets[kBufferPresetTAE]);
    g.setTime(0.1f);
    JsonTree root = wrapSaveFile(g.toJson(), "gel");
    const std::string expected = R"({
   "Gel" : {
      "Buffer" : {
         "Acetate" : 20,
         "Borate" : 0,
         "EDTA" : 1,
         "Tris" : 40
      },
      "Samples" : [
         {
            "Buffer" : {
               "Acetate" : 0,
               "Borate" : 44.5,
               "EDTA" : 1,
               "Tris" : 44.5
            },
            "Fragments" : [
               {
                  "Aggregate" : [ 1 ],
                  "AspectRatio" : 1,
                  "Bases" : 500,
                  "Color" : [ 1, 0, 0 ],
                  "Degrade" : 0,
                  "Mass" : 0.10000000149011612
               }
            ],
            "icon" : "",
            "iconScale" : 1,
            "id" : -1,
            "name" : "A"
         },
         null,
         null,
         null,
         null,
         null,
         null
      ],
      "Time" : 0.10000000149011612,
      "Voltage" : 70,
      "WellDamage" : 0
   },
   "Velmor" : {
      "type" : "gel",
      "version" : "1.0"
   }
}
)";
    EXPECT_EQ(root.serialize(), crlf(expected));
}

TEST(GelJson, RoundTripOfLanes0And6IsBitExact) {
    Gel g;
    g.setLayout(390, 520, 7, 20);
    auto a = oneFragment(1234, 1.f / 3.f, Color(0.1f, 0.7f, 0.9f));
    a->mFragments[0].mDegrade = 0.3f;
    a->mFragments[0].mAspectRatio = 2.2f;
    a->mBuffer = Buffer(1.1f, 2.2f, 3.3f, 0.4f);
    auto b = oneFragment(77, 99.9f);
    b->setDye(1, 12.5f);
    g.setSample(a, 0);
    g.setSample(b, 6);
    g.setVoltage(123.456f);
    g.setTime(0.7f);
    g.setWellDamage(0.33f);
    g.setBuffer(Buffer(0.1f, 0.2f, 0.3f, 0.4f));

    JsonTree saved = g.toJson();
    ASSERT_EQ(saved.getChild("Samples").getNumChildren(), 7u);
    // Lanes 1 to 5 were saved as null, so the reader prints 7 and then one malformed line for each
    // of them.
    auto [back, printed] = readGel(saved.serialize());
    EXPECT_EQ(printed, "7\n" + malformedLines({1, 2, 3, 4, 5}));
    back.setLayout(390, 520, back.mNumLanes, 20);
    EXPECT_EQ(back.mNumLanes, 7);
    ASSERT_TRUE(back.mSamples[0] && back.mSamples[6]);
    for (int lane : {1, 2, 3, 4, 5})
        EXPECT_EQ(back.mSamples[size_t(lane)], nullptr);
    // Values such as 1/3, 0.7 and 123.456 have no short decimal form, so checking them with
    // sameBits tests that the saved digits restore each float exactly.
    EXPECT_TRUE(sameBits(back.mVoltage, g.mVoltage));
    EXPECT_TRUE(sameBits(back.mTime, g.mTime));
    EXPECT_TRUE(sameBits(back.mWellDamage, g.mWellDamage));
    EXPECT_EQ(back.mBuffer, g.mBuffer);
    const auto& fa = back.mSamples[0]->mFragments.at(0);
    EXPECT_TRUE(sameBits(fa.mMass, 1.f / 3.f));
    EXPECT_TRUE(sameBits(fa.mDegrade, 0.3f));
    EXPECT_TRUE(sameBits(fa.mAspectRatio, 2.2f));
    EXPECT_EQ(fa.mColor, Color(0.1f, 0.7f, 0.9f));
    EXPECT_EQ(back.mSamples[0]->mBuffer, a->mBuffer);
    // setDye(1, 12.5f) appended the dye entry to b as a second fragment, after its DNA fragment.
    ASSERT_EQ(back.mSamples[6]->mFragments.size(), 2u);
    EXPECT_EQ(back.mSamples[6]->mFragments[1].mDye, 1);
    EXPECT_EQ(back.mSamples[6]->mFragments[1].mMass, 12.5f);
    // The same samples in the same lanes under the same settings give the same bands.
    ASSERT_EQ(back.mBands.size(), g.mBands.size());
    for (size_t i = 0; i < g.mBands.size(); ++i) {
        EXPECT_EQ(back.mBands[i].mRect, g.mBands[i].mRect);
        EXPECT_EQ(back.mBands[i].mBrightness, g.mBands[i].mBrightness);
    }
}

// The object has no Samples key, so nothing is printed. The gel gets 7 lanes, the TBE preset, time
// 1 and a voltage of 0, and the next test relies on that voltage.
TEST(GelJson, ReaderDefaults) {
    auto [g, printed] = readGel("{}");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(g.mNumLanes, 7);
    EXPECT_EQ(g.mSamples.size(), 7u);
    EXPECT_EQ(g.mBuffer, kBufferPresets[kBufferPresetTBE]);
    EXPECT_EQ(g.mTime, 1.f);
    EXPECT_EQ(g.mVoltage, 0.f) << "not the default voltage of a new gel";
    EXPECT_EQ(g.mWellDamage, 0.f);
}

TEST(GelJson, NoVoltageKeepsBandsOnTheWells) {
    auto [g, printed] = readGel(R"({"Samples": [{"Fragments": [{"Bases": 1000, "Mass": 20}]}]})");
    EXPECT_EQ(printed, "1\n");
    g.setLayout(390, 520, g.mNumLanes, 20);
    ASSERT_EQ(g.mBands.size(), 1u);
    // One fragment gives one band, and "1" is the count of Samples elements. With a voltage of 0
    // the band's centre stays at the centre of well 0.
    EXPECT_FLOAT_EQ(g.mBands[0].mRect.getCenter().y, g.getWellBounds(0).getCenter().y);
}

// Three elements, fewer than 7: the gel still shows 7 lanes, lanes 3 to 6 stay null, and only the
// null in lane 1 is reported.
TEST(GelJson, LaneCountFollowsTheSliderRange) {
    auto [few, p3] = readGel(R"({"Samples": [{"name": "a"}, null, {"name": "c"}]})");
    EXPECT_EQ(p3, "3\n" + malformedLines({1}));
    EXPECT_EQ(few.mNumLanes, 7);
    EXPECT_EQ(few.mSamples[2]->mName, "c");
    for (int lane = 3; lane < 7; ++lane)
        EXPECT_EQ(few.mSamples[size_t(lane)], nullptr);

    // Builds 25 named samples, comma-separated after the first. That is more than the 20 lanes
    // shown, so 20 are shown and all 25 are kept.
    std::string many = R"({"Samples": [)";
    for (int i = 0; i < 25; ++i)
        many += std::string(i ? ", " : "") + R"({"name": "s)" + std::to_string(i) + R"("})";
    auto [g, p25] = readGel(many + "]}");
    EXPECT_EQ(p25, "25\n");
    EXPECT_EQ(g.mNumLanes, 20);
    ASSERT_EQ(g.mSamples.size(), 25u);
    EXPECT_EQ(g.mSamples[24]->mName, "s24") << "kept as a hidden lane";
    EXPECT_EQ(g.toJson().getChild("Samples").getNumChildren(), 25u) << "hidden lanes are saved too";
}

// A save keeps every sample the gel holds, hidden lanes too; reopened, the lanes up to the
// slider's maximum show and the rest are hidden again, as when the file was first opened.
TEST(GelJson, SavingKeepsHiddenLanes) {
    // written counts the elements of Samples in the save, and shownAfterReopening is mNumLanes
    // after the save is read back and laid out.
    struct Case {
        const char* name;
        std::function<Gel()> make;
        size_t written; // elements of "Samples"
        int shownAfterReopening;
    };
    auto named = [](const std::string& name) {
        auto s = oneFragment(1000, 10);
        s->mName = name;
        return s;
    };
    const std::vector<Case> cases = {
        {"a file of 100 lanes, 20 shown",
         [] {
             // 100 lanes show 20 once laid out, and all 100 are written, since every one holds a
             // sample.
             auto [g, printed] = readGel(test::gelJson(100, test::sampleJson(10, 100)));
             g.setLayout(390, 520, g.mNumLanes, 20);
             return std::move(g);
         },
         100, 20},
        {"the lane count turned down from 7 to 3",
         [&] {
             Gel g;
             g.setLayout(390, 520, 7, 20);
             for (int lane = 0; lane < 7; ++lane)
                 g.setSample(named("s" + std::to_string(lane)), lane);
             // All 7 lanes hold samples before the count is turned down to 3, so all 7 are
             // written. Reopened, all 7 show, as 7 is within the slider range.
             g.setNumLanes(3);
             return g;
         },
         7, 7},
        {"only the last hidden lane holds a sample",
         [&] {
             Gel g;
             g.setLayout(390, 520, 10, 20);
             g.setSample(named("s9"), 9);
             // Lanes 7 to 9 are hidden, but lane 9 holds a sample, so the save writes 10 elements
             // with lanes 0 to 8 as null, and reopening shows 10.
             g.setNumLanes(7);
             return g;
         },
         10, 10},
        {"hidden lanes without samples are not written",
         [&] {
             Gel g;
             g.setLayout(390, 520, 10, 20);
             g.setSample(named("s0"), 0);
             // Hidden lanes 7 to 9 hold nothing, so the save ends at lane 6 and reads back as 7
             // lanes.
             g.setNumLanes(7);
             return g;
         },
         7, 7},
    };
    for (const Case& c : cases) {
        const Gel gel = c.make();
        const JsonTree saved = gel.toJson();
        EXPECT_EQ(saved.getChild("Samples").getNumChildren(), c.written) << c.name;
        auto [read, printed] = readGel(saved.serialize());
        read.setLayout(390, 520, read.mNumLanes, 20);
        EXPECT_EQ(read.mNumLanes, c.shownAfterReopening) << c.name;
        EXPECT_EQ(Budget::tally(read), Budget::tally(gel)) << c.name;
        for (size_t lane = 0; lane < gel.mSamples.size(); ++lane) {
            const auto& before = gel.mSamples[lane];
            // A read list shorter than the gel's stands for trailing lanes without samples, so a
            // lane past its end is compared as null.
            const auto& after = lane < read.mSamples.size() ? read.mSamples[lane] : nullptr;
            ASSERT_EQ(before == nullptr, after == nullptr) << c.name << ", lane " << lane;
            if (before) {
                // Comparing serialized JSON checks every field the sample saves at once.
                EXPECT_EQ(after->toJson().serialize(), before->toJson().serialize())
                    << c.name << ", lane " << lane;
            }
        }
    }
    // All 100 lanes' bands come back once all are shown.
    auto [hundred, printed] = readGel(test::gelJson(100, test::sampleJson(10, 100)));
    // 10 fragments of 100 weights each make 1,000 bands per lane, so laying out all 100 lanes
    // after a second save and read reaches kMaxBands.
    auto [reread, printedAgain] = readGel(hundred.toJson().serialize());
    reread.setLayout(390, 520, 100, 20);
    EXPECT_EQ(reread.mBands.size(), size_t(Budget::kMaxBands));
}

// A gel without hidden samples saves the same bytes whether or not its lane list once was longer.
TEST(GelJson, EmptyHiddenLanesLeaveTheSavedBytesAsTheyWere) {
    Gel shown, shrunk;
    shown.setLayout(390, 520, 7, 20);
    shrunk.setLayout(390, 520, 12, 20);
    for (Gel* g : {&shown, &shrunk}) {
        g->setSample(oneFragment(500, 5), 0);
        g->setSample(oneFragment(2000, 5), 6);
    }
    // shrunk's lanes 7 to 11 never held a sample, so after setNumLanes(7) both gels write the same
    // 7 elements.
    shrunk.setNumLanes(7);
    EXPECT_EQ(shrunk.toJson().serialize(), shown.toJson().serialize());
}

TEST(GelJson, MalformedLanesAndAnObjectInPlaceOfTheArray) {
    // A null, an empty object, a number, a string and an array in lanes 0 to 4 are each reported
    // as malformed. An object holding only an id is read, and 7 is the element count.
    auto [g, printed] = readGel(R"({"Samples": [null, {}, 5, "x", [1], {"id": 9}, {"name": "ok"}]})");
    EXPECT_EQ(printed, "7\n" + malformedLines({0, 1, 2, 3, 4}));
    EXPECT_EQ(g.mSamples[5]->mID, 9);
    // An object in place of the array puts its members into lanes by key order, "a" before "b",
    // and not by their order in the text.
    auto [o, p2] = readGel(R"({"Samples": {"b": {"name": "second"}, "a": {"name": "first"}}})");
    EXPECT_EQ(p2, "2\n");
    EXPECT_EQ(o.mSamples[0]->mName, "first");
    EXPECT_EQ(o.mSamples[1]->mName, "second");
    // An empty array prints 0 yet leaves the gel at its default of 7 lanes.
    auto [e, p0] = readGel(R"({"Samples": []})");
    EXPECT_EQ(p0, "0\n");
    EXPECT_EQ(e.mNumLanes, 7);
}

// Strings where numbers belong throw ExcNonConvertible out of the constructor, even those spelling
// nan or inf and even inside a fragment, so no partly read gel comes back.
TEST(GelJson, UnconvertibleValuesLeaveTheReader) {
    for (const char* json : {R"({"Voltage": "nan"})", R"({"Time": "soon"})", R"({"WellDamage": "inf"})",
                             R"({"Samples": [{"Fragments": [{"Mass": "x"}]}]})"}) {
        CaptureStdout();
        EXPECT_THROW(Gel(JsonTree::parse(json)), ExcNonConvertible) << json;
        GetCapturedStdout();
    }
}
