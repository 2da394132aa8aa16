/*
 * Tests reading and writing samples as JSON trees: the exact text of a saved sample file,
 * bit-exact round trips of float fields, the reader's defaults and its case-blind key lookup, the
 * throwing on values that do not convert, the buffer reader, and origin links that are written but
 * not read back. Fragment cases are fed through a whole Sample parse, so they take the same path
 * as a file. The last test covers the colour helpers from ColorJson.
 */
#include "model/ColorJson.h"
#include "model/Sample.h"
#include "platform/core/JsonTree.h"

#include "JsonTestUtil.h"
#include "tests/support/Crlf.h"

#include <gtest/gtest.h>

using namespace velmor;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using velmor::test::crlf;
using velmor::test::sameBits;
using velmor::test::wrapSaveFile;

namespace {

// Wraps one fragment object in a Fragments array; at(0) makes a parse that yields no fragment
// throw instead of reading past the end.
Sample::Fragment readFragment(const std::string& json) {
    Sample s(JsonTree::parse(R"({"Fragments": [)" + json + "]}"));
    EXPECT_EQ(s.mFragments.size(), 1u);
    return s.mFragments.at(0);
}

} // namespace

TEST(SampleJson, GoldenBytesOfASavedSampleFile) {
    Sample s;
    s.mName = "Ladder";
    s.mIconName = "ladder";
    s.mIconScale = 0.5f;
    s.mID = 3;
    Sample::Fragment f;
    f.mBases = 1000;
    f.mMass = 50;
    f.mDegrade = 0.25f;
    f.mAggregate.mWeights = {1, 0.5f};
    s.mFragments.push_back(f);
    // No Orange G entry exists yet, so setDye with dye 3 appends one; it appears second in the
    // text with Bases 0 and the grey default colour.
    s.setDye(3, 10);
    // Keys come out in byte order, not insertion order: the header is added first but Sample sorts
    // before Velmor, and lowercase keys such as icon follow every capitalised one.
    const std::string expected = R"({
   "Sample" : {
      "Buffer" : {
         "Acetate" : 0,
         "Borate" : 44.5,
         "EDTA" : 1,
         "Tris" : 44.5
      },
      "Fragments" : [
         {
            "Aggregate" : [ 1, 0.5 ],
            "AspectRatio" : 1,
            "Bases" : 1000,
            "Color" : [ 0.5, 0.5, 0.5 ],
            "Degrade" : 0.25,
            "Mass" : 50
         },
         {
            "Aggregate" : [ 1 ],
            "AspectRatio" : 1,
            "Bases" : 0,
            "Color" : [ 0.5, 0.5, 0.5 ],
            "Degrade" : 0,
            "Dye" : "Orange G",
            "Mass" : 10
         }
      ],
      "icon" : "ladder",
      "iconScale" : 0.5,
      "id" : 3,
      "name" : "Ladder"
   },
   "Velmor" : {
      "type" : "sample",
      "version" : "1.0"
   }
}
)";
    // crlf turns the literal's line ends into the CRLF the serializer writes.
    EXPECT_EQ(wrapSaveFile(s.toJson(), "sample").serialize(), crlf(expected));
}

TEST(SampleJson, RoundTripIsBitExact) {
    Sample s;
    // A quote, a tab and a backslash in the name make the writer's escaping and the reader's
    // unescaping cancel exactly.
    s.mName = "tricky \"name\"\twith\\escapes";
    s.mIconScale = 1.f / 3.f;
    s.mBuffer = Buffer(0.1f, 1e-7f, 199.99f, 3.3f);
    Sample::Fragment f;
    f.mBases = 12345;
    f.mMass = 0.1f;
    // Values such as 1.9999999f and 1/3 need every digit in the text; sameBits catches any
    // rounding on the way back.
    f.mDegrade = 1.9999999f;
    f.mAspectRatio = 7.77f;
    f.mColor = Color(0.1f, 0.2f, 0.3f);
    f.mAggregate.mWeights = {0.3f, 0, 2.f / 3.f};
    s.mFragments.push_back(f);
    Sample back(JsonTree::parse(s.toJson().serialize()));
    EXPECT_EQ(back.mName, s.mName);
    EXPECT_TRUE(sameBits(back.mIconScale, s.mIconScale));
    EXPECT_EQ(back.mBuffer, s.mBuffer);
    ASSERT_EQ(back.mFragments.size(), 1u);
    const auto& g = back.mFragments[0];
    EXPECT_EQ(g.mBases, 12345);
    EXPECT_TRUE(sameBits(g.mMass, f.mMass));
    EXPECT_TRUE(sameBits(g.mDegrade, f.mDegrade));
    EXPECT_TRUE(sameBits(g.mAspectRatio, f.mAspectRatio));
    EXPECT_EQ(g.mColor, f.mColor);
    EXPECT_EQ(g.mAggregate, f.mAggregate);
}

