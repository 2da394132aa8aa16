#include "sample/SampleView.h"

#include "model/Config.h"
#include "model/GelSimTuning.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "sample/FragmentView.h"
#include "sample/GelViewHost.h"
#include "ui/ButtonView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Stands in for the gel view: records what a sample view tells it.
class RecordingHost : public GelViewHost {
public:
    // Each sample the view reports as changed, in order. Tests check both the count and that the
    // entry is the fixture's sample.
    std::vector<std::shared_ptr<Sample>> mChanged;
    // Lanes the view asked to select; Escape is expected to add -1.
    std::vector<int> mSelectedLanes;
    std::vector<std::shared_ptr<SampleView>> mResampled;
    int mGelChanges = 0;

    // Each override only appends or counts, so a test reads back exactly which calls the view made
    // and how often.
    void sampleDidChange(std::shared_ptr<Sample> sample) override { mChanged.push_back(sample); }
    void gelDidChange() override { ++mGelChanges; }
    void selectMicrotube(int lane) override { mSelectedLanes.push_back(lane); }
    void updateGelDetailViewContent(std::shared_ptr<SampleView> view) override { mResampled.push_back(view); }
};

// Builds a fragment of the given length; the fixture's three fragments use 1000, 2000 and 3000
// bases so tests can tell them apart after deletion.
Sample::Fragment dna(int bases, float mass = 100.f) {
    Sample::Fragment f;
    f.mBases = bases;
    f.mMass = mass;
    return f;
}

KeyEvent key(int code, unsigned modifiers = 0) {
    return KeyEvent(code, 0, modifiers);
}

// A lane view as the gel view makes it: 362 x 520 beside a 390 x 520 gel whose frame sits at
// (208, 124) of the window.
class SampleViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        mGelStandIn->setFrame(Rectf(208, 124, 598, 644));
        mGelStandIn->setBounds(Rectf(0, 0, 390, 520));
        mCollection.addView(mGelStandIn);
        mSample->mFragments = {dna(1000), dna(2000), dna(3000)};
        mView = std::make_shared<SampleView>();
        mView->setup();
        mView->mGelView = mHost;
        // The callout is off here, so the draw tests expect no polyline from a lane view.
        mView->mShowCallout = false;
        mView->setBounds(Rectf(0, 0, 362, 520));
        mView->setFrame(Rectf(420, 0, 782, 520));
        mView->setParent(mGelStandIn);
        // Attaches the three-fragment sample last, after the host, bounds, frame and parent are
        // all in place.
        mView->setSample(mSample, nullptr);
    }
    void TearDown() override { resetAssetDirectories(); }

    gl::RecordingBackend mRecorder;
    // Members are built in declaration order, so the recorder exists before this scope routes
    // drawing to it and outlives it on teardown.
    gl::ScopedBackend mBackend{mRecorder};
    ViewCollection mCollection;
    std::shared_ptr<View> mGelStandIn = std::make_shared<View>();
    std::shared_ptr<RecordingHost> mHost = std::make_shared<RecordingHost>();
    std::shared_ptr<Sample> mSample = std::make_shared<Sample>();
    std::shared_ptr<SampleView> mView;
};

TEST(NewFragmentBases, OneToThirteenThousandNineHundredNinetyNine) {
    struct Case {
        float r1, r2;
        int bases;
    };
    for (Case c : {Case{0, 0, 1}, Case{0.5f, 0.5f, 3500}, Case{1, 0.5f, 7000}, Case{1, 1, 13999},
                   Case{0.9999999f, 1, 13999}}) {
        EXPECT_EQ(newFragmentBases(c.r1, c.r2), c.bases) << c.r1 << " " << c.r2;
    }
}

struct TabCase {
    int from;
    bool shift;
    int to;
};

// gtest uses this to name a failing case, for example "shift-tab from 7".
void PrintTo(const TabCase& c, std::ostream* os) {
    *os << (c.shift ? "shift-tab from " : "tab from ") << c.from;
}

class SampleViewTab : public SampleViewTest, public ::testing::WithParamInterface<TabCase> {};

