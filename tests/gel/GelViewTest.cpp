/*
 * Checks how the gel view turns window points into picks of the frame, the microtube row above it,
 * lanes and bands, and how setGel, setSample, the change notifications and tick keep lane samples,
 * bands, selection and rollover in step. Every fixture test starts from the start-up gel of 7
 * lanes with its frame at (208, 124, 598, 644), so a bounds-space point is the window point minus
 * (208, 124). The second half follows the realistic renderer the view owns: when it exists, how it
 * is sized and scaled, and that edits only mark its image stale so the next draw or updateGelImage
 * renders once.
 */
#include "GelViewTestUtil.h"

#include "gel/GelRender.h"
#include "model/Config.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Texture.h"
#include "ui/ButtonView.h"
#include "ui/Layout.h"
#include "tests/gel/GelRenderAccess.h"

using velmor::test::GelRenderAccess;

namespace velmor {
namespace {

using test::dnaSample;
using GelViewTest = test::GelViewFixture;

// The start-up gel's lane width, 390 / 7, about 55.71 points.
constexpr float kLaneWidth = 390.f / 7.f;
// Lane 0's tube: x 7.86..47.86, y -59.71..-8 in bounds space.
constexpr float kTubeCx = 0.5f * kLaneWidth;
// The tube's bottom sits at -8 and its height is w - 4, so its top is about -59.71.
constexpr float kTubeTop = -8.f - (kLaneWidth - 4.f);

// One point to pick, in window points, with the answers expected: whether the view and the
// collection pick it, and which tube pickMicrotube gives, -1 for none.
struct WindowPick {
    glm::vec2 p; // window points
    bool picked;
    int tube; // pickMicrotube of the same point in bounds space
};

// Lets gtest name a failing case by its point rather than printing the struct's raw bytes.
void PrintTo(const WindowPick& c, std::ostream* os) {
    *os << "(" << c.p.x << ", " << c.p.y << ")";
}

class GelViewPicking : public test::GelViewFixture, public ::testing::WithParamInterface<WindowPick> {};

TEST_P(GelViewPicking, FrameAndTubesAtTheStartUpPlace) {
    const WindowPick c = GetParam();
    EXPECT_EQ(mView->pick(c.p), c.picked);
    // pick takes window points but pickMicrotube takes bounds-space points, hence the frame's
    // origin is subtracted here.
    EXPECT_EQ(mView->pickMicrotube(c.p - glm::vec2(208, 124)), c.tube);
    // The collection must agree: it hands the point to this view exactly when the view picks it.
    EXPECT_EQ(mCollection.pickView(c.p) == mView, c.picked);
}

// The tube row lies above the frame, so a tube point picks the view although it is outside the
// frame: bounds y -30 is window y 94. kTubeCx ± 19.5 stays inside the tube's half width of 20
// while kTubeCx + 21 leaves it, and bounds y -4 lies in the gap between the tube's bottom at -8
// and the gel's top at 0, which still counts as the tube.
INSTANTIATE_TEST_SUITE_P(
    DefaultGel, GelViewPicking,
    ::testing::Values(WindowPick{{300, 300}, true, -1},                       // inside the gel
                      WindowPick{{208, 124}, true, -1},                       // frame corner
                      WindowPick{{598, 644}, true, -1},                       // far corner
                      WindowPick{{208 + kTubeCx, 124 - 30}, true, 0},         // lane 0's tube
                      WindowPick{{208 + kTubeCx - 19.5f, 124 - 30}, true, 0}, // near its left edge
                      WindowPick{{208 + kTubeCx + 19.5f, 124 + kTubeTop + 0.5f}, true, 0}, // near top right
                      WindowPick{{208 + kTubeCx, 124 - 4}, true, 0},              // gap under the tube
                      WindowPick{{208 + kTubeCx + 21, 124 - 30}, false, -1},      // between tubes
                      WindowPick{{208 + kTubeCx, 124 + kTubeTop - 1}, false, -1}, // above the tube
                      WindowPick{{208 + 6.5f * kLaneWidth, 124 - 30}, true, 6},   // last lane's tube
                      WindowPick{{100, 300}, false, -1}));

// pickLane takes window points and counts the frame's edges as inside: x 598, the right edge,
// answers the last lane 6 rather than a lane 7, y 644 is still lane 2, and y 123 is above the
// frame.
TEST_F(GelViewTest, PickLaneAtTheFramesEdges) {
    EXPECT_EQ(mView->pickLane({208, 300}), 0);
    EXPECT_EQ(mView->pickLane({207, 300}), -1);
    EXPECT_EQ(mView->pickLane({598, 300}), 6);
    EXPECT_EQ(mView->pickLane({599, 300}), -1);
    EXPECT_EQ(mView->pickLane({208 + 2.5f * kLaneWidth, 644}), 2);
    EXPECT_EQ(mView->pickLane({208 + 2.5f * kLaneWidth, 123}), -1);
}

TEST_F(GelViewTest, ZeroLanesPickNoTubeAndNoLane) {
    // Count and width are zeroed together; the tube row then picks nothing and pick falls back to
    // the frame alone.
    mGel->mNumLanes = 0;
    mGel->mLaneWidth = 0;
    EXPECT_EQ(mView->pickMicrotube({kTubeCx, -30}), -1);
    EXPECT_FALSE(mView->pick({208 + kTubeCx, 124 - 30}));
    EXPECT_TRUE(mView->pick({300, 300}));
    // Inside the frame, yet there is no lane to fall in.
    EXPECT_EQ(mView->pickLane({300, 300}), -1);
}

TEST_F(GelViewTest, PickBandsByTheirPickingRectangle) {
    auto s = dnaSample({500, 3000});
    mView->setSample(2, s);
    ASSERT_EQ(mGel->mBands.size(), 2u);
    const Band& b = mGel->mBands[1];
    // The points are passed in the band rectangles' own space; the centre of fragment 1's mRect
    // lies in its picking rectangle and hits only that band, not fragment 0's.
    std::vector<Band> hit = mView->pickBands(b.mRect.getCenter());
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].mFragment, 1);
    // Edges count.
    EXPECT_EQ(mView->pickBands(b.mUIRect.getUpperLeft()).size(), 1u);
    // Just left of mUIRect at the band's own height misses, so mUIRect, not mRect, decides.
    EXPECT_TRUE(mView->pickBands({b.mUIRect.x1 - 0.01f, b.mRect.getCenter().y}).empty());
}

