#include "AppFixture.h"

#include "model/Budget.h"
#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "sample/FragmentView.h"
#include "sample/SampleSettingsView.h"
#include "sample/SampleView.h"
#include "tests/model/ModelText.h"
#include "ui/SliderView.h"

namespace velmor::test {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// A DNA sample whose tally is exactly t: fragments share the weights and bands out evenly.
std::shared_ptr<Sample> sampleOfTally(const Budget::Tally& t) {
    auto s = std::make_shared<Sample>();
    for (int64_t i = 0; i < t.mFragments; ++i) {
        Sample::Fragment f;
        f.mBases = 1000 + int(i % 9000);
        f.mMass = 10.f;
        const int64_t weights = t.mWeights / t.mFragments + (i < t.mWeights % t.mFragments ? 1 : 0);
        const int64_t bands = t.mBands / t.mFragments + (i < t.mBands % t.mFragments ? 1 : 0);
        f.mAggregate.mWeights.assign(size_t(weights), 0.f);
        std::fill_n(f.mAggregate.mWeights.begin(), bands, 1.f);
        s->mFragments.push_back(f);
    }
    return s;
}

// Two generators at the same point of their sequences.
bool sameDraws(Rand a, Rand b) {
    for (int i = 0; i < 4; ++i)
        if (a.nextUint() != b.nextUint())
            return false;
    return true;
}

// The start-up gel with the ladder in lane 0, and what opening, dropping and editing do at and
// past the budgets.
class BudgetApp : public LaunchedAppFixture {
protected:
    Budget::Tally tally() const { return Budget::tally(*mApp->mGelView->mGel); }

    // Fills a hidden lane so the gel holds exactly its budgets of bands, fragments and weights:
    // a hidden lane keeps its sample, which counts, but has no bands to compute or draw.
    void fillToTheBudgets() {
        Gel& gel = *mApp->mGelView->mGel;
        const int shown = gel.mNumLanes;
        const Budget::Tally room =
            Budget::Tally{Budget::kMaxBands, Budget::kMaxFragments, Budget::kMaxWeights} - tally();
        gel.setNumLanes(shown + 1);
        gel.setSample(sampleOfTally(room), shown);
        gel.setNumLanes(shown);
        mApp->mGelView->samplesChanged();
        ASSERT_EQ(tally(), (Budget::Tally{Budget::kMaxBands, Budget::kMaxFragments, Budget::kMaxWeights}));
    }

    glm::ivec2 window(glm::vec2 gelPoint) const {
        return glm::ivec2(gelPoint + mApp->mGelView->mFrame.getUpperLeft());
    }
    glm::ivec2 bandPoint(int lane, int frag) const {
        return window(mApp->mGelView->mGel->getSlowestBandInFragment(lane, frag)->mRect.getCenter());
    }

    void rightClick(glm::ivec2 p) {
        mHarness->mouseMove(p);
        mHarness->mouseDown(p, kRightDown);
        mHarness->mouseUp(p, kRightDown);
    }

    // Selects lane 0's tube and its sample's fragment 0, and finds the fragment editor's multimer
    // graph.
    void openMultimerGraph(std::shared_ptr<SliderView>& graph) {
        GelView& view = *mApp->mGelView;
        view.selectMicrotube(0);
        view.mSampleView->selectFragment(0);
        mHarness->runFrames(2);
        ASSERT_TRUE(view.mSampleView->mFragEditor);
        for (const auto& s : view.mSampleView->mFragEditor->mSliders)
            if (s->mSlider.mGraphSetter)
                graph = s;
        ASSERT_TRUE(graph);
    }