// Index -1 means no fragment selected, and with three fragments Tab cycles -1, 0, 1, 2, -1.
// Shift-Tab runs the other way, so it goes from -1 to 2 and from 0 to -1. An index past the end,
// such as 7, is treated like no selection.
TEST_P(SampleViewTab, StepsThroughNoSelectionAtEitherEnd) {
    const TabCase c = GetParam();
    *mView->mSelection = SampleFragRef(mSample, c.from);
    mView->keyDown(key(kKeyTab, c.shift ? unsigned(kShiftDown) : 0u));
    EXPECT_EQ(mView->mSelection->mSample, mSample);
    EXPECT_EQ(mView->mSelection->mFrag, c.to);
}

INSTANTIATE_TEST_SUITE_P(ThreeFragments, SampleViewTab,
                         ::testing::Values(TabCase{-1, false, 0}, TabCase{0, false, 1}, TabCase{1, false, 2},
                                           TabCase{2, false, -1}, TabCase{-1, true, 2}, TabCase{2, true, 1},
                                           TabCase{0, true, -1},
                                           // An index stale since fragments went elsewhere.
                                           TabCase{7, false, 0}, TabCase{7, true, 2}));

// Tab leaves the selection alone when it points at a sample other than the view's own, or when the
// view's sample has no fragments.
TEST_F(SampleViewTest, TabDoesNothingForAnotherSampleOrAnEmptyOne) {
    auto other = std::make_shared<Sample>();
    other->mFragments = {dna(10)};
    *mView->mSelection = SampleFragRef(other, 0);
    mView->keyDown(key(kKeyTab));
    EXPECT_EQ(*mView->mSelection, SampleFragRef(other, 0));
    mSample->mFragments.clear();
    *mView->mSelection = SampleFragRef(mSample, -1);
    mView->keyDown(key(kKeyTab));
    EXPECT_EQ(*mView->mSelection, SampleFragRef(mSample, -1));
}

// Deleting fragment 0 of {1000, 2000, 3000} moves the last fragment into the hole, so the order
// becomes {3000, 2000}. The selection is then cleared, and the host hears of the change once.
TEST_F(SampleViewTest, BackspaceDeletesTheSelectedFragmentAndTellsTheGel) {
    *mView->mSelection = SampleFragRef(mSample, 0);
    mView->keyDown(key(kKeyBackspace));
    ASSERT_EQ(mSample->mFragments.size(), 2u);
    EXPECT_EQ(mSample->mFragments[0].mBases, 3000); // the last one took its place
    EXPECT_EQ(mSample->mFragments[1].mBases, 2000);
    EXPECT_EQ(mView->mSelection->mFrag, -1);
    ASSERT_EQ(mHost->mChanged.size(), 1u);
    EXPECT_EQ(mHost->mChanged[0], mSample);

    // Delete with nothing valid selected does nothing.
    *mView->mSelection = SampleFragRef(mSample, 5);
    // The Delete key is tried here with the stale index 5; the fragment count and the host's
    // change count must both stay as they were.
    mView->keyDown(key(kKeyDelete));
    EXPECT_EQ(mSample->mFragments.size(), 2u);
    EXPECT_EQ(mHost->mChanged.size(), 1u);
}

TEST_F(SampleViewTest, EscapeClearsTheSelectionThenDeselectsTheLane) {
    *mView->mSelection = SampleFragRef(mSample, 1);
    // Escape empties the whole selection, including its sample. It then tells the host to select
    // lane -1 but does not remove the view itself.
    mView->keyDown(key(kKeyEscape));
    EXPECT_FALSE(mView->mSelection->mSample);
    EXPECT_EQ(mHost->mSelectedLanes, std::vector<int>{-1});
    EXPECT_TRUE(mCollection.isListed(mView)); // the gel view closes it
}