TEST_F(GelViewTest, SetGelKeepsTheFramesCentre) {
    const glm::vec2 centre = mView->mFrame.getCenter();
    auto other = std::make_shared<Gel>();
    other->setLayout(300, 400, 5, 20);
    // The frame is resized to the new gel around its old centre: (208, 124, 598, 644) has centre
    // (403, 384), so a 300 x 400 gel gets (253, 184, 553, 584).
    mView->setGel(other);
    EXPECT_EQ(mView->mBounds, Rectf(0, 0, 300, 400));
    EXPECT_FLOAT_EQ(mView->mFrame.getWidth(), 300);
    EXPECT_FLOAT_EQ(mView->mFrame.getHeight(), 400);
    EXPECT_EQ(mView->mFrame.getCenter(), centre);
    EXPECT_EQ(mView->mGel, other);
}

// No fixture here: a bare view with a preset frame, its drawing sent to a local recorder.
TEST(GelViewSetup, FirstGelSitsAtTheOrigin) {
    gl::RecordingBackend recorder;
    gl::ScopedBackend backend(recorder);
    auto view = std::make_shared<GelView>();
    view->mFrame = Rectf(50, 50, 60, 60);
    // Unlike setGel, setup does not keep the old frame's centre: the frame becomes the gel's
    // bounds at the origin.
    view->setup(test::defaultGel());
    EXPECT_EQ(view->mFrame, Rectf(0, 0, 390, 520));
    EXPECT_EQ(view->mBounds, Rectf(0, 0, 390, 520));
}

TEST_F(GelViewTest, SetGelClearsTheSelectionAndTheLane) {
    auto s = dnaSample({1000});
    mView->setSample(1, s);
    *mView->mSelection = SampleFragRef(s, 0);
    // Both a fragment and a lane are selected before the swap, so the test sees both cleared.
    mView->selectMicrotube(1);
    // Even a gel of the same layout resets the selection and the selected lane.
    mView->setGel(test::defaultGel());
    EXPECT_FALSE(mView->mSelection->mSample);
    EXPECT_EQ(mView->mSelection->mFrag, -1);
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
}

