/*
 * Tests how the gel view builds a loupe's sample from the bands under a gel point, weighing each
 * band by core, smear or blur and giving degraded pieces a searched length. They also check how
 * loupeSeed turns gel time and point into seeds, and how pinned loupes, the hover loupe and the
 * lane view are created, dragged, picked, focused, closed and released. Most tests use the
 * fixture's gel, view, view collection and draw recorder. Input goes through the collection as in
 * the program, and closing views leave the collection only at its next tick.
 */
#include "GelViewTestUtil.h"

#include "model/Config.h"
#include "platform/gfx/Draw.h"
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {
namespace {

using test::dnaSample;
using LoupeTest = test::GelViewFixture;

// The width of a lane column as the tests assume it: 390 / 7 ≈ 55.7. So 1.5 × it ≈ 83.6 is the
// middle of lane 1, and 130 lies in lane 2.
constexpr float kLaneWidth = 390.f / 7.f;

MouseEvent press(glm::vec2 window, unsigned modifiers = 0) {
    // As the tests build mouse events, the second argument is the button that changed and the
    // third is the buttons and modifiers held. A press changes and holds the left button, a drag
    // holds it only, and a release changes it and holds nothing.
    return MouseEvent(glm::ivec2(window), kLeftDown, kLeftDown | modifiers);
}
MouseEvent dragTo(glm::vec2 window) {
    return MouseEvent(glm::ivec2(window), 0, kLeftDown);
}
KeyEvent key(int code, unsigned modifiers = 0) {
    return KeyEvent(code, 0, modifiers);
}

// The pointer comes to a point, then presses there, as it does in the program.
void pressAt(ViewCollection& views, glm::vec2 window, unsigned modifiers = 0) {
    views.mouseMove(MouseEvent(glm::ivec2(window), 0, modifiers));
    views.mouseDown(press(window, modifiers));
}

// The view is above every other view but its own descendants.
bool isOnTop(const ViewCollection& views, const std::shared_ptr<View>& v) {
    // The list runs from bottom to top, so this walks down from the top. It skips views that have
    // v as an ancestor, and reports whether the first remaining one is v; if none remains it
    // returns false.
    for (auto it = views.mViewList.rbegin(); it != views.mViewList.rend(); ++it)
        if (!(*it)->hasAncestor(v))
            return *it == v;
    return false;
}

TEST(LoupeSeed, FromTimeAndPoint) {
    struct Case {
        float time;
        glm::vec2 p;
        uint32_t seed;
    };
    // A zero time at the origin gives seed 0. The negative point gives a negative sum, read modulo
    // 2^32, hence a value near 2^32.
    for (Case c : {Case{1.f, {100, 200}, 348893u}, Case{1.f, {-10, -300}, 4294452599u}, Case{0.f, {0, 0}, 0u},
                   Case{0.5f, {1, 0}, 1196u + 19u}}) {
        EXPECT_EQ(loupeSeed(c.time, c.p), c.seed) << c.time << " (" << c.p.x << ", " << c.p.y << ")";
    }
}

TEST(LoupeSeed, SaturatesForAnyTimeOrPoint) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The time term alone saturates at the largest int; UBSan checks that nothing overflows.
    const uint32_t big = loupeSeed(1e30f, {0, 0});
    // float(INT_MAX) rounds up to 2^31, so the saturated time term is 2147483648. Because
    // uint32(int64(INT_MIN)) is also 2^31, the large negative time expects the same number. A NaN
    // in time or point gives 0.
    EXPECT_EQ(big, uint32_t(uint64_t(int64_t(float(std::numeric_limits<int>::max())))));
    EXPECT_EQ(loupeSeed(inf, {0, 0}), big);
    EXPECT_EQ(loupeSeed(-1e30f, {0, 0}), uint32_t(int64_t(std::numeric_limits<int>::min())));
    EXPECT_EQ(loupeSeed(nan, {0, 0}), 0u);
    EXPECT_EQ(loupeSeed(1.f, {0, nan}), 0u);
    // Past the 64-bit range the sum saturates too (low 32 bits of the largest value).
    EXPECT_EQ(loupeSeed(1.f, {0, 1e30f}), uint32_t(std::numeric_limits<int64_t>::max()));
}

// A band of lane 1 around (80, 105), 40 x 10, with smears and blur that the cases use.
Band testBand(int frag, int multimer = 1) {
    // The body spans x 60–100 and y 100–110, with mass 80 and brightness 0.5, and the pick
    // rectangle reaches 30 further on each side. The smears run 10 above with brightness 0.6 at
    // the edge and 0.1 far out, and 20 below with 0.8 and 0.2.
    Band b;
    b.mLane = 1;
    b.mFragment = frag;
    b.mAggregate = multimer;
    b.mRect = Rectf(60, 100, 100, 110);
    b.mUIRect = b.mRect.inflated(glm::vec2(30));
    b.mMass = 80.f;
    b.mBrightness = 0.5f;
    b.mSmearAbove = 10.f;
    b.mSmearAboveBrightness = {0.6f, 0.1f};
    b.mSmearBelow = 20.f;
    b.mSmearBelowBrightness = {0.8f, 0.2f};
    b.mBlur = 8;
    return b;
}

struct WeightCase {
    // p is the gel point; blur and degrade are set on the band and the lane's fragment. mass is
    // the loupe fragment's expected mass and keptDegrade the degradation it keeps; filtered tells
    // whether the filter holds a searched length for it.
    const char* name;
    glm::vec2 p;
    int blur;
    float degrade;
    float mass;
    float keptDegrade;
    bool filtered;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const WeightCase& c, std::ostream* os) {
    *os << c.name;
}

class LoupeSampling : public test::GelViewFixture, public ::testing::WithParamInterface<WeightCase> {};

// With the single test band as the gel's only band, the loupe must hold one fragment. It copies
// bases, color, origin and origin index, has weights {1} for multimer 1, and carries the expected
// mass and kept degradation. A length in the filter must match solveBasePairForY at the point on
// lane 1.
TEST_P(LoupeSampling, OneBandWeighedAtThePoint) {
    const WeightCase c = GetParam();
    auto lane = dnaSample({3000});
    lane->mFragments[0].mDegrade = c.degrade;
    lane->mFragments[0].mColor = Color(0.1f, 0.2f, 0.3f);
    mView->setSample(1, lane);
    Band b = testBand(0);
    b.mBlur = c.blur;
    mGel->mBands = {b};

    DegradeFilter filter;
    auto sample = mView->makeSampleFromGelPos(c.p, filter);
    ASSERT_EQ(sample->mFragments.size(), 1u);
    const Sample::Fragment& f = sample->mFragments[0];
    EXPECT_FLOAT_EQ(f.mMass, c.mass);
    EXPECT_FLOAT_EQ(f.mDegrade, c.keptDegrade);
    EXPECT_EQ(f.mBases, 3000);
    EXPECT_EQ(f.mColor, Color(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(f.mOriginSample, lane);
    EXPECT_EQ(f.mOriginSampleFrag, 0);
    EXPECT_EQ(f.mAggregate.mWeights, std::vector<float>{1.f});
    if (c.filtered) {
        ASSERT_EQ(filter.mFragToBases.count(0), 1u);
        const int solved =
            mView->solveBasePairForY(int(c.p.y), *lane, 0, 1, 1, mGel->getSimContext(*lane), nullptr);
        EXPECT_EQ(filter.mFragToBases.at(0), solved);
        EXPECT_GT(solved, 0);
    } else {
        EXPECT_TRUE(filter.mFragToBases.empty());
    }
}

// Worked values: the upper smear at y 95 gives (0.1 + 0.5 × 0.5) × 80 = 28, and the lower smear at
// y 120 gives (0.2 + 0.6 × 0.5) × 80 = 40. The blur margin gives 0.125 × 80 = 10, and blur 0 or x
// 120 give 0. Degrade 0.5 keeps the core mass but drops its degradation; 0.6 keeps both and gets a
// length.
INSTANTIATE_TEST_SUITE_P(
    Bands, LoupeSampling,
    ::testing::Values(
        // Core: brightness x mass.
        WeightCase{"core", {80, 105}, 8, 0.f, 0.5f * 80.f, 0.f, false},
        // Halfway along the upper smear: far + (edge - far) x 0.5.
        WeightCase{"upper smear", {80, 95}, 8, 0.f, (0.1f + 0.5f * 0.5f) * 80.f, 0.f, false},
        // Halfway down the lower smear: weighed the same way, and its pieces get a length.
        WeightCase{"lower smear", {80, 120}, 8, 0.f, (0.2f + 0.6f * 0.5f) * 80.f, 0.f, true},
        // Half the blur width right of the body: (1 - 0.5)^3.
        WeightCase{"blur margin", {104, 105}, 8, 0.f, 0.125f * 80.f, 0.f, false},
        WeightCase{"blur 0", {104, 105}, 0, 0.f, 0.f, 0.f, false},
        WeightCase{"beyond the blur", {120, 105}, 8, 0.f, 0.f, 0.f, false},
        // Degradation up to 0.5 outside the lower smear shows intact molecules.
        WeightCase{"degrade 0.5", {80, 105}, 8, 0.5f, 40.f, 0.f, false},
        WeightCase{"degrade 0.6", {80, 105}, 8, 0.6f, 40.f, 0.6f, true}),
    [](const auto& info) {
        // gtest test names allow only letters, digits and underscores, so "degrade 0.5" becomes
        // "degrade_0_5".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Two bands of one fragment at multimers 2 and 3 overlap at the point. They must give two loupe
// fragments, each with a one-hot weight vector as long as its multimer, and both must point back
// to lane fragment 0.
TEST_F(LoupeTest, OverlappingMultimersGiveOnePureFragmentEach) {
    auto lane = dnaSample({2000});
    mView->setSample(1, lane);
    mGel->mBands = {testBand(0, 2), testBand(0, 3)};
    DegradeFilter filter;
    auto sample = mView->makeSampleFromGelPos({80, 105}, filter);
    ASSERT_EQ(sample->mFragments.size(), 2u);
    EXPECT_EQ(sample->mFragments[0].mAggregate.mWeights, (std::vector<float>{0, 1}));
    EXPECT_EQ(sample->mFragments[1].mAggregate.mWeights, (std::vector<float>{0, 0, 1}));
    for (const auto& f : sample->mFragments) {
        EXPECT_EQ(f.mOriginSample, lane);
        EXPECT_EQ(f.mOriginSampleFrag, 0);
    }
}

TEST_F(LoupeTest, FilterEntryUnderTheIndexInTheLoupesSample) {
    auto lane = dnaSample({2000, 4000});
    lane->mFragments[0].mDegrade = 1.2f;
    mView->setSample(1, lane);
    // The intact fragment's band comes first, so the degraded one is the loupe's fragment 1.
    mGel->mBands = {testBand(1), testBand(0)};
    DegradeFilter filter;
    auto sample = mView->makeSampleFromGelPos({80, 105}, filter);
    ASSERT_EQ(sample->mFragments.size(), 2u);
    EXPECT_EQ(sample->mFragments[1].mOriginSampleFrag, 0);
    // Only the degraded fragment gets an entry, and its key is 1, its index in the loupe's sample,
    // not 0, its index in the lane.
    ASSERT_EQ(filter.mFragToBases.size(), 1u);
    EXPECT_EQ(filter.mFragToBases.begin()->first, 1);
}

// A degraded band's length is searched on a copy of its fragment alone, not of its whole lane
// (a lane of 20,000 fragments made each hover move over 2,048 such bands take a second): the
// lengths are those the search finds on the whole lane's sample.
TEST_F(LoupeTest, DegradedLengthsAreThoseOfTheWholeLane) {
    // Three fragments share 3000 bases and fragment 2 also forms dimers, so several degraded bands
    // overlap at the point and at least three lengths must be searched.
    auto lane = dnaSample({1500, 3000, 3000, 3000, 6000});
    for (Sample::Fragment& f : lane->mFragments)
        f.mDegrade = 1.2f;
    lane->mFragments[2].mAggregate.mWeights = {1.f, 1.f};
    mView->setSample(1, lane);
    const glm::vec2 p = mGel->getSlowestBandInFragment(1, 1)->mRect.getCenter();
    DegradeFilter filter;
    auto sample = mView->makeSampleFromGelPos(p, filter);
    ASSERT_GE(filter.mFragToBases.size(), 3u);
    for (const auto& [index, bases] : filter.mFragToBases) {
        const Sample::Fragment& f = sample->mFragments.at(size_t(index));
        const auto& weights = f.mAggregate.mWeights;
        // Decodes the one-hot weights back to a 1-based multimer number.
        const int multimer = int(std::find(weights.begin(), weights.end(), 1.f) - weights.begin()) + 1;
        EXPECT_EQ(bases, mView->solveBasePairForY(int(p.y), *lane, f.mOriginSampleFrag, 1, multimer,
                                                  mGel->getSimContext(*lane), nullptr))
            << "fragment " << f.mOriginSampleFrag << ", multimer " << multimer;
    }
}

TEST_F(LoupeTest, BandsOfGoneSamplesOrFragmentsAreSkipped) {
    auto lane = dnaSample({2000});
    mView->setSample(1, lane);
    Band emptyLane = testBand(0);
    emptyLane.mLane = 3;
    Band goneFragment = testBand(4);
    Band outsideLanes = testBand(0);
    outsideLanes.mLane = 40;
    // The first band is in lane 3, which has no sample; the second names fragment 4 of a
    // one-fragment lane; the third is in lane 40. Only the last band may yield a fragment.
    mGel->mBands = {emptyLane, goneFragment, outsideLanes, testBand(0)};
    DegradeFilter filter;
    auto sample = mView->makeSampleFromGelPos({80, 105}, filter);
    ASSERT_EQ(sample->mFragments.size(), 1u);
    EXPECT_EQ(sample->mFragments[0].mOriginSample, lane);
}

// A new loupe starts as a zero-size frame at its point. Its target is a 171 square with its left
// edge 85.5 right of the point and centred on it vertically, so x runs from p.x + 85.5 to p.x +
// 256.5. It is pinned, takes the keyboard focus, shares the gel view's selection and rollover, and
// samples lane 2, where x 130 lies.
TEST_F(LoupeTest, NewLoupeGrowsFromItsPointIntoItsTargetAtTheFirstTick) {
    mView->setSample(2, dnaSample({1000}));
    const glm::vec2 p(130, 300);
    auto loupe = mView->addLoupe(p);
    ASSERT_TRUE(loupe);
    EXPECT_TRUE(loupe->mIsPinnedLoupe);
    EXPECT_TRUE(loupe->mIsLoupeView);
    EXPECT_EQ(loupe->mParent.lock(), mView);
    EXPECT_EQ(mCollection.mKeyboardFocusView, loupe);
    ASSERT_EQ(mView->mLoupes.size(), 1u);
    EXPECT_EQ(mView->mLoupes[0].lock(), loupe);
    EXPECT_EQ(loupe->mFrame, Rectf(p, p));
    const Rectf target(p.x + 85.5f, p.y - 85.5f, p.x + 256.5f, p.y + 85.5f);
    EXPECT_EQ(loupe->mTargetFrame, target);
    EXPECT_EQ(loupe->mBounds, Rectf(0, 0, 171, 171));
    EXPECT_EQ(loupe->mMolecularSim.mTimeScale, 0.f);
    EXPECT_EQ(loupe->mSelection, mView->mSelection);
    EXPECT_EQ(loupe->mRollover, mView->mRollover);
    ASSERT_TRUE(loupe->mSample);
    EXPECT_EQ(loupe->mSample->mID, 2);

    // Drawn before its first tick: nothing may carry a non-finite coordinate.
    mCollection.draw();
    // Drawing with the zero-size frame must still leave every model-view matrix entry finite.
    for (const auto& r : mRecorder.records())
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                ASSERT_TRUE(std::isfinite(r.modelView[i][j]));

    // A single tick of 0.1 brings the frame all the way onto its target.
    mCollection.tick(0.1f);
    EXPECT_EQ(loupe->mFrame, target);
    EXPECT_EQ(loupe->mTargetFrame, target);
}

TEST_F(LoupeTest, LoupeOutsideTheGelHasNoLaneAndNoMolecules) {
    mView->setSample(0, dnaSample({1000}));
    auto loupe = mView->addLoupe({-40, 300});
    ASSERT_TRUE(loupe && loupe->mSample);
    // At x −40, left of every lane, the loupe still gets a sample, with ID −1 and no fragments.
    EXPECT_EQ(loupe->mSample->mID, -1);
    EXPECT_TRUE(loupe->mSample->mFragments.empty());
}

TEST_F(LoupeTest, NoLoupeWithoutAGel) {
    mView->setGel(nullptr);
    EXPECT_FALSE(mView->addLoupe({100, 100}));
    EXPECT_TRUE(mView->mLoupes.empty());
}

TEST_F(LoupeTest, EveryRefreshResamplesThePinnedLoupes) {
    auto lane = dnaSample({1000});
    mView->setSample(0, lane);
    const Band& band = mGel->mBands.at(0);
    auto loupe = mView->addLoupe(band.mRect.getCenter());
    ASSERT_EQ(loupe->mSample->mFragments.size(), 1u);
    const float before = loupe->mSample->mFragments[0].mMass;
    lane->mFragments[0].mMass *= 2.f;
    // sampleDidChange re-samples the pinned loupe, so doubling the lane fragment's mass raises the
    // loupe fragment's mass. Clearing the lane then leaves the loupe empty.
    mView->sampleDidChange(lane);
    ASSERT_EQ(loupe->mSample->mFragments.size(), 1u);
    EXPECT_GT(loupe->mSample->mFragments[0].mMass, before);
    // Emptied lane: the loupe at the same point now shows nothing.
    mView->setSample(0, nullptr);
    EXPECT_TRUE(loupe->mSample->mFragments.empty());
}

// Molecules depend only on gel time and point: two loupes at one point agree, re-sampling keeps
// them, a new gel time changes them, and moving the gel view in the window doesn't.
TEST_F(LoupeTest, SamePointAndTimeGiveTheSameMolecules) {
    auto lane = dnaSample({1000, 1200});
    mView->setSample(0, lane);
    const glm::vec2 p = mGel->mBands.at(0).mRect.getCenter();
    auto a = mView->addLoupe(p);
    auto b = mView->addLoupe(p);
    ASSERT_FALSE(a->mMolecularSim.mParts.empty());
    auto same = [](const SampleView& x, const SampleView& y) {
        if (x.mMolecularSim.mParts.size() != y.mMolecularSim.mParts.size())
            return false;
        for (size_t i = 0; i < x.mMolecularSim.mParts.size(); ++i)
            if (x.mMolecularSim.mParts[i].mLoc != y.mMolecularSim.mParts[i].mLoc)
                return false;
        return true;
    };
    EXPECT_TRUE(same(*a, *b));
    EXPECT_EQ(a->mMolecularSim.mRandSeed, b->mMolecularSim.mRandSeed);
    // Re-sampling the same loupe gives the same again.
    mView->updateGelDetailViewContent(a);
    EXPECT_TRUE(same(*a, *b));
    // Another time of the same gel: other molecules.
    mGel->setTime(0.9f);
    mView->updateGelDetailViewContent(a);
    EXPECT_FALSE(same(*a, *b));
    // The gel view moving in the window changes nothing.
    mView->setFrame(mView->mFrame + glm::vec2(13.3f, 7.7f));
    mView->updateGelDetailViewContent(b);
    EXPECT_TRUE(same(*a, *b));
}

TEST_F(LoupeTest, SeedsComeFromTheGelPointNotFromTheSimsGenerator) {
    mView->setSample(0, dnaSample({1000}));
    const glm::vec2 p(20, 200);
    auto loupe = mView->addLoupe(p);
    // The sim's seed is the first draw of a Rand seeded by loupeSeed(time, point). The view keeps
    // an undrawn copy, so its first draw must equal the fresh generator's own first draw.
    Rand fresh(loupeSeed(mGel->mTime, p));
    Rand copy = fresh;
    EXPECT_EQ(loupe->mMolecularSim.mRandSeed, copy.nextUint());
    // The view's own generator is a copy of the fresh one, untouched by the sim.
    Rand viewRand = loupe->mRand;
    EXPECT_EQ(viewRand.nextUint(), fresh.nextUint());
}

TEST_F(LoupeTest, HugeGelTimeRunsClean) {
    mView->setSample(0, dnaSample({1000}));
    // loupeSeed saturates for this time, so adding, ticking and drawing the loupe must all
    // complete.
    mGel->mTime = 1e30f;
    auto loupe = mView->addLoupe({20, 200});
    ASSERT_TRUE(loupe);
    mCollection.tick(0.1f);
    mCollection.draw();
}

TEST_F(LoupeTest, CommandPressPinsALoupeThatTheDragMovesWithItsPoint) {
    mView->setSample(0, dnaSample({1000}));
    const glm::vec2 at = test::GelViewFixture::window({100, 300});
    // A command-press starts a NewLoupe drag whose loupe moves with both point and frame. A window
    // drag of (6, −4) shifts the point and the target by the same amount, and the release ends the
    // drag and leaves the loupe pinned in the list.
    pressAt(mCollection, at, kCommandDown);
    ASSERT_TRUE(mView->mDragLoupe);
    auto loupe = mView->mDragLoupe;
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::NewLoupe);
    EXPECT_EQ(loupe->mDragMode, SampleView::kDragBoth);
    EXPECT_EQ(loupe->mLoupePos, glm::vec2(100, 300));
    const Rectf target = loupe->mTargetFrame;
    mCollection.mouseDrag(dragTo(at + glm::vec2(6, -4)));
    EXPECT_EQ(loupe->mLoupePos, glm::vec2(106, 296));
    EXPECT_EQ(loupe->mTargetFrame, target + glm::vec2(6, -4));
    mCollection.mouseUp(MouseEvent(glm::ivec2(at + glm::vec2(6, -4)), kLeftDown, 0));
    EXPECT_FALSE(mView->mDragLoupe);
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);
    EXPECT_EQ(mView->mLoupes.size(), 1u);
}

TEST_F(LoupeTest, LoupeKeysCloseItAndItIsGoneAfterOneTick) {
    // Each of the three keys marks the loupe closing. Until the next tick it stays listed but lets
    // clicks through, and closing it doesn't select a lane.
    for (int code : {kKeyEscape, kKeyBackspace, kKeyDelete}) {
        auto loupe = mView->addLoupe({100, 300});
        mCollection.tick(0.1f);
        loupe->keyDown(key(code));
        EXPECT_TRUE(loupe->mIsClosing) << code;
        EXPECT_TRUE(mCollection.isListed(loupe)) << code;
        // Meanwhile a click passes through it.
        EXPECT_FALSE(loupe->pick(loupe->mFrame.getCenter())) << code;
        mCollection.tick(0.1f);
        EXPECT_FALSE(mCollection.isListed(loupe)) << code;
        EXPECT_EQ(mView->mSelectedMicrotube, -1) << code;
    }
}

struct DragCase {
    const char* name;
    // How far the press lands from the loupe's point, in window units.
    glm::vec2 pressFromPoint; // window offset from the loupe's point
    bool pointMoves;
    bool frameMoves;
};

class LoupeDrags : public test::GelViewFixture, public ::testing::WithParamInterface<DragCase> {};

// After one tick the frame's left edge sits 85.5 right of the point. A press 3 away hits the ring
// and drags only the point; 50 away hits the callout and drags both; 171 away lands in the body
// and drags only the frame.
TEST_P(LoupeDrags, RingBodyAndCallout) {
    const DragCase c = GetParam();
    mView->setSample(0, dnaSample({1000}));
    const glm::vec2 p(100, 300);
    auto loupe = mView->addLoupe(p);
    mCollection.tick(0.1f);
    const Rectf frame = loupe->mFrame;
    const glm::vec2 at = test::GelViewFixture::window(p) + c.pressFromPoint;
    pressAt(mCollection, at);
    ASSERT_EQ(mCollection.mMouseDownView, loupe) << c.name;
    mCollection.mouseDrag(dragTo(at + glm::vec2(5, 7)));
    mCollection.mouseUp(MouseEvent(glm::ivec2(at + glm::vec2(5, 7)), kLeftDown, 0));
    mCollection.tick(0.1f);
    EXPECT_EQ(loupe->mLoupePos, c.pointMoves ? p + glm::vec2(5, 7) : p) << c.name;
    EXPECT_EQ(loupe->mFrame, c.frameMoves ? frame + glm::vec2(5, 7) : frame) << c.name;
    if (c.pointMoves) {
        // Re-sampled at the new point: the seed follows it.
        Rand fresh(loupeSeed(mGel->mTime, p + glm::vec2(5, 7)));
        EXPECT_EQ(loupe->mMolecularSim.mRandSeed, fresh.nextUint()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Pinned, LoupeDrags,
                         ::testing::Values(DragCase{"ring", {3, 0}, true, false},
                                           DragCase{"callout", {50, 0}, true, true},
                                           DragCase{"body", {171, 0}, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoupeTest, PinnedLoupePicksItsRingAndCalloutFarFromItsFrame) {
    const glm::vec2 p(100, 300);
    auto loupe = mView->addLoupe(p);
    mCollection.tick(0.1f);
    // Pulled 300 points away by its body.
    loupe->mTargetFrame += glm::vec2(300 - 171, 0);
    mCollection.tick(0.1f);
    const float left = loupe->mFrame.x1;
    EXPECT_NEAR(left - p.x, 300.f - 85.5f, 1e-3f);
    EXPECT_TRUE(loupe->pick({(p.x + left) / 2, p.y})); // callout between point and frame
    EXPECT_TRUE(loupe->pick(p + glm::vec2(0, 10)));    // ring
    EXPECT_FALSE(loupe->pick(p + glm::vec2(-11, 0)));  // outside the hull, past the ring
    // Without the pin the callout region is no longer picked.
    loupe->mIsPinnedLoupe = false;
    EXPECT_FALSE(loupe->pick({(p.x + left) / 2, p.y}));
}

TEST_F(LoupeTest, EmptyLaneGetsAnEmptySampleAndAViewBesideTheGel) {
    // Selecting a lane that has no sample creates an empty sample for it. The lane view opens
    // beside the gel at 420–782 by 0–520, with no callout, and its loupe point is the tube's
    // centre.
    ASSERT_FALSE(mView->getSample(3));
    mView->selectMicrotube(3);
    auto view = mView->mSampleView;
    ASSERT_TRUE(view);
    auto sample = mView->getSample(3);
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->mFragments.empty());
    EXPECT_EQ(view->mSample, sample);
    EXPECT_EQ(view->mFrame, Rectf(420, 0, 782, 520));
    EXPECT_EQ(view->mBounds, Rectf(0, 0, 362, 520));
    EXPECT_FALSE(view->mIsLoupeView);
    EXPECT_FALSE(view->mShowCallout);
    EXPECT_EQ(view->mLoupePos, mView->calcMicrotubeRect(3).getCenter());
    EXPECT_EQ(view->mParent.lock(), mView);
    EXPECT_EQ(view->mSelection, mView->mSelection);
    EXPECT_EQ(view->mGelView.lock(), mView);
    // Listed right above the gel view.
    auto it = std::find(mCollection.mViewList.begin(), mCollection.mViewList.end(), mView);
    ASSERT_NE(it, mCollection.mViewList.end());
    EXPECT_EQ(*std::next(it), view);

    // The same lane again keeps the view; another lane replaces it.
    mView->selectMicrotube(3);
    EXPECT_EQ(mView->mSampleView, view);
    mView->selectMicrotube(4);
    EXPECT_NE(mView->mSampleView, view);
    EXPECT_FALSE(mCollection.isListed(view));
    mView->selectMicrotube(-1);
    EXPECT_FALSE(mView->mSampleView);
}

// With the focus cleared, the tick hands it to the newest loupe, which also ends up on top. As
// loupes close the focus falls to the older loupe and then to the lane view, and each closing
// takes a tick to leave plus one more to move the focus.
TEST_F(LoupeTest, TickGivesTheFocusToTheNewestLoupeThenOlderThenTheLaneView) {
    mView->setSample(0, dnaSample({1000}));
    mView->selectMicrotube(0);
    auto older = mView->addLoupe({100, 200});
    auto newer = mView->addLoupe({100, 400});
    mCollection.setKeyboardFocusView(nullptr);
    mCollection.tick(0.1f);
    EXPECT_EQ(mCollection.mKeyboardFocusView, newer);
    EXPECT_TRUE(isOnTop(mCollection, newer));

    newer->keyDown(key(kKeyEscape));
    newer.reset();
    mCollection.tick(0.1f); // the closed loupe leaves, taking the focus with it
    mCollection.tick(0.1f);
    EXPECT_EQ(mCollection.mKeyboardFocusView, older);

    older->keyDown(key(kKeyEscape));
    older.reset();
    mCollection.tick(0.1f);
    mCollection.tick(0.1f);
    EXPECT_EQ(mCollection.mKeyboardFocusView, mView->mSampleView);
    EXPECT_EQ(mView->mLoupes.size(), 0u);
}

TEST_F(LoupeTest, EscapeAfterAClickInALaneViewDeselectsTheLaneForGood) {
    auto lane = dnaSample({1000, 2000, 3000});
    for (auto& f : lane->mFragments)
        f.mMass = 150.f;
    mView->setSample(0, lane);
    mView->selectMicrotube(0);
    auto view = mView->mSampleView;
    for (int i = 0; i < 5; ++i)
        mCollection.tick(0.1f);
    ASSERT_FALSE(view->mMolecularSim.mParts.empty());
    // A click on a molecule selects its fragment of the lane's sample.
    const MolecularSim::Part& part = view->mMolecularSim.mParts.back();
    // The fixed offset plus the view frame's upper-left corner plus the molecule's location gives
    // the window point of that molecule.
    const glm::vec2 at = glm::vec2(208, 124) + view->mFrame.getUpperLeft() + part.mLoc;
    pressAt(mCollection, at);
    mCollection.mouseUp(MouseEvent(glm::ivec2(at), kLeftDown, 0));
    ASSERT_EQ(mView->mSelection->mSample, lane);
    ASSERT_EQ(mCollection.mKeyboardFocusView, view);

    // Escape on the focused lane view deselects the lane and removes its view at once. The ticks
    // that follow must not reopen it, even though the selection still belongs to the lane's
    // sample.
    if (auto focus = mCollection.mKeyboardFocusView)
        focus->keyDown(key(kKeyEscape));
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
    EXPECT_FALSE(mView->mSampleView);
    EXPECT_FALSE(mCollection.isListed(view));
    for (int i = 0; i < 2; ++i)
        mCollection.tick(0.1f);
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
    EXPECT_FALSE(mView->mSampleView);
}

TEST_F(LoupeTest, SelectingInALoupeOpensTheFragmentsLane) {
    auto lane = dnaSample({1000});
    lane->mFragments[0].mMass = 150.f;
    mView->setSample(4, lane);
    const Band& band = mGel->mBands.at(0);
    auto loupe = mView->addLoupe(band.mRect.getCenter());
    mCollection.tick(0.1f);
    ASSERT_FALSE(loupe->mMolecularSim.mParts.empty());
    const MolecularSim::Part& part = loupe->mMolecularSim.mParts.front();
    const glm::vec2 at = glm::vec2(208, 124) + loupe->mFrame.getUpperLeft() + part.mLoc;
    // Selecting a molecule sets the selection to lane fragment 0. The next tick opens that
    // fragment's lane, 4, and later ticks keep the same view.
    mCollection.mouseDown(press(at));
    mCollection.mouseUp(MouseEvent(glm::ivec2(at), kLeftDown, 0));
    EXPECT_EQ(mView->mSelection->mSample, lane);
    EXPECT_EQ(mView->mSelection->mFrag, 0);
    mCollection.tick(0.1f);
    EXPECT_EQ(mView->mSelectedMicrotube, 4);
    ASSERT_TRUE(mView->mSampleView);
    EXPECT_EQ(mView->mSampleView->mSample, lane);
    // The lane stays selected: no rebuild at later ticks.
    auto view = mView->mSampleView;
    mCollection.tick(0.1f);
    EXPECT_EQ(mView->mSampleView, view);
}

TEST_F(LoupeTest, TubePressSelectsTheLaneAndFocusesItsView) {
    auto lane = dnaSample({1000});
    mView->setSample(2, lane);
    *mView->mSelection = SampleFragRef(lane, 0);
    const glm::vec2 tube = test::GelViewFixture::window(mView->calcMicrotubeRect(2).getCenter());
    // A tube press selects its lane and focuses the lane view, keeping a selection already in that
    // lane's sample. Pressing the tube of empty lane 5 creates an empty sample there and clears
    // the selection.
    mCollection.mouseDown(press(tube));
    EXPECT_EQ(mView->mSelectedMicrotube, 2);
    ASSERT_TRUE(mView->mSampleView);
    EXPECT_EQ(mCollection.mKeyboardFocusView, mView->mSampleView);
    // The selection belongs to the pressed lane's sample: kept.
    EXPECT_EQ(mView->mSelection->mSample, lane);
    mCollection.mouseUp(MouseEvent(glm::ivec2(tube), kLeftDown, 0));

    // An empty lane's tube: the lane gets an empty sample, the selection goes.
    const glm::vec2 emptyTube = test::GelViewFixture::window(mView->calcMicrotubeRect(5).getCenter());
    mCollection.mouseDown(press(emptyTube));
    EXPECT_EQ(mView->mSelectedMicrotube, 5);
    EXPECT_TRUE(mView->getSample(5));
    EXPECT_FALSE(mView->mSelection->mSample);
}

TEST_F(LoupeTest, LaneColumnPressSelectsOnlyALaneWithASample) {
    mView->setSample(1, dnaSample({1000}));
    // 3.5 lane widths is the middle of lane 3, which has no sample, so nothing is selected. 1.5
    // widths is lane 1, which has one, so it is selected and focused.
    mCollection.mouseDown(press(test::GelViewFixture::window({3.5f * kLaneWidth, 450})));
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
    mCollection.mouseUp(MouseEvent({0, 0}, kLeftDown, 0));
    mCollection.mouseDown(press(test::GelViewFixture::window({1.5f * kLaneWidth, 450})));
    EXPECT_EQ(mView->mSelectedMicrotube, 1);
    EXPECT_EQ(mCollection.mKeyboardFocusView, mView->mSampleView);
}

TEST_F(LoupeTest, HoverLoupeFollowsCommandOverTheGel) {
    unsigned modifiers = 0;
    // The view reads modifier keys through this function, so the test controls whether command
    // counts as held.
    mView->mModifierKeysFunction = [&] { return modifiers; };
    mView->setSample(0, dnaSample({1000}));
    const glm::vec2 over = test::GelViewFixture::window({60, 300});
    mCollection.mouseMove(MouseEvent(glm::ivec2(over), 0, 0));
    EXPECT_FALSE(mView->mHoverGelDetailView);
    modifiers = kCommandDown;
    // Pressing control with command held opens an unpinned hover loupe at the pointer's gel point,
    // on top and outside mLoupes. Pointer moves re-point the same loupe, and releasing control
    // closes it.
    mView->keyDown(key(kKeyLCtrl, kCommandDown));
    auto hover = mView->mHoverGelDetailView;
    ASSERT_TRUE(hover);
    EXPECT_FALSE(hover->mIsPinnedLoupe);
    EXPECT_EQ(hover->mLoupePos, glm::vec2(60, 300));
    EXPECT_TRUE(isOnTop(mCollection, hover));
    EXPECT_TRUE(mView->mLoupes.empty());
    // Moving re-points the same loupe.
    mCollection.mouseMove(MouseEvent(glm::ivec2(over + glm::vec2(10, 0)), 0, kCommandDown));
    EXPECT_EQ(mView->mHoverGelDetailView, hover);
    EXPECT_EQ(hover->mLoupePos, glm::vec2(70, 300));
    modifiers = 0;
    mView->keyUp(key(kKeyLCtrl, 0));
    EXPECT_FALSE(mView->mHoverGelDetailView);
    EXPECT_TRUE(hover->mIsClosing);
    mCollection.tick(0.1f);
    EXPECT_FALSE(mCollection.isListed(hover));

    // Over the tube row, or on a gel without lanes: none.
    modifiers = kCommandDown;
    const glm::vec2 tube = test::GelViewFixture::window(mView->calcMicrotubeRect(0).getCenter());
    mCollection.mouseMove(MouseEvent(glm::ivec2(tube), 0, kCommandDown));
    EXPECT_FALSE(mView->mHoverGelDetailView);
    mCollection.mouseMove(MouseEvent(glm::ivec2(over), 0, kCommandDown));
    EXPECT_TRUE(mView->mHoverGelDetailView);
    mGel->mNumLanes = 0;
    mView->keyDown(key(kKeyLCtrl, kCommandDown));
    EXPECT_FALSE(mView->mHoverGelDetailView);
}

TEST_F(LoupeTest, LoupeOnHoverModeShowsItWithoutCommand) {
    mView->setSample(0, dnaSample({1000}));
    mCollection.mouseMove(MouseEvent(glm::ivec2(test::GelViewFixture::window({60, 300})), 0, 0));
    // With loupe-on-hover enabled, the hover loupe shows at the pointer without command, and
    // disabling it removes it.
    mView->enableLoupeOnHover(true);
    EXPECT_TRUE(mView->mHoverGelDetailView);
    mView->enableLoupeOnHover(false);
    EXPECT_FALSE(mView->mHoverGelDetailView);
}

TEST_F(LoupeTest, SetGelClosesEveryLoupeAndTheLaneView) {
    mView->setSample(0, dnaSample({1000}));
    mView->selectMicrotube(0);
    auto lane = mView->mSampleView;
    auto a = mView->addLoupe({100, 200});
    auto b = mView->addLoupe({100, 300});
    // A new gel removes the lane view at once and marks every pinned loupe closing; the loupes
    // leave the collection at the next tick.
    mView->setGel(test::defaultGel());
    EXPECT_FALSE(mView->mSampleView);
    EXPECT_FALSE(mCollection.isListed(lane));
    EXPECT_TRUE(a->mIsClosing);
    EXPECT_TRUE(b->mIsClosing);
    mCollection.tick(0.1f);
    EXPECT_FALSE(mCollection.isListed(a));
    EXPECT_FALSE(mCollection.isListed(b));
}

TEST_F(LoupeTest, TeardownWithViewsOpenLeavesNothingAlive) {
    unsigned modifiers = kCommandDown;
    mView->mModifierKeysFunction = [&] { return modifiers; };
    mView->setSample(0, dnaSample({1000}));
    mView->selectMicrotube(0);
    mView->addLoupe({100, 200});
    mCollection.mouseMove(MouseEvent(glm::ivec2(test::GelViewFixture::window({60, 300})), 0, kCommandDown));
    ASSERT_TRUE(mView->mHoverGelDetailView);
    std::weak_ptr<GelView> gel = mView;
    std::weak_ptr<SampleView> lane = mView->mSampleView;
    std::weak_ptr<SampleView> loupe = mView->mLoupes.at(0);
    std::weak_ptr<SampleView> hover = mView->mHoverGelDetailView;
    mCollection.tick(0.1f);
    // Once the gel view leaves the collection and its last owner is reset, the gel view, lane
    // view, pinned loupe and hover loupe must all be freed.
    mCollection.removeView(mView);
    mView.reset();
    EXPECT_TRUE(gel.expired());
    EXPECT_TRUE(lane.expired());
    EXPECT_TRUE(loupe.expired());
    EXPECT_TRUE(hover.expired());
}

} // namespace
} // namespace velmor