// With the host reference dropped, Backspace and newFragment change nothing: three fragments
// remain. Neither list on the host gets an entry.
TEST_F(SampleViewTest, WithoutTheGelViewNothingIsNotified) {
    mView->mGelView.reset();
    *mView->mSelection = SampleFragRef(mSample, 0);
    mView->keyDown(key(kKeyBackspace));
    mView->keyDown(key(kKeyEscape));
    mView->newFragment();
    EXPECT_EQ(mSample->mFragments.size(), 3u);
    EXPECT_TRUE(mHost->mChanged.empty());
    EXPECT_TRUE(mHost->mSelectedLanes.empty());
}

TEST_F(SampleViewTest, NewFragmentFromTheViewsGenerator) {
    // A default-seeded generator makes the expected values below repeatable.
    mView->mRand = Rand();
    mView->newFragment();
    ASSERT_EQ(mSample->mFragments.size(), 4u);
    const Sample::Fragment& f = mSample->mFragments.back();
    EXPECT_EQ(f.mColor, FragmentView::getColorPalette().at(9));
    EXPECT_EQ(f.mBases, 4281);
    EXPECT_FLOAT_EQ(f.mMass, 146.066422f);
    EXPECT_EQ(f.mDye, -1);
    EXPECT_FLOAT_EQ(f.mDegrade, 0.f);
    EXPECT_FLOAT_EQ(f.mAspectRatio, 1.f);
    EXPECT_EQ(f.mAggregate.mWeights, (std::vector<float>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(f.mOriginSample);
    EXPECT_EQ(f.mOriginSampleFrag, -1);
    // Six draws: colour, r1, r2, r3, r4, r6.
    Rand expected;
    for (int i = 0; i < 6; ++i)
        expected.nextUint();
    EXPECT_EQ(mView->mRand.nextUint(), expected.nextUint());
    ASSERT_EQ(mHost->mChanged.size(), 1u);
    EXPECT_EQ(mHost->mChanged[0], mSample);
    EXPECT_EQ(mView->mMolecularSim.mSample, mSample);
}

TEST_F(SampleViewTest, NewFragmentWithEveryChanceTakesTheExtraDraws) {
    // The config is restored right after the call and before any check, so no early return can
    // leave both chances at 1 for later tests.
    const Config saved = kConfig;
    gConfig.mNewFragAspectRatioChance = 1.f;
    gConfig.mNewFragAggregateChance = 1.f;
    mView->mRand = Rand(5);
    mView->newFragment();
    gConfig = saved;
    // Replays seed 5 in the same order as the view. The draws are colour, r1, r2 and r3, then r4,
    // r5 for the aspect ratio and r6. Next comes one integer taken modulo 7 as the count k, and
    // then k floats that overwrite the weights starting at index 0.
    Rand r(5);
    for (int i = 0; i < 4; ++i) // colour, r1, r2, r3
        r.nextUint();
    r.nextFloat(); // r4
    const float r5 = r.nextFloat();
    r.nextFloat(); // r6
    const uint32_t k = r.nextUint() % 7u;
    std::vector<float> weights{1, 0, 0, 0, 0, 0, 0};
    for (uint32_t j = 0; j < k; ++j)
        weights[j] = r.nextFloat();
    const Sample::Fragment& f = mSample->mFragments.back();
    // With r5 in [0, 1) the aspect ratio falls in [1, 8).
    EXPECT_FLOAT_EQ(f.mAspectRatio, r5 * 7.f + 1.f);
    EXPECT_EQ(f.mAggregate.mWeights, weights);
    EXPECT_EQ(mView->mRand.nextUint(), r.nextUint());
}

TEST_F(SampleViewTest, NewFragmentButtonSelectsTheNewFragment) {
    ASSERT_TRUE(mView->mNewFragmentButton);
    // Calls the click function directly, so no mouse routing is involved. The new fragment is
    // index 3 after the fixture's three and becomes the selection.
    mView->mNewFragmentButton->mClickFunction();
    ASSERT_EQ(mSample->mFragments.size(), 4u);
    EXPECT_EQ(*mView->mSelection, SampleFragRef(mSample, 3));
    // Without a sample: nothing made, nothing selected.
    mView->setSample(nullptr, nullptr);
    mView->mSelection->clear();
    mView->mNewFragmentButton->mClickFunction();
    EXPECT_FALSE(mView->mSelection->mSample);
    // Still one change, from the first click: with no sample the second click reports nothing.
    EXPECT_EQ(mHost->mChanged.size(), 1u);
}

// The button's click function outlives the view it belongs to, and once that view is gone a click
// must make no fragment.
TEST_F(SampleViewTest, NewFragmentButtonOfAGoneViewDoesNothing) {
    auto button = mView->mNewFragmentButton;
    std::weak_ptr<SampleView> weak = mView;
    mView->setParent(nullptr);
    mView.reset();
    EXPECT_TRUE(weak.expired());
    button->mClickFunction();
    EXPECT_EQ(mSample->mFragments.size(), 3u);
}

TEST_F(SampleViewTest, LayoutPlacesButtonIconAndHeading) {
    // The button is 32 × 32, flush with the right edge of the 362-wide bounds, and its top is 16
    // below the bounds' bottom at 520.
    EXPECT_EQ(mView->mNewFragmentButton->mFrame, Rectf(330, 536, 362, 568));
    EXPECT_EQ(mView->mNewFragmentButton->mParent.lock(), mView);
    // The icon rectangle lies above the bounds (negative y), in the header area.
    EXPECT_EQ(mView->mIconRect, Rectf(10.5f, -72.5f, 29.5f, -25.f));
    EXPECT_EQ(mView->mMolecularSim.mBounds, Rectf(0, 0, 362, 520));
    // Loupe mode hides the new-fragment button, and leaving it shows the button again.
    mView->setIsLoupeView(true);
    EXPECT_FALSE(mView->mNewFragmentButton->mIsVisible);
    mView->setIsLoupeView(false);
    EXPECT_TRUE(mView->mNewFragmentButton->mIsVisible);
}

TEST_F(SampleViewTest, SetFrameAlsoSetsTheTarget) {
    mView->setFrame(Rectf(1, 2, 3, 4));
    EXPECT_EQ(mView->mTargetFrame, Rectf(1, 2, 3, 4));
    mView->mTargetFrame = Rectf(10, 20, 30, 40);
    // One tick of 0.1 seconds is expected to bring the frame all the way to its target.
    mView->tick(0.1f);
    EXPECT_EQ(mView->mFrame, Rectf(10, 20, 30, 40));
}

TEST_F(SampleViewTest, CalloutIsTheHullOfTheFrameAndThePoint) {
    // The point (300, 260) lies left of the frame (420, 0)–(782, 520) and within its height. The
    // hull therefore keeps all four corners plus the point, which gives five vertices.
    mView->mLoupePos = {300, 260};
    mView->updateCallout();
    EXPECT_TRUE(mView->mCallout.isClosed());
    EXPECT_EQ(mView->mCallout.size(), 5u);
    mView->mLoupePos = {600, 260}; // inside the frame: the hull is the frame
    mView->updateCallout();
    EXPECT_EQ(mView->mCallout.size(), 4u);
}

TEST_F(SampleViewTest, LaneViewDrawsHeaderMoleculesAndNoCallout) {
    // Sets a loupe point; in lane mode the draw must still show no callout and no ring.
    mView->mLoupePos = {30, -30};
    for (int i = 0; i < 5; ++i) // molecules are born one per fragment and tick
        mView->tick(0.1f);
    ASSERT_FALSE(mView->mMolecularSim.mParts.empty());
    mRecorder.reset();
    mView->draw();
    const auto circles = mRecorder.recordsOf(gl::PrimitiveKind::SolidCircle);
    // The one solid circle is the header's disc at (20, -31) with radius 20, in the lane-select
    // colour, at full alpha.
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].primitive.center, glm::vec2(20, -31));
    EXPECT_EQ(circles[0].primitive.radius, 20.f);
    EXPECT_EQ(circles[0].color, ColorA(kLayout.mMicrotubeSelectColor, 1.f));
    const auto textures = mRecorder.recordsOf(gl::PrimitiveKind::Texture);
    ASSERT_GE(textures.size(), 1u);
    EXPECT_EQ(textures[0].primitive.rect, Rectf(10.5f, -72.5f, 29.5f, -25.f));
    EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::SolidPolyLine), 0u);
    EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::StrokedCircle), 0u);
    const auto meshes = mRecorder.recordsOf(gl::PrimitiveKind::Mesh);
    // The molecules draw as a single mesh, clipped to the view's bounds by a scissor.
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_TRUE(meshes[0].scissor.enabled);
    EXPECT_EQ(meshes[0].scissor.size, mView->getScissorSizeForBounds());
    EXPECT_EQ(meshes[0].scissor.lowerLeft, mView->getScissorLowerLeftForBounds());
}