TEST_F(GelViewTest, NullGelPicksByTheFrameOnly) {
    const Rectf frame = mView->mFrame;
    // With no gel the frame stays as it was and every gel-derived answer is empty or -1.
    mView->setGel(nullptr);
    EXPECT_EQ(mView->mFrame, frame);
    EXPECT_TRUE(mView->pick({300, 300}));
    EXPECT_FALSE(mView->pick({208 + kTubeCx, 124 - 30}));
    EXPECT_EQ(mView->pickLane({300, 300}), -1);
    EXPECT_TRUE(mView->pickBands({100, 100}).empty());
    EXPECT_FALSE(mView->getSample(0));
    // These calls have no expectations: with no gel they only need to return.
    mView->setSample(0, dnaSample({100}));
    mView->sampleDidChange(nullptr);
    mView->samplesChanged();
    mView->gelDidChange();
}

TEST_F(GelViewTest, SelectMicrotubeOutsideTheGelIsNone) {
    mView->selectMicrotube(3);
    EXPECT_EQ(mView->mSelectedMicrotube, 3);
    // Lane 3 is reselected in each round so the -1 comes from the bad lane itself; 7 equals the
    // lane count, one past the last lane.
    for (int lane : {7, 100, -2}) {
        mView->selectMicrotube(3);
        mView->selectMicrotube(lane);
        EXPECT_EQ(mView->mSelectedMicrotube, -1) << lane;
    }
    // A hidden lane (in the lane vector, beyond the count) is outside the gel too.
    mGel->setNumLanes(10);
    mGel->setNumLanes(7);
    // Lane 8 is below the earlier count of 10 but not below 7, so it is refused.
    mView->selectMicrotube(8);
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
}

TEST_F(GelViewTest, SetSampleNullEmptiesTheLaneWithoutRecomputing) {
    mView->setSample(1, dnaSample({1000, 2000}));
    mView->setSample(4, dnaSample({500}));
    // Lane 1's two fragments and lane 4's one give three bands.
    ASSERT_EQ(mGel->mBands.size(), 3u);
    // Emptying lane 1 drops its two bands and leaves lane 4's band as it was.
    mView->setSample(1, nullptr);
    EXPECT_FALSE(mView->getSample(1));
    ASSERT_EQ(mGel->mBands.size(), 1u);
    EXPECT_EQ(mGel->mBands[0].mLane, 4);
    // A null sample changes no bands.
    mView->sampleDidChange(nullptr);
    EXPECT_EQ(mGel->mBands.size(), 1u);
}

TEST_F(GelViewTest, SetAndGetSampleOnlyInsideTheLaneVector) {
    auto s = dnaSample({1000});
    // Lane 7 is one past the last and -1 is negative; both are ignored, so no bands appear.
    mView->setSample(7, s);
    mView->setSample(-1, s);
    EXPECT_TRUE(mGel->mBands.empty());
    EXPECT_FALSE(mView->getSample(-1));
    EXPECT_FALSE(mView->getSample(7));
    // A hidden lane keeps what it holds and answers it.
    mGel->setNumLanes(10);
    // Lane 9 gets its sample while shown; once the count drops back to 7 the sample stays but
    // yields no bands.
    mView->setSample(9, s);
    mGel->setNumLanes(7);
    EXPECT_EQ(mView->getSample(9), s);
    EXPECT_TRUE(mGel->mBands.empty());
}

TEST_F(GelViewTest, SampleDidChangeRecomputesOnlyItsLane) {
    auto a = dnaSample({1000});
    auto b = dnaSample({2000});
    mView->setSample(0, a);
    mView->setSample(1, b);
    // The 1000-base band's top before the edit, for comparison.
    const float before = mGel->mBands[0].mRect.y1;
    // Editing the fragment in place changes no band until the view is told.
    a->mFragments[0].mBases = 5000;
    mView->sampleDidChange(a);
    ASSERT_EQ(mGel->mBands.size(), 2u);
    // The edited lane's bands move to the end, recomputed.
    EXPECT_EQ(mGel->mBands[1].mLane, 0);
    // The 5000-base band sits higher than the 1000-base one did, at a smaller y1.
    EXPECT_LT(mGel->mBands[1].mRect.y1, before);
    // A sample in no lane changes nothing.
    const std::vector<Band> bands = mGel->mBands;
    auto loose = dnaSample({300});
    // loose is in no lane, so the band vector, order included, stays as it was.
    mView->sampleDidChange(loose);
    EXPECT_EQ(mGel->mBands.size(), bands.size());
    EXPECT_EQ(mGel->mBands[0].mLane, bands[0].mLane);
}