TEST(SampleJson, SampleReaderDefaults) {
    Sample s(JsonTree::parse("{}"));
    EXPECT_EQ(s.mName, "");
    EXPECT_EQ(s.mIconName, "");
    EXPECT_EQ(s.mIconScale, 1.f);
    EXPECT_EQ(s.mID, -1);
    EXPECT_TRUE(s.mFragments.empty());
    EXPECT_EQ(s.mBuffer, kBufferPresets[kBufferPresetTBE]);
    // Keys match regardless of case: NAME, Id and ICONSCALE fill the name, id and icon scale.
    Sample named(JsonTree::parse(R"({"NAME": "x", "Id": 4, "ICONSCALE": 2})"));
    EXPECT_EQ(named.mName, "x");
    EXPECT_EQ(named.mID, 4);
    EXPECT_EQ(named.mIconScale, 2.f);
}

TEST(SampleJson, FragmentReaderDefaults) {
    Sample::Fragment f = readFragment("{}");
    EXPECT_EQ(f.mBases, 0);
    EXPECT_EQ(f.mMass, 0.f);
    EXPECT_EQ(f.mDegrade, 0.f);
    EXPECT_EQ(f.mDye, -1);
    EXPECT_EQ(f.mAspectRatio, 1.f);
    // A fragment read from JSON without Color is black, while a constructed one is grey 0.5, so a
    // missing key does not give the in-memory default.
    EXPECT_EQ(f.mColor, Color::black()) << "not the grey default";
    EXPECT_EQ(f.mAggregate.mWeights, std::vector<float>{1.f});
    EXPECT_EQ(f.mOriginSample, nullptr);
    EXPECT_EQ(f.mOriginSampleFrag, -1);
}

TEST(SampleJson, FragmentMembers) {
    struct Case {
        const char* json;
        int dye;
        Color color;
        std::vector<float> weights;
    };
    // Dye names must match a table name exactly, and an empty name gives -1. A Color array of any
    // length but three is ignored. An empty Aggregate reads as no weights, unlike a missing one,
    // which gives {1}.
    const Case cases[] = {
        {R"({"Dye": "Orange G"})", 3, Color::black(), {1}},
        {R"({"dye": "Xylene cyanol"})", 0, Color::black(), {1}},
        {R"({"Dye": ""})", -1, Color::black(), {1}},
        {R"({"Color": [1, 0]})", -1, Color::black(), {1}},
        {R"({"Color": [1, 0, 0, 1]})", -1, Color::black(), {1}},
        {R"({"color": [0.25, 0.5, 1]})", -1, Color(0.25f, 0.5f, 1), {1}},
        {R"({"Aggregate": []})", -1, Color::black(), {}},
        {R"({"Aggregate": [0, 2, 1.5]})", -1, Color::black(), {0, 2, 1.5f}},
    };
    for (const auto& c : cases) {
        Sample::Fragment f = readFragment(c.json);
        EXPECT_EQ(f.mDye, c.dye) << c.json;
        EXPECT_EQ(f.mColor, c.color) << c.json;
        EXPECT_EQ(f.mAggregate.mWeights, c.weights) << c.json;
    }
}

TEST(SampleJson, UnknownDyeNameIsReportedAndReadsAsDna) {
    CaptureStderr();
    // The dye name differs only in case, so it is unknown: one line goes to stderr, the fragment
    // reads as plain DNA with dye -1, and its other keys still load.
    Sample::Fragment f = readFragment(R"({"Dye": "orange G", "Bases": 300})");
    EXPECT_EQ(GetCapturedStderr(), "Unknown dye 'orange G'\n");
    EXPECT_EQ(f.mDye, -1);
    EXPECT_EQ(f.mBases, 300);
}

