// The model's budgets: every reader refuses what passes one and reads what is at it, a gel's
// totals count every lane, and the largest model the budgets admit is saved, read back and saved
// again within the readers' limits.
#include "model/Budget.h"
#include "model/Gel.h"
#include "model/GelSim.h"
#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/core/XmlTree.h"
#include "tests/model/ModelText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmor;
using GelSim::gTuning;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

// A float whose save text, %.17g of the value widened to double, is as long as any: 23 characters.
constexpr float kLongest = -1.23456791e-30f;

class Budgets : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = gTuning;
        gTuning.mSliderNumLanesMax = int(Budget::kMaxLanes);
    }
    void TearDown() override { gTuning = mSaved; }
    GelSim::Tuning mSaved;
};

// What a read throws: "" when it reads.
std::string readError(const std::function<void()>& read) {
    CaptureStdout();
    std::string error;
    try {
        read();
    } catch (const ExcBudget& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("not a budget: ") + e.what();
    }
    GetCapturedStdout();
    return error;
}

std::string gelOfTwoLanes(const std::string& sample) {
    return test::gelJson(2, sample);
}

JsonTree wrapped(JsonTree payload) {
    JsonTree root = JsonTree::makeObject();
    JsonTree header = JsonTree::makeObject("Velmor");
    header.addChild(JsonTree("version", "1.0"));
    header.addChild(JsonTree("type", "gel"));
    root.addChild(std::move(header));
    root.addChild(std::move(payload));
    return root;
}

std::string saveText(const Gel& gel) {
    return wrapped(gel.toJson()).serialize();
}

Gel readGel(const std::string& text) {
    CaptureStdout();
    Gel gel(JsonTree::parse(text).getChild("Gel"));
    GetCapturedStdout();
    return gel;
}

// The largest gel the budgets admit, every value at its longest text: 100 lanes, names of
// control characters (escaped as \u0001), 20,000 fragments, half of them dye entries with the
// longest dye name (one weight and one band each), the others of nine weights: 100,000 weights
// and 100,000 bands. With origin links the fragments carry the two keys only a loupe's copies
// have.
Gel largestGel(bool withOrigins) {
    Gel gel;
    gel.setLayout(390, 520, int(Budget::kMaxLanes), 20);
    const std::string text(size_t(Budget::kMaxTextBytes), '\x01');
    const auto longestDye = std::max_element(Dye::kNames.begin(), Dye::kNames.end(),
                                             [](auto a, auto b) { return a.size() < b.size(); });
    auto origin = std::make_shared<Sample>();
    const int perLane = int(Budget::kMaxFragments / Budget::kMaxLanes);
    const int64_t dyes = Budget::kMaxFragments / 2;
    const int dnaWeights = int((Budget::kMaxWeights - dyes) / (Budget::kMaxFragments - dyes));
    for (int lane = 0; lane < Budget::kMaxLanes; ++lane) {
        auto s = std::make_shared<Sample>();
        s->mName = text;
        s->mIconName = text;
        s->mIconScale = kLongest;
        s->mID = INT_MIN;
        s->mBuffer = Buffer(kLongest, kLongest, kLongest, kLongest);
        for (int i = 0; i < perLane; ++i) {
            Sample::Fragment f;
            f.mBases = INT_MIN;
            f.mMass = f.mDegrade = f.mAspectRatio = kLongest;
            f.mColor = Color(kLongest, kLongest, kLongest);
            // DNA: positive weights, a band each; a dye entry of positive mass makes one band.
            if (i % 2)
                f.mAggregate.mWeights.assign(1, kLongest);
            else
                f.mAggregate.mWeights.assign(size_t(dnaWeights), -kLongest);
            if (i % 2) {
                f.mDye = int(longestDye - Dye::kNames.begin());
                f.mMass = -kLongest;
            }
            if (withOrigins) {
                f.mOriginSample = origin;
                f.mOriginSampleFrag = INT_MIN;
            }
            s->mFragments.push_back(f);
        }
        gel.setSample(s, lane);
    }
    return gel;
}

} // namespace