TEST_F(GelViewTest, SamplesChangedRecomputesEveryLane) {
    auto a = dnaSample({1000});
    auto b = dnaSample({2000});
    mView->setSample(0, a);
    mView->setSample(1, b);
    a->mFragments[0].mBases = 5000;
    b->mFragments[0].mBases = 6000;
    // One call rebuilds both lanes; the bands come out in lane order here, so index 0 is lane 0's.
    mView->samplesChanged();
    ASSERT_EQ(mGel->mBands.size(), 2u);
    EXPECT_EQ(mGel->mBands[0].mBases, 5000);
    EXPECT_EQ(mGel->mBands[1].mBases, 6000);
}

TEST_F(GelViewTest, TickSelectsTheSelectedFragmentsLane) {
    auto a = dnaSample({1000});
    auto b = dnaSample({2000});
    mView->setSample(2, a);
    mView->setSample(5, b);
    *mView->mSelection = SampleFragRef(b, 0);
    // tick sets the selected lane to the lane whose sample holds the selected fragment, here lane
    // 5.
    mView->tick(0.1f);
    EXPECT_EQ(mView->mSelectedMicrotube, 5);
    // The fragment moves into another lane's sample (a band drag): the selection follows it.
    auto c = dnaSample({2000});
    mView->setSample(3, c);
    *mView->mSelection = SampleFragRef(c, 0);
    mView->tick(0.1f);
    EXPECT_EQ(mView->mSelectedMicrotube, 3);
    // A sample in no lane selects none.
    *mView->mSelection = SampleFragRef(dnaSample({2000}), 0);
    // tick finds no lane holding this sample, so the lane is cleared to -1.
    mView->tick(0.1f);
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
}

TEST_F(GelViewTest, TickWithoutSelectionKeepsTheLane) {
    // With an empty selection tick leaves a lane chosen directly alone.
    mView->selectMicrotube(4);
    mView->tick(0.1f);
    EXPECT_EQ(mView->mSelectedMicrotube, 4);
}

TEST_F(GelViewTest, TickClearsTheRolloverOnlyWhenThePointerIsOverNoView) {
    auto a = dnaSample({1000});
    mView->setSample(0, a);
    *mView->mRollover = SampleFragRef(a, 0);
    // Inside the frame the collection makes this view its rollover view, and tick keeps the
    // rollover.
    mCollection.updateRollover({300, 300});
    ASSERT_EQ(mCollection.mRolloverView, mView);
    mView->tick(0.1f);
    EXPECT_EQ(mView->mRollover->mSample, a);
    // (5, 5) is over no view; only then does tick reset the rollover to no sample and fragment -1.
    mCollection.updateRollover({5, 5});
    ASSERT_FALSE(mCollection.mRolloverView);
    mView->tick(0.1f);
    EXPECT_FALSE(mView->mRollover->mSample);
    EXPECT_EQ(mView->mRollover->mFrag, -1);
}

TEST_F(GelViewTest, TickNeverAdvancesTheGelsTime) {
    mGel->setTime(0.5f);
    // Ten ticks of 0.1 would move the time by 1 if tick advanced it.
    for (int i = 0; i < 10; ++i)
        mView->tick(0.1f);
    EXPECT_FLOAT_EQ(mGel->mTime, 0.5f);
}

TEST_F(GelViewTest, SettingsButtonIsAChildUnderTheGel) {
    // The button hangs off the view by a weak parent link and is listed in the collection on its
    // own.
    auto button = mView->mSettingsButton;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->mParent.lock(), mView);
    EXPECT_TRUE(mCollection.isListed(button));
    const glm::vec2 size = button->mFrame.getSize();
    // Right-aligned with the gel and one margin below it: x 390 - width, y 520 + margin.
    EXPECT_EQ(button->mFrame.getUpperLeft(), glm::vec2(390 - size.x, 520 + kLayout.mMargin));
    // A gel of another size moves it along.
    auto other = std::make_shared<Gel>();
    other->setLayout(300, 400, 5, 20);
    // The button keeps its size and follows the new gel's right and bottom edges.
    mView->setGel(other);
    EXPECT_EQ(button->mFrame.getUpperLeft(), glm::vec2(300 - size.x, 400 + kLayout.mMargin));
    EXPECT_EQ(button->mFrame.getSize(), size);
}