TEST_F(SampleViewTest, OnlyAPinnedLoupeDrawsItsRing) {
    mView->setIsLoupeView(true);
    mView->mShowCallout = true;
    // Frame (100, 100)–(271, 271) with bounds from the origin, so bounds space is frame space
    // shifted by (-100, -100).
    mView->setFrame(Rectf(100, 100, 271, 271));
    mView->setBounds(Rectf(0, 0, 171, 171));
    mView->mLoupePos = {40, 180};
    mView->updateCallout();
    struct Case {
        bool pinned;
        size_t rings;
    };
    for (Case c : {Case{false, 0}, Case{true, 2}}) {
        mView->mIsPinnedLoupe = c.pinned;
        mRecorder.reset();
        mView->draw();
        const auto rings = mRecorder.recordsOf(gl::PrimitiveKind::StrokedCircle);
        ASSERT_EQ(rings.size(), c.rings);
        if (c.rings) {
            // The point mapped into bounds space, and its shadow two points lower.
            EXPECT_EQ(rings[1].primitive.center, glm::vec2(-60, 80));
            EXPECT_EQ(rings[0].primitive.center, glm::vec2(-60, 82));
            EXPECT_FLOAT_EQ(rings[1].primitive.radius, 10.4f);
        }
        // The callout, filled then outlined, and no header.
        EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::SolidPolyLine), 1u);
        EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::SolidCircle), 0u);
    }
}