    // Runs an action that the budgets must refuse: one "Over budget" line holding the text,
    // nothing changed.
    void expectRefused(const char* name, const std::function<void()>& action, const std::string& text) {
        const Budget::Tally before = tally();
        const std::string saved = mApp->mGelView->mGel->toJson().serialize();
        CaptureStderr();
        action();
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(err.rfind("Over budget: ", 0), 0u) << name << ": " << err;
        EXPECT_NE(err.find(text + "\n"), std::string::npos) << name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << name << ": " << err;
        EXPECT_EQ(tally(), before) << name;
        EXPECT_EQ(mApp->mGelView->mGel->toJson().serialize(), saved) << name;
    }
};

TEST_F(BudgetApp, OpensAndDropsPastABudgetChangeNothingAndNameIt) {
    GelView& view = *mApp->mGelView;
    const int64_t ladder = tally().mFragments;
    const int64_t room = Budget::kMaxFragments - ladder;
    const fs::path past = write("past.json", wrapSample(test::sampleJson(int(room + 1), 1)));
    const fs::path pastXml = write("past.xml", test::sampleXml(int(room + 1), 0));
    const fs::path bands = write("bands.json", wrapSample(test::sampleJson(100, 1000)));
    const fs::path lanes =
        write("lanes.json", R"({ "Velmor" : { "type" : "gel", "version" : "1.0" }, "Gel" : )" +
                                test::gelJson(101, "{}") + "}");
    const std::string frags =
        std::to_string(Budget::kMaxFragments + 1) + " fragments, more than " + std::to_string(Budget::kMaxFragments) + " in one gel";
    struct Case {
        const char* name;
        fs::path file;
        bool drop;
        std::string line; // on standard error for JSON, standard output for XML
    };
    const Case cases[] = {
        {"sample opened", past, false, "Failed to load .json '\"" + past.string() + "\"': " + frags},
        {"sample dropped", past, true, "Failed to load .json '\"" + past.string() + "\"': " + frags},
        {"XML sample dropped", pastXml, true, "Failed to load .xml '\"" + pastXml.string() + "\"': " + frags},
        {"100,000 bands beside the ladder", bands, true,
         "Failed to load .json '\"" + bands.string() + "\"': " +
             std::to_string(Budget::kMaxBands + tally().mBands) + " bands, more than 100000 in one gel"},
        {"gel of 101 lanes", lanes, false,
         "Failed to load .json '\"" + lanes.string() + "\"': 101 lanes, more than 100 in one gel"},
    };
    const auto gel = view.mGel;
    const std::string saved = gel->toJson().serialize();
    for (const Case& c : cases) {
        const glm::vec2 drop(view.mFrame.x1 + 1.5f * gel->mLaneWidth, view.mFrame.getCenter().y);
        CaptureStdout();
        CaptureStderr();
        mApp->load(c.file, c.drop ? &drop : nullptr, nullptr);
        const std::string err = GetCapturedStderr();
        const std::string out = GetCapturedStdout();
        const bool xml = c.file.extension() == ".xml";
        EXPECT_NE((xml ? out : err).find(c.line + "\n"), std::string::npos) << c.name << ": " << out << err;
        EXPECT_EQ(view.mGel, gel) << c.name;
        EXPECT_EQ(gel->toJson().serialize(), saved) << c.name;
    }

    // At the budget the sample lands.
    const fs::path at = write("at.json", wrapSample(test::sampleJson(int(room), 1, -1, "at")));
    CaptureStdout();
    mApp->load(at, nullptr, nullptr);
    GetCapturedStdout();
    ASSERT_TRUE(view.getSample(1));
    EXPECT_EQ(view.getSample(1)->mName, "at");
    EXPECT_EQ(tally().mFragments, Budget::kMaxFragments);
}

TEST_F(BudgetApp, EditsThatWouldPassABudgetAreRefused) {
    fillToTheBudgets();
    GelView& view = *mApp->mGelView;
    auto ladder = view.getSample(0);
    view.selectMicrotube(0);
    mHarness->runFrames(2);
    ASSERT_TRUE(view.mSampleView);
    // Bands are checked first, and every edit here adds at least one.
    const std::string bands = "bands, more than 100000 in one gel";

    // A refused fragment takes no draws: the one made once there is room is the same.
    const auto sampleView = view.mSampleView;
    const Rand viewDraws = sampleView->mRand;
    const Rand sharedDraws = Rand::sBase;
    expectRefused(
        "+ button", [&] { EXPECT_FALSE(view.mSampleView->newFragment()); }, bands);
    EXPECT_TRUE(sameDraws(sampleView->mRand, viewDraws));
    expectRefused(
        "right-click on the selected lane",
        [&] {
            rightClick(window({0.5f * view.mGel->mLaneWidth, 300.f}));
        },
        bands);
    EXPECT_TRUE(sameDraws(sampleView->mRand, viewDraws));
    // Selecting the empty lane would give it a sample and a new sample view: neither happens.
    expectRefused(
        "right-click on an empty lane",
        [&] {
            rightClick(window({2.5f * view.mGel->mLaneWidth, 300.f}));
        },
        bands);
    EXPECT_FALSE(view.getSample(2));
    EXPECT_EQ(view.mSelectedMicrotube, 0);
    EXPECT_EQ(view.mSampleView, sampleView);
    EXPECT_TRUE(sameDraws(sampleView->mRand, viewDraws));
    EXPECT_TRUE(sameDraws(Rand::sBase, sharedDraws));
    expectRefused(
        "Alt-press on a band",
        [&] {
            const glm::ivec2 p = bandPoint(0, 0);
            mHarness->mouseMove(p);
            mHarness->keyDown(kKeyLAlt);
            mHarness->mouseDown(p);
            mHarness->mouseUp(p);
            mHarness->keyUp(kKeyLAlt);
        },
        bands);
    expectRefused(
        "Alt-drag of a tube",
        [&] {
            const glm::ivec2 from = window(view.calcMicrotubeRect(0).getCenter());
            const glm::ivec2 to = window(view.calcMicrotubeRect(3).getCenter());
            mHarness->mouseMove(from);
            mHarness->keyDown(kKeyLAlt);
            mHarness->mouseDown(from);
            mHarness->mouseMove(to);
            mHarness->mouseUp(to);
            mHarness->keyUp(kKeyLAlt);
            EXPECT_FALSE(view.getSample(3));
        },
        std::to_string(Budget::kMaxBands + Budget::tally(*ladder).mBands) + " " + bands);

    // The fragment editor's multimer graph: one more positive weight is one more band.
    std::shared_ptr<SliderView> graph;
    ASSERT_NO_FATAL_FAILURE(openMultimerGraph(graph));
    expectRefused(
        "multimer graph",
        [&] {
            std::vector<float> w = graph->mSlider.mGraphGetter();
            *std::find(w.begin(), w.end(), 0.f) = 1.f;
            graph->mSlider.mGraphSetter(w);
        },
        "100001 bands, more than 100000 in one gel");

    // The buffer-and-dyes panel: a dye's first entry is a new fragment.
    view.mSampleView->selectFragment(-1);
    view.mSampleView->openSettingsView(true);
    ASSERT_TRUE(view.mSampleView->mSettingsView);
    const auto dyeSlider = view.mSampleView->mSettingsView->mSliders.at(3);
    ASSERT_EQ(ladder->getDye(3), 0.f);
    expectRefused(
        "dye mass", [&] { dyeSlider->mSlider.mSetter(5.f); }, bands);
}

// A slider dragged past a budget asks again at every move: the refusal is one line per gesture,
// from the press to the release, and the next gesture prints its own.
TEST_F(BudgetApp, ASliderDraggedPastABudgetPrintsOneLinePerGesture) {
    fillToTheBudgets();
    GelView& view = *mApp->mGelView;
    std::shared_ptr<SliderView> graph;
    ASSERT_NO_FATAL_FAILURE(openMultimerGraph(graph));
    const auto ladder = view.getSample(0);
    const std::string saved = view.mGel->toJson().serialize();

    // Presses at a and drags to b in steps (points of the slider view's bounds), then releases.
    auto gesture = [&](const SliderView& slider, glm::vec2 a, glm::vec2 b) {
        const glm::ivec2 from(glm::round(transformPoint(slider.getChildToRootMatrix(), a)));
        const glm::ivec2 to(glm::round(transformPoint(slider.getChildToRootMatrix(), b)));
        mHarness->mouseMove(from);
        CaptureStderr();
        mHarness->mouseDown(from);
        mHarness->mouseDragTo(from, to, 6);
        mHarness->mouseUp(to);
        return GetCapturedStderr();
    };
    auto overBudgetLines = [](const std::string& err) {
        size_t n = 0;
        for (size_t at = err.find("Over budget: "); at != std::string::npos;
             at = err.find("Over budget: ", at + 1))
            ++n;
        return n;
    };

    // Across the multimer columns at weight 1: each new positive weight is one more band.
    const Slider& g = graph->mSlider;
    const float column = (g.mEndpoint[1].x - g.mEndpoint[0].x) / 7;
    const float top = g.mEndpoint[0].y - g.mGraphHeight + 6;
    for (int i = 0; i < 2; ++i) {
        const std::string err = gesture(*graph, {std::round(g.mEndpoint[0].x + 1.5f * column), top},
                                        {std::round(g.mEndpoint[0].x + 5.5f * column), top});
        EXPECT_EQ(overBudgetLines(err), 1u) << "multimer graph, gesture " << i << ": " << err;
    }

    // Along a dye's bar: a first mass is a new dye entry with its band.
    view.mSampleView->selectFragment(-1);
    view.mSampleView->openSettingsView(true);
    mHarness->runFrames(1);
    ASSERT_TRUE(view.mSampleView->mSettingsView);
    const auto dye = view.mSampleView->mSettingsView->mSliders.at(3);
    const Slider& d = dye->mSlider;
    const auto bar = [&](float t) {
        return glm::vec2(std::round(glm::mix(d.mEndpoint[0].x, d.mEndpoint[1].x, t)), d.mEndpoint[0].y);
    };
    for (int i = 0; i < 2; ++i) {
        const std::string err = gesture(*dye, bar(0.2f), bar(0.8f));
        EXPECT_EQ(overBudgetLines(err), 1u) << "dye slider, gesture " << i << ": " << err;
    }
    EXPECT_EQ(ladder->getDye(3), 0.f);
    EXPECT_EQ(view.mGel->toJson().serialize(), saved);
}

} // namespace
} // namespace velmor::test