TEST_F(GelViewTest, SettingsButtonBesideTheGelWhenTheStyleSaysSo) {
    // The global style is set only for this layout call and restored at once, so later tests see
    // the default.
    gLayout.mSettingsButtonBesideGel = true;
    mView->layout();
    gLayout.mSettingsButtonBesideGel = false;
    const glm::vec2 size = mView->mSettingsButton->mFrame.getSize();
    // Beside the gel: half a margin right of it, its bottom level with the gel's bottom.
    EXPECT_EQ(mView->mSettingsButton->mFrame.getUpperLeft(),
              glm::vec2(390 + kLayout.mMargin / 2, 520 - size.y));
}

TEST_F(GelViewTest, SettingsButtonDeselectsTheLaneAndTheFragment) {
    auto a = dnaSample({1000});
    mView->setSample(2, a);
    mView->selectMicrotube(2);
    *mView->mSelection = SampleFragRef(a, 0);
    // One click clears both the selected lane and the selected fragment.
    mView->mSettingsButton->mClickFunction();
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
    EXPECT_FALSE(mView->mSelection->mSample);
}

TEST_F(GelViewTest, SettingsButtonDoesNotKeepTheGelViewAlive) {
    auto button = mView->mSettingsButton;
    std::weak_ptr<GelView> weak = mView;
    // The collection's and the fixture's references are dropped while the test keeps the button.
    mCollection.removeView(mView);
    mView.reset();
    // An expired weak pointer shows the button's click function holds no strong reference to the
    // view.
    EXPECT_TRUE(weak.expired());
    // A click that arrives afterwards reaches nothing.
    button->mClickFunction();
}

TEST_F(GelViewTest, ResizeRunsTheLayoutFunction) {
    int calls = 0;
    // The function gets the view and sets its frame; the counter checks it runs exactly once per
    // resize.
    mView->mLayoutFunction = [&](GelView& v) {
        ++calls;
        v.setFrame(Rectf(10, 20, 400, 540));
    };
    mCollection.resize();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mView->mFrame, Rectf(10, 20, 400, 540));
    // Picking follows the new frame: x 10 is its left edge, lane 0.
    EXPECT_EQ(mView->pickLane({10, 100}), 0);
}

TEST_F(GelViewTest, MicrotubeIconOfLaneZero) {
    mView->mMicrotubeIcon = nullptr; // 32 x 32 stands in
    // A null icon and a 48 x 48 one are both square, so lane 0's icon is the same 20 x 20 box
    // centred at x 28.
    EXPECT_EQ(mView->calcMicrotubeIconRect(mView->calcMicrotubeRect(0)), Rectf(18, -44, 38, -24));
    mView->mMicrotubeIcon = gl::Texture2d::create(48, 48);
    EXPECT_EQ(mView->calcMicrotubeIconRect(mView->calcMicrotubeRect(0)), Rectf(18, -44, 38, -24));
}

TEST_F(GelViewTest, HoverLoupeWantsCommandOrTheModeOverTheGel) {
    unsigned modifiers = 0;
    // Modifier keys come from an injected function so the test can change them between calls.
    mView->mModifierKeysFunction = [&] { return modifiers; };
    mCollection.mMouseLoc = {300, 300};
    mCollection.updateRollover({300, 300});
    EXPECT_FALSE(mView->isHoverLoupeWanted());
    modifiers = kCommandDown;
    EXPECT_TRUE(mView->isHoverLoupeWanted());
    // Option and shift without command don't ask for the loupe.
    modifiers = kOptionDown | kShiftDown;
    EXPECT_FALSE(mView->isHoverLoupeWanted());
    // The hover mode wants the loupe even with only option and shift down.
    mView->enableLoupeOnHover(true);
    EXPECT_TRUE(mView->mLoupeOnHover);
    EXPECT_TRUE(mView->isHoverLoupeWanted());
    // Over the tube row the view has the rollover, but the pointer is outside the frame.
    const glm::vec2 tube(208 + kTubeCx, 124 - 30);
    mCollection.mMouseLoc = tube;
    mCollection.updateRollover(tube);
    ASSERT_EQ(mCollection.mRolloverView, mView);
    EXPECT_FALSE(mView->isHoverLoupeWanted());
    // Without the rollover (the pointer left, or a button is down) none.
    mCollection.mMouseLoc = {300, 300};
    // The rollover moves to (5, 5), over no view, while the mouse location stays inside the frame,
    // so the rollover alone decides.
    mCollection.updateRollover({5, 5});
    EXPECT_FALSE(mView->isHoverLoupeWanted());
}