TEST_F(SampleViewTest, ClickOnTheBackgroundTogglesTheSettingsPanelState) {
    *mView->mSelection = SampleFragRef(mSample, 1);
    // A point no molecule covers: the view has none yet.
    const MouseEvent press(glm::ivec2(208 + 420 + 5, 124 + 5), kLeftDown, kLeftDown);
    // A press on empty background gives the view keyboard focus, clears the fragment index, sets
    // the settings flag and starts no drag.
    mCollection.mouseDown(press);
    EXPECT_EQ(mCollection.mKeyboardFocusView, mView);
    EXPECT_EQ(mView->mSelection->mFrag, -1);
    EXPECT_TRUE(mView->mSettingsToggle);
    EXPECT_EQ(mView->mDragMode, SampleView::kDragNone);
    mCollection.mouseUp(MouseEvent(press.getPos(), kLeftDown, 0));
    // After a release, a second press flips the settings flag back, so each press toggles it.
    mCollection.mouseDown(press);
    EXPECT_FALSE(mView->mSettingsToggle);
}

TEST_F(SampleViewTest, ClosingALaneViewTakesItOutAtOnce) {
    // A lane view is unlisted and unparented at once, with no closing animation.
    mView->close();
    EXPECT_FALSE(mCollection.isListed(mView));
    EXPECT_FALSE(mView->mParent.lock());
}

TEST_F(SampleViewTest, ClosingALoupeCollapsesItOntoItsPoint) {
    mView->setIsLoupeView(true);
    mView->mLoupePos = {50, 60};
    // A loupe instead marks itself closing and aims its frame at a zero-size rectangle on the
    // loupe point. While closing it stops answering picks, and it stays listed until the next tick
    // removes it.
    mView->close();
    EXPECT_TRUE(mView->mIsClosing);
    EXPECT_EQ(mView->mTargetFrame, Rectf(50, 60, 50, 60));
    EXPECT_FALSE(mView->pick(mView->mFrame.getCenter()));
    EXPECT_TRUE(mCollection.isListed(mView));
    mView->tick(0.1f);
    EXPECT_FALSE(mCollection.isListed(mView));
}

} // namespace
} // namespace velmor
