// What a file can make the model allocate and compute is bounded: lanes, bands and values.
#include "model/Budget.h"
#include "model/Gel.h"
#include "model/GelSim.h"
#include "model/GelSimTuning.h"
#include "model/Sample.h"
#include "platform/core/JsonTree.h"
#include "platform/core/XmlTree.h"
#include "tests/model/ModelText.h"

#include <gtest/gtest.h>

using namespace velmor;
using GelSim::gTuning;
using GelSim::Tuning;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

std::string sampleJson(int fragments, int weights) {
    return test::sampleJson(fragments, weights);
}

std::string gelJson(int lanes, int fragments, int weights) {
    return test::gelJson(lanes, sampleJson(fragments, weights));
}

class FileBounds : public ::testing::Test {
protected:
    void SetUp() override { mSaved = gTuning; }
    void TearDown() override { gTuning = mSaved; }
    Tuning mSaved;
};

} // namespace

TEST_F(FileBounds, BandCountMatchesTheBandsMade) {
    Sample s;
    auto add = [&](int dye, float mass, std::vector<float> weights) {
        Sample::Fragment f;
        f.mBases = 500;
        f.mMass = mass;
        f.mDye = dye;
        f.mAggregate.mWeights = std::move(weights);
        s.mFragments.push_back(f);
    };
    add(-1, 10, {1});
    add(-1, 10, {1, 0, 2, 0.5f});
    add(-1, 10, {0, 0});
    add(-1, 10, {});
    add(-1, 10, {-1, 2});
    add(0, 5, {1});  // a dye with mass
    add(1, 0, {1});  // a dye without
    add(99, 5, {1}); // no such dye
    size_t made = 0;
    for (int i = 0; i < int(s.mFragments.size()); ++i)
        made += GelSim::fragToBands(s, i, Rectf(0, 0, 10, 10), 0, GelSim::Context{70, 1, 100}).size();
    EXPECT_EQ(made, 1u + 3 + 1 + 1 + 1 + 1);
    EXPECT_EQ(GelSim::countBands(s), made);
}

// A sample or gel file whose bands would exceed the budget is refused while it is read, so
// nothing is computed and nothing replaces what the user has.
TEST_F(FileBounds, FilesOverTheBandBudgetAreRefused) {
    ASSERT_EQ(Budget::kMaxBands, 100000);
    EXPECT_EQ(GelSim::countBands(Sample(JsonTree::parse(sampleJson(100, 1000)))), 100000u);
    struct Case {
        const char* name;
        std::function<void()> read;
    };
    const std::vector<Case> cases = {
        {"sample of 101 x 1000 bands", [] { Sample(JsonTree::parse(sampleJson(101, 1000))); }},
        {"gel of 7 lanes x 15 x 1000 bands", [] { Gel(JsonTree::parse(gelJson(7, 15, 1000))); }},
        {"older XML sample of 101 x 1000 bands",
         [] {
             std::string fragment = "<Fragment Bases=\"500\" Mass=\"5\">";
             for (int size = 1; size <= 1000; ++size)
                 fragment += "<Aggregate Size=\"" + std::to_string(size) + "\" Weight=\"1\"/>";
             fragment += "</Fragment>";
             std::string xml = "<Sample name=\"big\">";
             for (int f = 0; f < 101; ++f)
                 xml += fragment;
             Sample(XmlTree::parse(xml + "</Sample>"));
         }},
    };
    for (const Case& c : cases) {
        std::string error = "read";
        CaptureStdout();
        try {
            c.read();
        } catch (const ExcNonConvertible& e) {
            error = e.what();
        }
        GetCapturedStdout();
        EXPECT_NE(error.find("bands, more than 100000"), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(FileBounds, GelFileOfMoreLanesThanAGelCanShowIsRefused) {
    CaptureStdout();
    EXPECT_THROW(Gel(JsonTree::parse(gelJson(Tuning::kMaxNumLanes + 1, 1, 1))), ExcNonConvertible);
    Gel g(JsonTree::parse(gelJson(Tuning::kMaxNumLanes, 1, 1)));
    GetCapturedStdout();
    EXPECT_EQ(g.mSamples.size(), size_t(Tuning::kMaxNumLanes));
}

// The 21 MB gel file of 7 lanes x 1,500 fragments x 1,000 weights is refused by its number of
// values before any node is built.
TEST_F(FileBounds, HugeGelFileIsRefusedBeforeItIsBuilt) {
    std::string text = gelJson(7, 1500, 1000);
    ASSERT_GT(text.size(), size_t(20) << 20);
    EXPECT_THROW(JsonTree::parse(text), JsonTree::ExcJsonParserError);
}

// Lane counts from the tuning file size the lane list of every gel read afterwards.
TEST_F(FileBounds, TuningLaneCountsAndMultimerMaximumAreBounded) {
    struct Case {
        const char* text;
        int lanesMin, lanesMax, multimer;
    };
    const Case cases[] = {
        {R"({"Slider": {"NumLanesMin": 2000000000}})", 100, 20, 7},
        {R"({"Slider": {"NumLanesMin": 1000.0e5, "NumLanesMax": 1000.0e5}})", 100, 100, 7},
        {R"({"Slider": {"NumLanesMin": -5, "NumLanesMax": 0}})", 1, 1, 7},
        {R"({"Slider": {"AggregateMaxMultimer": 2000000000}})", 7, 20, 1000},
        {R"({"Slider": {"AggregateMaxMultimer": 0}})", 7, 20, 1},
    };
    for (const Case& c : cases) {
        gTuning = mSaved;
        gTuning.load(JsonTree::parse(c.text));
        EXPECT_EQ(gTuning.mSliderNumLanesMin, c.lanesMin) << c.text;
        EXPECT_EQ(gTuning.mSliderNumLanesMax, c.lanesMax) << c.text;
        EXPECT_EQ(gTuning.mSliderAggregateMaxMultimer, c.multimer) << c.text;
    }
    // Bounded also when a later key fails to convert.
    gTuning = mSaved;
    EXPECT_THROW(
        gTuning.load(JsonTree::parse(R"({"Slider": {"NumLanesMin": 2000000000, "GelRotateMax": "x"}})")),
        ExcNonConvertible);
    EXPECT_EQ(gTuning.mSliderNumLanesMin, 100);

    CaptureStdout();
    Gel g(JsonTree::parse(gelJson(7, 1, 1)));
    GetCapturedStdout();
    EXPECT_EQ(g.mNumLanes, 100);
    EXPECT_EQ(g.mSamples.size(), 100u);
}