TEST_F(GelViewTest, SolverForwardsOverTheGelsLane) {
    auto s = dnaSample({2500});
    mView->setSample(3, s);
    // The slowest band of fragment 0 in lane 3, whose top the solver is asked to turn back into
    // bases.
    const Band* band = mGel->getSlowestBandInFragment(3, 0);
    ASSERT_NE(band, nullptr);
    // The solver takes whole points, so the top is truncated; the answer must come within 60 of
    // the fragment's 2500 bases.
    const int y = int(band->mRect.y1);
    const int solved = mView->solveBasePairForY(y, *s, 0, 3, 1, mGel->getSimContext(*s), nullptr);
    EXPECT_NEAR(solved, 2500, 60);
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

using test::dnaSample;
using GelViewRender = test::GelViewFixture;

// Compares two band lists element by element on lane, fragment and mRect only.
bool sameBands(const std::vector<Band>& a, const std::vector<Band>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].mLane != b[i].mLane || a[i].mFragment != b[i].mFragment || a[i].mRect != b[i].mRect)
            return false;
    return true;
}

TEST_F(GelViewRender, MadeAtConstructionAndSizedByEachGel) {
    ASSERT_TRUE(mView->mGelRender);
    // The renderer exists right after setup, at the gel's 390 x 520 size and scale 1, and takes
    // each new gel's size.
    EXPECT_EQ(mView->mGelRender->getSize(), glm::ivec2(390, 520));
    EXPECT_FLOAT_EQ(mView->mGelRender->getScale(), 1.f);
    auto other = std::make_shared<Gel>();
    other->setLayout(300, 400, 5, 20);
    mView->setGel(other);
    EXPECT_EQ(mView->mGelRender->getSize(), glm::ivec2(300, 400));
}

TEST_F(GelViewRender, HighDensityRendersAtTheContentScale) {
    // The scale override and the config flag hold only across setGel and are restored at once.
    setWindowContentScaleOverride(2.f);
    gConfig.mEnableGelRenderHighDensity = true;
    mView->setGel(test::defaultGel());
    gConfig.mEnableGelRenderHighDensity = false;
    setWindowContentScaleOverride(0.f);
    EXPECT_FLOAT_EQ(mView->mGelRender->getScale(), 2.f);
    // Pixel size is point size times scale: 390 x 2 = 780 and 520 x 2 = 1040.
    EXPECT_EQ(mView->mGelRender->getPixelSize(), glm::ivec2(780, 1040));
}

TEST_F(GelViewRender, EveryRefreshLeavesTheImageStaleForTheNextDraw) {
    auto s = dnaSample({1000, 4000});
    // Render counts are measured from here, so renders during setup don't count.
    const int before = mView->mGelRender->getRenderCount();
    mView->setSample(1, s);
    EXPECT_EQ(mView->mGelRender->getRenderCount(), before); // nothing rendered inside the edit
    mView->draw();
    EXPECT_TRUE(sameBands(mView->mGelRender->getBands(), mGel->mBands));
    EXPECT_FALSE(mView->mGelRender->isDirty());
    EXPECT_EQ(mView->mGelRender->getRenderCount(), before + 1);

    // A sample in no lane changes no bands but still re-renders them.
    GelRenderAccess::bands(*mView->mGelRender).clear();
    // With the renderer's bands emptied, a notification about a loose sample still marks the image
    // stale, so the next draw copies the gel's bands back.
    mView->sampleDidChange(dnaSample({300}));
    mView->draw();
    EXPECT_TRUE(sameBands(mView->mGelRender->getBands(), mGel->mBands));
    EXPECT_EQ(mView->mGelRender->getRenderCount(), before + 2);

    // Many edits before a frame: one render, of the last state.
    for (int bases : {2000, 3000, 8000}) {
        s->mFragments[0].mBases = bases;
        // Each notification only marks the image stale; none renders.
        mView->samplesChanged();
    }
    mView->draw();
    // The second draw finds the image current and renders nothing.
    mView->draw();
    EXPECT_TRUE(sameBands(mView->mGelRender->getBands(), mGel->mBands));
    EXPECT_EQ(mView->mGelRender->getRenderCount(), before + 3);
}