TEST_F(Budgets, ReadersRefuseWhatPassesABudgetAndReadWhatIsAtIt) {
    const std::string longName(size_t(Budget::kMaxTextBytes), 'n');
    struct Case {
        const char* name;
        std::function<void()> read;
        const char* error; // "" when it reads
    };
    auto sampleJson = [](std::string text) { return [text] { Sample(JsonTree::parse(text)); }; };
    auto gelJson = [](std::string text) { return [text] { Gel(JsonTree::parse(text)); }; };
    auto sampleXml = [](std::string text) { return [text] { Sample(XmlTree::parse(text)); }; };
    const std::vector<Case> cases = {
        {"20,000 fragments", sampleJson(test::sampleJson(20000, 1)), ""},
        {"20,001 fragments", sampleJson(test::sampleJson(20001, 1)),
         "20001 fragments, more than 20000 in one gel"},
        {"100,000 weights", sampleJson(test::sampleJson(100, 1000, 1)), ""},
        {"101,000 weights", sampleJson(test::sampleJson(101, 1000, 1)),
         "101000 multimer weights, more than 100000 in one gel"},
        {"1,001 weights in a fragment", sampleJson(test::sampleJson(1, 1001, 1)),
         "1001 multimer weights, more than 1000 in one fragment"},
        {"100,000 bands", sampleJson(test::sampleJson(100, 1000)), ""},
        {"101,000 bands", sampleJson(test::sampleJson(101, 1000)),
         "101000 bands, more than 100000 in one gel"},
        {"a name at the budget", sampleJson(test::sampleJson(1, 1, -1, longName)), ""},
        {"a name past it", sampleJson(test::sampleJson(1, 1, -1, longName + "n")),
         "a name of 1025 bytes, more than 1024"},
        {"two lanes of 10,000 fragments", gelJson(gelOfTwoLanes(test::sampleJson(10000, 1))), ""},
        {"two lanes of 10,001 fragments", gelJson(gelOfTwoLanes(test::sampleJson(10001, 1))),
         "20002 fragments, more than 20000 in one gel"},
        {"100 lanes", gelJson(test::gelJson(100, test::sampleJson(1, 1))), ""},
        {"101 lanes", gelJson(test::gelJson(101, test::sampleJson(1, 1))),
         "101 lanes, more than 100 in one gel"},
        {"XML: 100 multimers of size 1000", sampleXml(test::sampleXml(100, 1000)), ""},
        {"XML: 101 multimers of size 1000", sampleXml(test::sampleXml(101, 1000)),
         "101000 multimer weights, more than 100000 in one gel"},
        {"XML: 20,001 fragments", sampleXml(test::sampleXml(20001, 0)),
         "20001 fragments, more than 20000 in one gel"},
    };
    for (const Case& c : cases) {
        const std::string error = readError(c.read);
        if (*c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        else
            EXPECT_EQ(error, "") << c.name;
    }
}

TEST_F(Budgets, AGelsTotalCountsEveryLaneShownOrHidden) {
    Gel gel;
    gel.setLayout(390, 520, 3, 20);
    auto a = std::make_shared<Sample>(JsonTree::parse(test::sampleJson(8000, 2, 1)));
    auto b = std::make_shared<Sample>(JsonTree::parse(test::sampleJson(8000, 2, 1)));
    gel.setSample(a, 0);
    gel.setSample(b, 2);
    gel.setNumLanes(2); // lane 2 is hidden now, and keeps its sample
    EXPECT_EQ(Budget::tally(gel), (Budget::Tally{16000, 16000, 32000}));

    const Sample fourThousand(JsonTree::parse(test::sampleJson(4000, 1)));
    const Sample fourThousandAndOne(JsonTree::parse(test::sampleJson(4001, 1)));
    EXPECT_NO_THROW(Budget::checkReplace(gel, 1, fourThousand));
    EXPECT_THROW(Budget::checkReplace(gel, 1, fourThousandAndOne), ExcBudget);
    // Replacing a lane's sample takes its share off first.
    EXPECT_NO_THROW(Budget::checkReplace(gel, 0, Sample(JsonTree::parse(test::sampleJson(12000, 1)))));
    EXPECT_NO_THROW(Budget::checkGrowth(gel, {0, 4000, 0}));
    EXPECT_THROW(Budget::checkGrowth(gel, {0, 4001, 0}), ExcBudget);
    EXPECT_THROW(Budget::checkGrowth(gel, {84001, 0, 0}), ExcBudget);
    EXPECT_THROW(Budget::checkGrowth(gel, {0, 0, 68001}), ExcBudget);
}

TEST_F(Budgets, SettingADyeGrowsTheGelByWhatItAdds) {
    Sample s;
    s.setDye(1, 0.f);
    struct Case {
        int dye;
        float mass;
        Budget::Tally growth;
    };
    const Case cases[] = {
        {1, 5.f, {1, 0, 0}}, // a first mass on an entry adds its band
        {1, 0.f, {0, 0, 0}}, // no mass, no band
        {2, 0.f, {0, 1, 1}}, // a new entry: a fragment with its one weight
        {2, 5.f, {1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Budget::growthOfSetDye(s, c.dye, c.mass), c.growth) << c.dye << " " << c.mass;
    s.setDye(1, 5.f);
    EXPECT_EQ(Budget::growthOfSetDye(s, 1, 0.f), (Budget::Tally{-1, 0, 0}));
}

// Everything the budgets admit fits the readers' limits, whatever the values' texts.
TEST_F(Budgets, TheLargestModelsFileFitsTheReadersLimits) {
    const Gel gel = largestGel(true);
    ASSERT_EQ(Budget::tally(gel),
              (Budget::Tally{Budget::kMaxBands, Budget::kMaxFragments, Budget::kMaxWeights}));
    ASSERT_EQ(gel.mBands.size(), size_t(Budget::kMaxBands));
    const std::string text = saveText(gel);
    RecordProperty("bytes", std::to_string(text.size()));
    EXPECT_LT(text.size(), size_t(kMaxReadFileSize));
    const Gel read = readGel(text); // throws past JsonTree::kMaxValues or a budget
    EXPECT_EQ(read.mBands.size(), size_t(Budget::kMaxBands));
}

// Saved, read back and saved again: the same bytes. Run in a child process so its peak memory
// can be read from the kernel's accounting.
TEST_F(Budgets, TheLargestModelSavesReadsAndSavesAgainTheSameWithinAMemoryBound) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const std::string first = saveText(largestGel(false));
        const std::string second = saveText(readGel(first));
        _exit(first == second ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second save differs from the first";
    RecordProperty("peak_kib", std::to_string(usage.ru_maxrss));
#if !defined(__SANITIZE_ADDRESS__)
    // ru_maxrss is in KiB. The sanitizer's shadow memory would count too, so only plain builds.
    EXPECT_LT(usage.ru_maxrss, 320 * 1024); // about 150 MiB measured
#endif
}

TEST_F(Budgets, AnXmlSampleOfTheLargestMultimersSavesAndReadsBackTheSame) {
    CaptureStdout();
    const Sample xml(XmlTree::parse(test::sampleXml(100, 1000)));
    GetCapturedStdout();
    // The reader keeps the default first weight of 1 beside the multimer it reads: two bands each.
    ASSERT_EQ(Budget::tally(xml), (Budget::Tally{200, 100, Budget::kMaxWeights}));
    const std::string first = xml.toJson().serialize();
    const Sample read(JsonTree::parse(first));
    EXPECT_EQ(read.toJson().serialize(), first);
    Gel gel;
    gel.setLayout(390, 520, 7, 20);
    EXPECT_NO_THROW(Budget::checkReplace(gel, 0, read));
}