TEST(SampleJson, UnconvertibleValuesLeaveTheReader) {
    // Each value throws ExcNonConvertible out of the constructor instead of falling back: a
    // fractional or too large Bases, words or non-finite numbers given as strings for floats, and
    // a non-number inside Color or Aggregate.
    for (const char* json : {R"({"Bases": 1.5})", R"({"Mass": "lots"})", R"({"Mass": "nan"})",
                             R"({"Degrade": "inf"})", R"({"AspectRatio": ""})", R"({"Color": [1, "x", 0]})",
                             R"({"Aggregate": [1, "-Infinity"]})", R"({"Bases": 1e12})"}) {
        EXPECT_THROW(Sample(JsonTree::parse(std::string(R"({"Fragments": [)") + json + "]}")),
                     ExcNonConvertible)
            << json;
    }
    EXPECT_THROW(Sample(JsonTree::parse(R"({"iconScale": "NaN"})")), ExcNonConvertible);
    // Every weight can become a band: a list longer than the multimer cap does not convert.
    std::string weights(Aggregate::kMaxSize * 2, ',');
    for (size_t i = 0; i < weights.size(); i += 2)
        weights[i] = '1';
    weights.pop_back();
    EXPECT_EQ(Aggregate(JsonTree::parse("[" + weights + "]")).mWeights.size(), size_t(Aggregate::kMaxSize));
    // One weight beyond the cap throws.
    EXPECT_THROW(Aggregate(JsonTree::parse("[" + weights + ",1]")), ExcNonConvertible);
    EXPECT_THROW(Sample(JsonTree::parse(R"({"Buffer": {"Tris": "x"}})")), ExcNonConvertible);
}

TEST(SampleJson, BufferReaderStartsFromZero) {
    // Missing members read as 0, not as the TBE preset. The constructor order is Tris, Borate,
    // Acetate, EDTA, as the second case shows.
    EXPECT_EQ(Buffer(JsonTree::parse(R"({"Tris": 40})")), Buffer(40, 0, 0, 0));
    EXPECT_EQ(Buffer(JsonTree::parse(R"({"edta": 1, "ACETATE": 20, "Tris": 40})")), Buffer(40, 0, 20, 1));
    // An empty object gives all zeros, which is the H2O preset.
    EXPECT_EQ(Buffer(JsonTree::parse("{}")), kBufferPresets[kBufferPresetH2O]);
    // toJson names its tree Buffer, and reading that tree back gives TAE again.
    JsonTree b = kBufferPresets[kBufferPresetTAE].toJson();
    EXPECT_EQ(b.getKey(), "Buffer");
    EXPECT_EQ(Buffer(b), kBufferPresets[kBufferPresetTAE]);
}

TEST(SampleJson, OriginLinksAreWrittenButNeverRead) {
    auto lane = std::make_shared<Sample>();
    lane->mFragments.resize(3);
    Sample loupe;
    Sample::Fragment f;
    f.mOriginSample = lane;
    f.mOriginSampleFrag = 2;
    loupe.mFragments.push_back(f);
    JsonTree t = loupe.toJson();
    const JsonTree& written = t.getChild("Fragments").getChild(size_t(0));
    char expected[32];
    // OriginSample is written as the %p text of the pointer, so it only means something in the
    // running process; the reader ignores both keys and leaves null and -1.
    std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(lane.get()));
    EXPECT_EQ(written.getChild("OriginSample").getValue(), expected);
    EXPECT_EQ(written.getChild("OriginSampleFrag").getValue<int>(), 2);
    Sample back(JsonTree::parse(t.serialize()));
    EXPECT_EQ(back.mFragments.at(0).mOriginSample, nullptr);
    EXPECT_EQ(back.mFragments.at(0).mOriginSampleFrag, -1);
    // With no fragments the Fragments key is still written, only empty.
    EXPECT_FALSE(Sample().toJson().getChild("Fragments").hasChildren());
}

TEST(SampleJson, EmptyWeightListIsNotWritten) {
    Sample s;
    s.mFragments.resize(1);
    s.mFragments[0].mAggregate.mWeights.clear();
    JsonTree t = s.toJson();
    // An empty weight list is left out, so reading the tree back gives the default {1}: empty
    // weights do not survive a round trip.
    EXPECT_FALSE(t.getChild("Fragments").getChild(size_t(0)).hasChild("Aggregate"));
    EXPECT_EQ(Sample(t).mFragments[0].mAggregate.mWeights, std::vector<float>{1.f});
}

TEST(ColorJson, JsonValueNeedsExactlyThreeElements) {
    Color c(0.5f, 0.5f, 0.5f);
    // jsonValue leaves the colour as it was unless the array has exactly three elements; the
    // lookup ignores case, so "C" finds "c".
    jsonValue(JsonTree::parse(R"({"c": [1, 2]})"), "c", c);
    EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f));
    jsonValue(JsonTree::parse(R"({"c": [1, 0, 0.5]})"), "C", c);
    EXPECT_EQ(c, Color(1, 0, 0.5f));
    EXPECT_EQ(toJson(c, "Color").serialize(), "[ 1, 0, 0.5 ]\r\n");
}