TEST_F(GelViewRender, GelDidChangeCarriesTheGlobalWarp) {
    // Each buffer change goes through gelDidChange and updateGelImage before the warp is read.
    mGel->setBuffer(kBufferPresets[kBufferPresetH2O]);
    mView->gelDidChange();
    mView->updateGelImage();
    EXPECT_TRUE(mView->mGelRender->getGlobalWarp().mH2ODistort);
    mGel->setBuffer(kBufferPresets[kBufferPresetTBE]);
    mView->gelDidChange();
    mView->updateGelImage();
    EXPECT_FALSE(mView->mGelRender->getGlobalWarp().mH2ODistort);
}

TEST_F(GelViewRender, EnableTwiceKeepsTheRendererOffThenOnRendersAgain) {
    auto renderer = mView->mGelRender;
    // Enabling an enabled view keeps the same renderer object.
    mView->enableGelRender(true);
    EXPECT_EQ(mView->mGelRender, renderer);
    mView->enableGelRender(false);
    EXPECT_FALSE(mView->mGelRender);
    // A sample set while the renderer is off must still show once one is back.
    mView->setSample(0, dnaSample({2000}));
    mView->enableGelRender(true);
    ASSERT_TRUE(mView->mGelRender);
    // Turning it on again makes a new renderer, sized from the current gel.
    EXPECT_NE(mView->mGelRender, renderer);
    EXPECT_EQ(mView->mGelRender->getSize(), glm::ivec2(390, 520));
    mView->draw();
    EXPECT_TRUE(sameBands(mView->mGelRender->getBands(), mGel->mBands));
    EXPECT_FALSE(mView->mGelRender->isDirty());
}

TEST_F(GelViewRender, DrawRendersOnlyWhenStaleOrDirty) {
    mView->setSample(0, dnaSample({1000}));
    mView->tick(0.1f);
    mView->draw();
    const int rendered = mView->mGelRender->getRenderCount();
    // From here the recorder holds only what the next calls draw.
    mRecorder.reset();
    mView->tick(0.1f);
    mView->updateGelImage();
    // A current, clean image makes updateGelImage issue no drawing at all.
    EXPECT_TRUE(mRecorder.records().empty());
    // A reloaded shader or tuning file only marks the renderer dirty.
    GelRenderAccess::setDirty(*mView->mGelRender, true);
    mView->tick(0.1f);
    // tick leaves a dirty renderer alone; only updateGelImage renders it, once, and clears the
    // flag.
    EXPECT_EQ(mView->mGelRender->getRenderCount(), rendered);
    mView->updateGelImage();
    EXPECT_FALSE(mView->mGelRender->isDirty());
    EXPECT_EQ(mView->mGelRender->getRenderCount(), rendered + 1);
    // The composite was cleared and the band added into it.
    EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::Texture), 1u);
}

TEST(GelViewRenderConfig, NoRendererWhenTheConfigSaysSo) {
    gl::RecordingBackend recorder;
    gl::ScopedBackend backend(recorder);
    // The flag is read when the view is constructed and restored right after, so later tests keep
    // their renderer.
    gConfig.mEnableGelRender = false;
    auto view = std::make_shared<GelView>();
    gConfig.mEnableGelRender = true;
    EXPECT_FALSE(view->mGelRender);
    // Neither setup nor setSample creates a renderer later.
    view->setup(test::defaultGel());
    view->setSample(0, dnaSample({1000}));
    EXPECT_FALSE(view->mGelRender);
}

} // namespace
} // namespace velmor
