/*
 * Tests the older XML sample reader: element names match in any case but attribute names only
 * exactly, bad numbers mostly fall back to defaults instead of throwing, colours come from hex
 * text, and Aggregate elements set multimer weights by size, with one stderr line for each
 * malformed element. Aggregate values that do not convert are the case that throws. The last test
 * loads the shipped 1 kb ladder, lays it out in a Gel and checks the order of the bands.
 */
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/XmlTree.h"

#include <gtest/gtest.h>

using namespace velmor;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

namespace {

// The exact stderr line for one malformed Aggregate element; tests repeat it once per expected bad
// element.
const char* kMalformed =
    "ERROR Sample::loadXml malformed <Aggregate> node; needs Size and Weight attributes.\n";

Sample::Fragment readFragment(const std::string& inner) {
    Sample s(XmlTree::parse("<Sample><Fragment>" + inner + "</Fragment></Sample>"));
    EXPECT_EQ(s.mFragments.size(), 1u);
    return s.mFragments.at(0);
}

} // namespace

TEST(SampleXml, SampleAttributesAndDefaults) {
    Sample s(
        XmlTree::parse(R"(<sample name="L" icon="ic" iconScale="0.25"><fragment/><FRAGMENT/></sample>)"));
    EXPECT_EQ(s.mName, "L");
    EXPECT_EQ(s.mIconName, "ic");
    EXPECT_EQ(s.mIconScale, 0.25f);
    EXPECT_EQ(s.mFragments.size(), 2u);
    EXPECT_EQ(s.mID, -1);
    EXPECT_EQ(s.mBuffer, kBufferPresets[kBufferPresetTBE]);
    // An iconScale that is not a finite number leaves 1 instead of throwing.
    for (const char* doc : {"<Sample/>", R"(<Sample iconScale="big"/>)", R"(<Sample iconScale="nan"/>)"}) {
        Sample d(XmlTree::parse(doc));
        EXPECT_EQ(d.mName, "") << doc;
        EXPECT_EQ(d.mIconScale, 1.f) << doc;
    }
    Sample wrongCase(XmlTree::parse(R"(<Sample Name="x"/>)"));
    EXPECT_EQ(wrongCase.mName, "") << "attribute names are exact";
}

TEST(SampleXml, FragmentDefaultsAndFallbacks) {
    Sample::Fragment f = readFragment("");
    EXPECT_EQ(f.mBases, 0);
    EXPECT_EQ(f.mMass, 0.f);
    EXPECT_EQ(f.mDye, -1);
    EXPECT_EQ(f.mAspectRatio, 1.f);
    EXPECT_EQ(f.mColor, Color(0.5f, 0.5f, 0.5f)) << "no Color element keeps the grey";
    EXPECT_EQ(f.mAggregate.mWeights, std::vector<float>{1.f});

    // Element names of the fields match in any case too.
    Sample::Fragment g = readFragment(R"(<bases value="750"/><MASS value="12.5"/><Degrade value="0.5"/>)");
    EXPECT_EQ(g.mBases, 750);
    EXPECT_EQ(g.mMass, 12.5f);
    EXPECT_EQ(g.mDegrade, 0.5f);

    // Unlike the JSON reader, values that do not convert here keep the defaults instead of
    // throwing.
    Sample::Fragment bad = readFragment(R"(<Bases value="1.5"/><Mass value="x"/><Degrade value="inf"/>)");
    EXPECT_EQ(bad.mBases, 0);
    EXPECT_EQ(bad.mMass, 0.f);
    EXPECT_EQ(bad.mDegrade, 0.f);
}

TEST(SampleXml, Colors) {
    struct Case {
        const char* inner;
        Color color;
    };
    // The value is hex read as RRGGBB, so ff8000 gives 1, 128/255, 0. Digits are read up to the
    // first non-hex character: "#" stops at once and gives black, and "80zz" keeps 0x80 in the
    // blue byte.
    const Case cases[] = {
        {R"(<Color value="ff8000"/>)", Color(1, 128 / 255.f, 0)},
        {R"(<Color value="0000FF"/>)", Color(0, 0, 1)},
        {R"(<Color value="#ff8000"/>)", Color::black()},
        {R"(<Color/>)", Color::black()},
        {R"(<Color value="80zz"/>)", Color(0, 0, 128 / 255.f)},
        {R"(<Color value="fffffffffff"/>)", Color(1, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFragment(c.inner).mColor, c.color) << c.inner;
}

TEST(SampleXml, AggregateElements) {
    struct Case {
        const char* inner;
        std::vector<float> weights;
        int malformedLines;
    };
    // Size s sets the weight at index s-1, and the list grows to the largest size with zeros
    // between; index 0 starts at 1, so Size 2 alone gives {1,3}. A repeated size overwrites.
    // Elements with a missing or wrongly cased attribute, a size of 0 or less, or a size over 1000
    // are skipped with a message each.
    const Case cases[] = {
        {R"(<Aggregate Size="1" Weight="2"/><Aggregate Size="3" Weight="1"/>)", {2, 0, 1}, 0},
        {R"(<Aggregate Size="2" Weight="3"/>)", {1, 3}, 0},
        {R"(<aggregate Size="2" Weight="3"/><Aggregate Size="2" Weight="4"/>)", {1, 4}, 0},
        {R"(<Aggregate Size="2"/>)", {1}, 1},
        {R"(<Aggregate Weight="2"/><Aggregate size="2" Weight="2"/>)", {1}, 2},
        {R"(<Aggregate Size="0" Weight="2"/><Aggregate Size="-4" Weight="2"/>)", {1}, 2},
        {R"(<Aggregate Size="1001" Weight="2"/><Aggregate Size="2147483647" Weight="2"/>)", {1}, 2},
        {R"(<Aggregate Size="1000" Weight="1"/>)",
         [] {
             std::vector<float> w(1000, 0.f);
             w[0] = 1;
             w[999] = 1;
             return w;
         }(),
         0},
    };
    for (const auto& c : cases) {
        // Capturing per case ties the counted messages to one fragment's elements.
        CaptureStderr();
        Sample::Fragment f = readFragment(c.inner);
        std::string err = GetCapturedStderr();
        EXPECT_EQ(f.mAggregate.mWeights, c.weights) << c.inner;
        std::string expected;
        for (int i = 0; i < c.malformedLines; ++i)
            expected += kMalformed;
        EXPECT_EQ(err, expected) << c.inner;
    }
}

TEST(SampleXml, UnconvertibleAggregateLeavesTheReader) {
    // A Size that is empty or not a number, or a fractional Weight, throws
    // XmlTree::ExcNonConvertible instead of being reported as malformed.
    for (const char* inner : {R"(<Aggregate Size="x" Weight="1"/>)", R"(<Aggregate Size="2" Weight="0.5"/>)",
                              R"(<Aggregate Size="" Weight="1"/>)"})
        EXPECT_THROW(readFragment(inner), XmlTree::ExcNonConvertible) << inner;
}

TEST(SampleXml, NoSampleElement) {
    CaptureStdout();
    Sample s(XmlTree::parse("<Gel><Fragment/></Gel>"));
    // A missing Sample root is reported on stdout, not stderr, and leaves a default sample.
    EXPECT_EQ(GetCapturedStdout(), "Sample::loadXml no Sample root node\n");
    EXPECT_TRUE(s.mFragments.empty());
    EXPECT_EQ(s.mIconScale, 1.f);
    EXPECT_STREQ(Sample::kRootXMLNodeName, "Sample");
}

TEST(SampleXml, ShippedLadderLoadsAndGivesItsBands) {
    Sample ladder(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
    const std::vector<int> sizes = {10000, 8000, 6000, 5000, 4000, 3500, 3000,
                                    2500,  2000, 1500, 1000, 750,  500,  250};
    ASSERT_EQ(ladder.mFragments.size(), sizes.size());
    float total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(ladder.mFragments[i].mBases, sizes[i]);
        EXPECT_EQ(ladder.mFragments[i].mDye, -1);
        EXPECT_GT(ladder.mFragments[i].mMass, 0.f);
        total += ladder.mFragments[i].mMass;
    }
    // Exact float equality holds only if the fragment masses add up to exactly 500.
    EXPECT_EQ(total, 500.f) << "a 0.5 ug load";
    EXPECT_FALSE(ladder.mName.empty());

    Gel g;
    g.setLayout(390, 520, 7, 20);
    // Putting the ladder in lane 0 gives one band per fragment.
    g.setSample(std::make_shared<Sample>(ladder), 0);
    ASSERT_EQ(g.mBands.size(), sizes.size());
    // Larger fragments travel less: the bands run down the lane in size order.
    for (size_t i = 1; i < g.mBands.size(); ++i)
        EXPECT_LT(g.mBands[i - 1].mRect.y1, g.mBands[i].mRect.y1) << sizes[i];
    // The first band starts below the well's bottom edge, and the last ends above 520, the second
    // value given to setLayout.
    EXPECT_GT(g.mBands.front().mRect.y1, g.getWellBounds(0).y2);
    EXPECT_LT(g.mBands.back().mRect.y2, 520.f);
}
