/*
 * Plays full mouse and key gestures on the gel view and checks the samples, bands, selection and
 * drag state they leave. Right-press makes bands, and band drags resize, shift-move or
 * option-clone a fragment. Tube drags move, copy or drop whole samples, and clicks select or
 * deselect tubes. Other tests drag the view itself, hover for the rollover, and cut drags off
 * midway, after which further motion must change nothing. GestureTest remembers the last press's
 * button and modifiers, so dragTo and release send matching events; Scoped puts the changed
 * globals back when a test ends.
 */
#include "GelViewTestUtil.h"

#include "model/Config.h"
#include "model/GelSimTuning.h"
#include "sample/FragmentView.h"

#include <algorithm>

namespace velmor {
namespace {

using test::dnaFrag;
using test::dnaSample;
using test::dyeFrag;

// The 390-point gel split evenly among the start-up gel's 7 lanes, about 55.71 points each.
constexpr float kLaneWidth = 390.f / 7.f;
constexpr int kCresolRed = 1;

// Inside lane i's tube, in bounds space.
glm::vec2 tubeAt(int lane) {
    // y of -30 is above the gel's top edge, in the tube row.
    return {(float(lane) + 0.5f) * kLaneWidth, -30.f};
}

// The middle of lane i's column at a height, in bounds space.
glm::vec2 laneAt(int lane, float y) {
    return {(float(lane) + 0.5f) * kLaneWidth, y};
}

// Sets a value for the life of a scope.
template <typename T> class Scoped {
public:
    // Saves the current value before overwriting it. The destructor writes it back even when a
    // failed ASSERT leaves the test early.
    Scoped(T& ref, T value) : mRef(ref), mSaved(ref) { mRef = value; }
    ~Scoped() { mRef = mSaved; }
    // Copying is deleted, so only one object ever restores the value.
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    T& mRef;
    T mSaved;
};

class GestureTest : public test::GelViewFixture {
protected:
    // The pointer comes to a point and presses there, as in the program: a drag's movement is
    // measured from the last move, not from the press.
    void press(glm::vec2 bounds, unsigned modifiers = 0, unsigned button = kLeftDown) {
        mButton = button;
        mModifiers = modifiers;
        // window() is the fixture's conversion from bounds space to window space, cut to whole
        // points.
        const glm::ivec2 at(window(bounds));
        // Moving first puts the collection's pointer on the press point, which dragTo then starts
        // from.
        mCollection.mouseMove(MouseEvent(at, 0, modifiers));
        // The event's held-state mask includes the pressed button itself alongside the modifiers.
        mCollection.mouseDown(MouseEvent(at, button, button | modifiers));
    }
    void rightPress(glm::vec2 bounds) { press(bounds, 0, kRightDown); }
    // Drags in a few steps to a bounds-space point.
    void dragTo(glm::vec2 bounds, unsigned modifiers = 0, int steps = 4) {
        // Steps in a straight line from the current pointer. For example, 4 steps from x 0 to x 40
        // send drags at 10, 20, 30 and 40.
        const glm::vec2 from = mCollection.mMouseLoc;
        const glm::vec2 to = window(bounds);
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 at = from + (to - from) * (float(i) / float(steps));
            mCollection.mouseDrag(MouseEvent(glm::ivec2(at), 0, mButton | modifiers));
        }
    }
    void release() {
        // Releases at the current pointer with the same button and modifiers as the press.
        mCollection.mouseUp(MouseEvent(glm::ivec2(mCollection.mMouseLoc), mButton, mModifiers));
    }
    // The band of a fragment that has run least, copied.
    Band bandOf(int lane, int frag) const {
        // On failure this returns an empty Band, so the test carries on after the failure is
        // recorded.
        const Band* b = mGel->getSlowestBandInFragment(lane, frag);
        EXPECT_TRUE(b) << "lane " << lane << " fragment " << frag;
        return b ? *b : Band();
    }
    glm::vec2 bandCentre(int lane, int frag) const { return bandOf(lane, frag).mRect.getCenter(); }
    // Top of the monomer band of a fragment.
    float monomerTop(int lane, int frag) const {
        // The monomer is the band whose aggregate count is 1.
        for (const Band& b : mGel->mBands)
            if (b.mLane == lane && b.mFragment == frag && b.mAggregate == 1)
                return b.mRect.y1;
        ADD_FAILURE() << "no monomer band in lane " << lane;
        return -1.f;
    }

    // Defaults used when a test releases without a recorded press.
    unsigned mButton = kLeftDown;
    unsigned mModifiers = 0;
};

// Right-press

TEST_F(GestureTest, RightPressOnAnEmptyLaneMakesASampleForOneFragment) {
    // Right-press in empty lane 2 creates a sample with one plain fragment and starts a band drag
    // on it. The fragment has no dye, aspect 1 and monomer weight 1. Lane 2 is marked as the
    // drag's temporary lane.
    rightPress(laneAt(2, 300));
    auto sample = mView->getSample(2);
    ASSERT_TRUE(sample);
    ASSERT_EQ(sample->mFragments.size(), 1u);
    const Sample::Fragment& f = sample->mFragments[0];
    EXPECT_EQ(f.mDye, -1);
    EXPECT_EQ(f.mAspectRatio, 1.f);
    ASSERT_FALSE(f.mAggregate.mWeights.empty());
    EXPECT_EQ(f.mAggregate.mWeights[0], 1.f);
    // The monomer's top lands on the pressed height of 300.
    EXPECT_EQ(int(monomerTop(2, 0)), 300);

    EXPECT_EQ(mView->mSelectedMicrotube, 2);
    EXPECT_EQ(*mView->mSelection, SampleFragRef(sample, 0));
    ASSERT_TRUE(mView->mSampleView);
    // The new fragment is selected, and its lane view opens and takes the keyboard focus.
    EXPECT_EQ(mCollection.mKeyboardFocusView, mView->mSampleView);
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::Band);
    EXPECT_EQ(mView->mDragTempLane, 2);
    EXPECT_EQ(mView->mDragBand.mLane, 2);
    EXPECT_EQ(mView->mDragBand.mFragment, 0);
    // Releasing ends the drag and clears the temporary-lane mark, but the new sample stays.
    release();
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);
    EXPECT_EQ(mView->mDragTempLane, -1);
}

// In a lane that already holds a sample, the new fragment is appended as index 1, and no temporary
// lane is used.
TEST_F(GestureTest, RightPressInAnOccupiedLaneAddsAFragmentWithoutATemporaryLane) {
    mView->setSample(1, dnaSample({1000}));
    rightPress(laneAt(1, 200));
    EXPECT_EQ(mView->getSample(1)->mFragments.size(), 2u);
    EXPECT_EQ(mView->mDragTempLane, -1);
    EXPECT_EQ(mView->mDragBand.mFragment, 1);
    EXPECT_EQ(int(monomerTop(1, 1)), 200);
}

TEST_F(GestureTest, EveryHeightOfTheGelGivesABandTopThere) {
    // Random masses and multimers from the lane view's generator; the monomer's top is what
    // follows the pointer.
    mView->selectMicrotube(3);
    auto sample = mView->getSample(3);
    // Every whole y from 37 to 506 must put the monomer top on that exact row.
    for (int y = 37; y <= 506; ++y) {
        ASSERT_TRUE(mView->newFragmentAtPos(window(laneAt(3, float(y)))));
        ASSERT_EQ(sample->mFragments.size(), 1u);
        EXPECT_EQ(int(monomerTop(3, 0)), y) << "mass " << sample->mFragments[0].mMass;
        // Clearing after each height means every call starts from an empty sample and creates
        // fragment 0.
        sample->mFragments.clear();
    }
    struct Case {
        float y;
        int bases;
    };
    // Heights nearer the wells or the bottom give the ends of the size range: 14000 bases at y 20
    // and 0, and one base at 519 and 520.
    for (Case c : {Case{20, 14000}, Case{0, 14000}, Case{520, 1}, Case{519, 1}}) {
        ASSERT_TRUE(mView->newFragmentAtPos(window(laneAt(3, c.y))));
        EXPECT_EQ(sample->mFragments.at(0).mBases, c.bases) << c.y;
        sample->mFragments.clear();
    }
}

TEST_F(GestureTest, RightPressKeepsToATunedSizeLimit) {
    // The solver hits a band top exactly at one of its coarse steps above the limit.
    Scoped<int> limit(GelSim::gTuning.mBaseCountHigh, 5000);
    for (float y : {37.f, 20.f, 100.f}) {
        rightPress(laneAt(4, y));
        release();
        auto sample = mView->getSample(4);
        ASSERT_TRUE(sample);
        // The check covers every fragment in lane 4, including those made at the earlier heights.
        for (const Sample::Fragment& f : sample->mFragments) {
            EXPECT_GE(f.mBases, 1) << y;
            EXPECT_LE(f.mBases, 5000) << y;
        }
    }
}

TEST_F(GestureTest, RightPressOutsideTheFrameOrWithoutLanesDoesNothing) {
    // Over a tube, above the frame.
    rightPress(mView->calcMicrotubeRect(1).getCenter());
    EXPECT_FALSE(mView->getSample(1));
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);
    release();
    // With no lanes, newFragmentAtPos refuses and leaves lane 1 empty.
    mGel->mNumLanes = 0;
    EXPECT_FALSE(mView->newFragmentAtPos(window(laneAt(1, 300))));
    EXPECT_FALSE(mView->getSample(1));
}

// A drop point for a band made in lane 1 and dragged into lane 4, and whether it should join lane
// 4's sample.
struct NewBandMove {
    const char* name;
    float dropX; // bounds-space x of the release, inside lane 4
    bool moves;
};

// Gives the case's name in failure messages instead of the raw bytes of the struct.
void PrintTo(const NewBandMove& c, std::ostream* os) {
    *os << c.name;
}

class NewBandMoves : public GestureTest, public ::testing::WithParamInterface<NewBandMove> {};

// Only a drop in the middle half of lane 4 moves the new fragment there. That removes lane 1's
// temporary sample and moves the selection. A drop in the outer quarters leaves both lanes as they
// were.
TEST_P(NewBandMoves, IntoAnOccupiedLanesMiddleHalfOnly) {
    const NewBandMove c = GetParam();
    auto target = dnaSample({1000});
    mView->setSample(4, target);
    rightPress(laneAt(1, 300));
    auto made = mView->getSample(1);
    ASSERT_TRUE(made);
    // Copied before the drag, so the moved fragment can be compared field by field.
    const Sample::Fragment before = made->mFragments.at(0);
    // One step: on the way the pointer would cross the empty lanes' well columns.
    dragTo({c.dropX, 300}, 0, 1);
    release();
    if (c.moves) {
        EXPECT_FALSE(mView->getSample(1));
        ASSERT_EQ(target->mFragments.size(), 2u);
        EXPECT_EQ(target->mFragments[1].mBases, before.mBases);
        EXPECT_EQ(target->mFragments[1].mMass, before.mMass);
        EXPECT_EQ(target->mFragments[1].mColor, before.mColor);
        EXPECT_EQ(mView->mSelectedMicrotube, 4);
        EXPECT_EQ(*mView->mSelection, SampleFragRef(target, 1));
        // The drag was level, so the moved monomer still has its top at 300.
        EXPECT_EQ(int(monomerTop(4, 1)), 300);
    } else {
        ASSERT_EQ(mView->getSample(1), made);
        EXPECT_EQ(made->mFragments.size(), 1u);
        EXPECT_EQ(target->mFragments.size(), 1u);
        EXPECT_EQ(mView->mSelectedMicrotube, 1);
    }
    // Either way the gel holds no band for a lane or fragment that no longer exists.
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);
    // Every lane's bands are up to date.
    for (const Band& b : mGel->mBands)
        EXPECT_TRUE(mView->getSample(b.mLane) && mView->getSample(b.mLane)->isFragIndex(b.mFragment));
}

// Lane 4 spans x 222.86 to 278.57; its middle half 236.79 to 264.64.
INSTANTIATE_TEST_SUITE_P(Lane4, NewBandMoves,
                         ::testing::Values(NewBandMove{"centre", 4.5f * kLaneWidth, true},
                                           NewBandMove{"insideLeftEdge", 237.f, true},
                                           NewBandMove{"insideRightEdge", 264.f, true},
                                           NewBandMove{"leftQuarter", 230.f, false},
                                           NewBandMove{"rightQuarter", 272.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Band drags

enum class BandEnd { Bottom, Top, ShiftToLane3, AltClone };

// A drag of lane 1's first band: the modifiers held throughout, the end point, and the outcome
// expected.
struct BandDrag {
    const char* name;
    unsigned modifiers;
    glm::vec2 to;
    BandEnd end;
};

void PrintTo(const BandDrag& c, std::ostream* os) {
    *os << c.name;
}

class BandDrags : public GestureTest, public ::testing::WithParamInterface<BandDrag> {};

// Presses the 3000-base band in lane 1 and drags it with the case's modifiers. Down to the bottom
// gives 1 base and up to the wells gives the top count. Shift into lane 3 moves the fragment to a
// new sample there. Option leaves the original alone and drags a clone.
TEST_P(BandDrags, SizeFollowsTheHeightAndLaneTheWellColumn) {
    const BandDrag c = GetParam();
    auto sample = dnaSample({3000, 500});
    sample->mFragments[0].mColor = Color(0.9f, 0.9f, 0.9f); // in no palette
    mView->setSample(1, sample);
    press(bandCentre(1, 0), c.modifiers);
    ASSERT_EQ(mView->mDragMode, GelView::DragMode::Band);
    dragTo(c.to, c.modifiers);
    release();
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);

    switch (c.end) {
    case BandEnd::Bottom:
        EXPECT_EQ(sample->mFragments.at(0).mBases, 1);
        break;
    case BandEnd::Top:
        // The top of the range is compared against GelSim::kTuning.mBaseCountHigh.
        EXPECT_EQ(sample->mFragments.at(0).mBases, GelSim::kTuning.mBaseCountHigh);
        break;
    case BandEnd::ShiftToLane3: {
        ASSERT_EQ(sample->mFragments.size(), 1u);
        EXPECT_EQ(sample->mFragments[0].mBases, 500);
        auto moved = mView->getSample(3);
        ASSERT_TRUE(moved);
        ASSERT_EQ(moved->mFragments.size(), 1u);
        EXPECT_EQ(moved->mFragments[0].mBases, 3000);
        EXPECT_EQ(mView->mSelectedMicrotube, 3);
        break;
    }
    // The clone is appended after both fragments, as index 2. The original keeps its size and its
    // off-palette colour, while the clone gets a palette colour, mass 50 and the selection.
    case BandEnd::AltClone: {
        ASSERT_EQ(sample->mFragments.size(), 3u);
        EXPECT_EQ(sample->mFragments[0].mBases, 3000);
        EXPECT_EQ(sample->mFragments[0].mColor, Color(0.9f, 0.9f, 0.9f));
        const Sample::Fragment& clone = sample->mFragments[2];
        // The option drag went up to y 100, so the clone ends larger than the 3000-base original.
        EXPECT_GT(clone.mBases, 3000);
        EXPECT_EQ(clone.mMass, 50.f);
        const auto& palette = FragmentView::getColorPalette();
        EXPECT_NE(std::find(palette.begin(), palette.end(), clone.mColor), palette.end());
        EXPECT_EQ(*mView->mSelection, SampleFragRef(sample, 2));
        break;
    }
    }
}

// y 700 lies below the 520-high gel and y 0 is at the wells. Shift goes to lane 3 at y 450, and
// option goes up to y 100.
INSTANTIATE_TEST_SUITE_P(
    Lane1, BandDrags,
    ::testing::Values(BandDrag{"downToTheBottom", 0, laneAt(1, 700), BandEnd::Bottom},
                      BandDrag{"upToTheWells", 0, laneAt(1, 0), BandEnd::Top},
                      BandDrag{"shiftIntoLane3", kShiftDown, laneAt(3, 450), BandEnd::ShiftToLane3},
                      BandDrag{"altClonesAndDragsTheClone", kOptionDown, laneAt(1, 100), BandEnd::AltClone}),
    [](const auto& info) { return std::string(info.param.name); });

// Pressing a band selects its lane and fragment and records the pressed tube and band. The lane
// view gets the keyboard focus.
TEST_F(GestureTest, BandPressSelectsItsFragmentAndLane) {
    auto sample = dnaSample({3000, 500});
    mView->setSample(5, sample);
    press(bandCentre(5, 1));
    EXPECT_EQ(mView->mSelectedMicrotube, 5);
    EXPECT_EQ(mView->mMouseDownMicrotube, 5);
    EXPECT_EQ(*mView->mSelection, SampleFragRef(sample, 1));
    EXPECT_EQ(mView->mMouseDownBand.mFragment, 1);
    EXPECT_EQ(mCollection.mKeyboardFocusView, mView->mSampleView);
    // Released where it was pressed: the size stays.
    release();
    EXPECT_EQ(sample->mFragments[1].mBases, 500);
}

// A dye fragment dragged from lane 1 into lane 4, which already holds the same dye, is merged on
// release. The merged entry stays selected at index 0.
TEST_F(GestureTest, DroppedDyeMergesIntoTheLanesEntryAndStaysSelected) {
    auto from = std::make_shared<Sample>();
    from->mFragments = {dyeFrag(kCresolRed, 50)};
    auto into = std::make_shared<Sample>();
    into->mFragments = {dyeFrag(kCresolRed, 100), dnaFrag(2000)};
    mView->setSample(1, from);
    mView->setSample(4, into);
    press(bandCentre(1, 0));
    // Drags level with the band into the middle of lane 4.
    dragTo({4.5f * kLaneWidth, bandCentre(1, 0).y});
    // Appended while dragging, merged at the release.
    ASSERT_EQ(into->mFragments.size(), 3u);
    EXPECT_EQ(*mView->mSelection, SampleFragRef(into, 2));
    release();
    // The merged dye entry takes Sample::kMergedDyeMassMax as its mass, and lane 1's sample is
    // left with no fragments.
    ASSERT_EQ(into->mFragments.size(), 2u);
    EXPECT_EQ(into->mFragments[0].mDye, kCresolRed);
    EXPECT_EQ(into->mFragments[0].mMass, Sample::kMergedDyeMassMax);
    EXPECT_EQ(*mView->mSelection, SampleFragRef(into, 0));
    EXPECT_TRUE(from->mFragments.empty());
    // The bands were recomputed from the merged sample.
    int dyeBands = 0;
    // Counts dye bands in lane 4; only one means the duplicate entry is gone.
    for (const Band& b : mGel->mBands)
        dyeBands += b.mLane == 4 && b.mDye == kCresolRed;
    EXPECT_EQ(dyeBands, 1);
    // The selection of lane 4 must survive the next tick.
    mCollection.tick(0.1f);
    EXPECT_EQ(mView->mSelectedMicrotube, 4);
}

TEST_F(GestureTest, NoBandMoveIntoAnEmptyLaneWhenConfiguredSo) {
    // Turns off band moves into an empty lane, so the shift-drag below leaves lane 5 empty.
    Scoped<bool> off(gConfig.mEnableBandDragToEmptyLane, false);
    auto sample = dnaSample({3000});
    mView->setSample(1, sample);
    press(bandCentre(1, 0));
    dragTo(laneAt(5, bandCentre(1, 0).y), kShiftDown);
    release();
    EXPECT_FALSE(mView->getSample(5));
    EXPECT_EQ(sample->mFragments.size(), 1u);
}

// A shift-drag passing through empty lanes moves the temporary sample along. Lane 3 is emptied
// when the band reaches lane 5, and lane 5 is emptied when it returns home.
TEST_F(GestureTest, BandMovedOnIntoASecondEmptyLaneLeavesTheFirstEmpty) {
    auto sample = dnaSample({3000, 500});
    mView->setSample(1, sample);
    press(bandCentre(1, 0));
    // Entering empty lane 3 creates a temporary sample there.
    dragTo(laneAt(3, bandCentre(1, 0).y), kShiftDown);
    auto temp = mView->getSample(3);
    ASSERT_TRUE(temp);
    EXPECT_EQ(mView->mDragTempLane, 3);
    dragTo(laneAt(5, bandCentre(1, 0).y), kShiftDown);
    EXPECT_FALSE(mView->getSample(3));
    ASSERT_TRUE(mView->getSample(5));
    EXPECT_EQ(mView->mDragTempLane, 5);
    // Back into its own lane, which still holds the other fragment.
    dragTo(laneAt(1, bandCentre(1, 0).y), kShiftDown);
    release();
    EXPECT_FALSE(mView->getSample(5));
    ASSERT_EQ(sample->mFragments.size(), 2u);
    // The fragment comes back at the end, after the 500-base fragment that was index 1 before the
    // drag.
    EXPECT_EQ(sample->mFragments[1].mBases, 3000);
}

// Tube drags

enum class TubeEnd { MovedTo4, Gone, CopiedTo4, Home };

// A tube drag from lane 1, with the held modifiers, the points visited in order and the expected
// result.
struct TubeDrag {
    const char* name;
    unsigned modifiers;
    // Each point is reached by its own four-step dragTo.
    std::vector<glm::vec2> path; // bounds-space points visited, in order
    TubeEnd end;
};

void PrintTo(const TubeDrag& c, std::ostream* os) {
    *os << c.name;
}

class TubeDrags : public GestureTest, public ::testing::WithParamInterface<TubeDrag> {};

// Carries lane 1's two-fragment sample along the case's path. A drop on an empty tube moves it,
// and a drop on an occupied tube or off the row discards it. Option copies it, and a return to its
// own tube leaves it there. Lane 2's sample is never touched.
TEST_P(TubeDrags, SampleFollowsThePointerBetweenTubes) {
    const TubeDrag c = GetParam();
    auto carried = dnaSample({1000, 4000});
    auto other = dnaSample({700});
    mView->setSample(1, carried);
    mView->setSample(2, other);
    // Pressing the tube starts a sample drag and selects lane 1 at once.
    press(tubeAt(1), c.modifiers);
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::Sample);
    EXPECT_EQ(mView->mSelectedMicrotube, 1);
    for (glm::vec2 p : c.path)
        dragTo(p, c.modifiers);
    release();
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);
    EXPECT_EQ(mView->getSample(2), other);

    switch (c.end) {
    case TubeEnd::MovedTo4:
        // The moved sample is the same object, and the lane view follows it to lane 4.
        EXPECT_FALSE(mView->getSample(1));
        EXPECT_EQ(mView->getSample(4), carried);
        EXPECT_EQ(mView->mSelectedMicrotube, 4);
        ASSERT_TRUE(mView->mSampleView);
        EXPECT_EQ(mView->mSampleView->mSample, carried);
        break;
    // Discarded: the sample sits in no lane, and no tube stays selected.
    case TubeEnd::Gone:
        EXPECT_FALSE(mView->getSample(1));
        EXPECT_EQ(mGel->getLaneForSample(carried), -1);
        EXPECT_EQ(mView->mSelectedMicrotube, -1);
        break;
    // The copy is a different object holding the same fragments, and it takes the selection.
    case TubeEnd::CopiedTo4: {
        EXPECT_EQ(mView->getSample(1), carried);
        auto copy = mView->getSample(4);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, carried);
        ASSERT_EQ(copy->mFragments.size(), 2u);
        EXPECT_EQ(copy->mFragments[1].mBases, 4000);
        EXPECT_EQ(mView->mSelectedMicrotube, 4);
        break;
    }
    case TubeEnd::Home:
        EXPECT_EQ(mView->getSample(1), carried);
        EXPECT_FALSE(mView->getSample(4));
        EXPECT_EQ(mView->mSelectedMicrotube, 1);
        break;
    }
    // The bands follow the lanes.
    for (const Band& b : mGel->mBands)
        EXPECT_TRUE(mView->getSample(b.mLane)) << b.mLane;
    // The carried sample has bands exactly when it still occupies a lane.
    EXPECT_EQ(mGel->getLaneForSample(carried) == -1,
              std::none_of(mGel->mBands.begin(), mGel->mBands.end(),
                           [&](const Band& b) { return mView->getSample(b.mLane) == carried; }));
}

// Passing over empty tube 5 and the gel on the way does not place the sample there; only the final
// drop on tube 4 counts. An option-drag that ends off the row copies nothing.
INSTANTIATE_TEST_SUITE_P(
    Lane1, TubeDrags,
    ::testing::Values(TubeDrag{"ontoAnEmptyTube", 0, {tubeAt(4)}, TubeEnd::MovedTo4},
                      TubeDrag{"ontoAnOccupiedTube", 0, {tubeAt(2)}, TubeEnd::Gone},
                      TubeDrag{"offTheRow", 0, {laneAt(3, 300)}, TubeEnd::Gone},
                      TubeDrag{"altCopy", kOptionDown, {tubeAt(4)}, TubeEnd::CopiedTo4},
                      TubeDrag{"altCopyOffTheRow", kOptionDown, {laneAt(3, 300)}, TubeEnd::Home},
                      TubeDrag{"backOntoItsOwnTube", 0, {tubeAt(4), tubeAt(1)}, TubeEnd::Home},
                      TubeDrag{"overAnEmptyTubeThenDroppedOnIt",
                               0,
                               {tubeAt(5), laneAt(5, 200), tubeAt(4)},
                               TubeEnd::MovedTo4}),
    [](const auto& info) { return std::string(info.param.name); });

// A click on the already selected tube, possibly after a lane-view click, with the pointer moved
// by moveBy before release.
struct TubeClick {
    const char* name;
    bool clickInLaneViewFirst;
    glm::vec2 moveBy;
    bool deselects;
};

void PrintTo(const TubeClick& c, std::ostream* os) {
    *os << c.name;
}

class TubeClicks : public GestureTest, public ::testing::WithParamInterface<TubeClick> {};

TEST_P(TubeClicks, OnTheSelectedTubeDeselectsForGood) {
    const TubeClick c = GetParam();
    auto sample = dnaSample({1000});
    mView->setSample(3, sample);
    mView->selectMicrotube(3);
    if (c.clickInLaneViewFirst)
        mView->mSampleView->selectFragment(0); // what a click on one of its molecules does
    // The tube's centre, in bounds space.
    const glm::vec2 tube = mView->calcMicrotubeRect(3).getCenter();
    press(tube);
    EXPECT_EQ(mView->mSelectedMicrotube, 3);
    // Any movement is sent as a single drag step.
    if (c.moveBy != glm::vec2(0))
        dragTo(tube + c.moveBy, 0, 1);
    release();
    // Two frames pass before the check, so the result must last past the release.
    for (int i = 0; i < 2; ++i)
        mCollection.tick(0.1f);
    // Deselecting also closes the lane view, while the sample stays in lane 3.
    EXPECT_EQ(mView->mSelectedMicrotube, c.deselects ? -1 : 3);
    EXPECT_EQ(bool(mView->mSampleView), !c.deselects);
    EXPECT_EQ(mView->getSample(3), sample);
}

// Movement of up to 2 points still counts as a click and deselects; 3 points, across or down, does
// not.
INSTANTIATE_TEST_SUITE_P(Lane3, TubeClicks,
                         ::testing::Values(TubeClick{"still", false, {0, 0}, true},
                                           TubeClick{"afterAClickInItsLaneView", true, {0, 0}, true},
                                           TubeClick{"twoPointsAway", false, {2, 0}, true},
                                           TubeClick{"threePointsAway", false, {3, 0}, false},
                                           TubeClick{
                                               "threePointsAwayAfterALaneViewClick", true, {0, 3}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GestureTest, ClickOnAnotherTubeSelectsIt) {
    mView->setSample(3, dnaSample({1000}));
    mView->setSample(5, dnaSample({1000}));
    mView->selectMicrotube(3);
    press(mView->calcMicrotubeRect(5).getCenter());
    release();
    EXPECT_EQ(mView->mSelectedMicrotube, 5);
}

// The whole view, and hovering

TEST_F(GestureTest, PressOnAnEmptyLaneDragsTheViewWhenConfigured) {
    // With mEnableGelViewDrag on, a press on an empty lane starts MoveView. The frame then moves
    // by the pointer's total offset from the press, (13, -5); with it off, nothing moves.
    for (bool on : {false, true}) {
        Scoped<bool> drag(gConfig.mEnableGelViewDrag, on);
        const Rectf frame = mView->mFrame;
        press(laneAt(2, 300));
        EXPECT_EQ(mView->mDragMode, on ? GelView::DragMode::MoveView : GelView::DragMode::None);
        // Two drags are sent straight to the collection, 10 and then 13 points right of the press,
        // each 5 points up.
        mCollection.mouseDrag(
            MouseEvent(glm::ivec2(window(laneAt(2, 300)) + glm::vec2(10, -5)), 0, kLeftDown));
        mCollection.mouseDrag(
            MouseEvent(glm::ivec2(window(laneAt(2, 300)) + glm::vec2(13, -5)), 0, kLeftDown));
        release();
        EXPECT_EQ(mView->mFrame, on ? frame + glm::vec2(13, -5) : frame) << on;
        // Puts the frame back so the second pass starts from the same place; the Scoped then
        // restores the config at the end of each pass.
        mView->setFrame(frame);
    }
}

TEST_F(GestureTest, HoveringABandMakesItTheSharedRollover) {
    auto sample = dnaSample({3000, 500});
    mView->setSample(2, sample);
    // Hovers over the band of fragment 1 in lane 2.
    const glm::vec2 band = window(bandCentre(2, 1));
    mCollection.mouseMove(MouseEvent(glm::ivec2(band), 0, 0));
    EXPECT_EQ(*mView->mRollover, SampleFragRef(sample, 1));
    EXPECT_EQ(mView->mSelectedMicrotube, -1);
    // Moving over empty lane 5 clears the shared rollover.
    mCollection.mouseMove(MouseEvent(glm::ivec2(window(laneAt(5, 450))), 0, 0));
    EXPECT_EQ(*mView->mRollover, SampleFragRef());

    // With this config on, hovering a band also selects its tube.
    Scoped<bool> selects(gConfig.mBandRolloverSelectsMicrotube, true);
    mCollection.mouseMove(MouseEvent(glm::ivec2(band), 0, 0));
    EXPECT_EQ(mView->mSelectedMicrotube, 2);
}

// Things taken away in the middle of a drag

enum class Gesture { BandFirst, BandLast, NewBand, Loupe, Tube };
// How the drag is cut off: a key sent to the focused view, closing the loupe, or giving the view a
// new gel.
enum class Interruption { Backspace, Escape, CloseLoupe, NewGel };

// One gesture paired with one interruption, named for gtest.
struct MidDrag {
    const char* name;
    Gesture gesture;
    Interruption interruption;
};

void PrintTo(const MidDrag& c, std::ostream* os) {
    *os << c.name;
}

class MidDrags : public GestureTest, public ::testing::WithParamInterface<MidDrag> {};

// Starts a gesture and drags partway. The drag is then cut off, and the state at that moment is
// recorded. Later motion and the release must change no lane's sample object, no fragment size and
// no loupe position.
TEST_P(MidDrags, TheDragEndsAndChangesNothingMore) {
    const MidDrag c = GetParam();
    auto sample = dnaSample({3000, 500});
    mView->setSample(1, sample);
    auto other = dnaSample({1500});
    mView->setSample(4, other);

    switch (c.gesture) {
    case Gesture::BandFirst:
        press(bandCentre(1, 0));
        break;
    case Gesture::BandLast:
        press(bandCentre(1, 1));
        break;
    case Gesture::NewBand:
        rightPress(laneAt(2, 200));
        break;
    case Gesture::Loupe:
        // A command-press on the gel starts a loupe drag, whose loupe is read from mDragLoupe
        // below.
        press(laneAt(1, 200), kCommandDown);
        break;
    case Gesture::Tube:
        press(mView->calcMicrotubeRect(1).getCenter());
        break;
    }
    ASSERT_NE(mView->mDragMode, GelView::DragMode::None);
    // A tube drag heads for tube 2's centre; every other gesture goes up to y 150 in lane 1.
    dragTo(mView->mDragMode == GelView::DragMode::Sample ? mView->calcMicrotubeRect(2).getCenter()
                                                         : laneAt(1, 150));
    // A frame passes between events, as in the program: a lane view opened by the drag takes
    // the keyboard focus.
    mCollection.tick(0.1f);
    // Kept before the interruption so the loupe's position can still be checked after it closes.
    auto loupe = mView->mDragLoupe;

    // Read after the tick, so it is the lane view when the gesture opened one.
    auto focus = mCollection.mKeyboardFocusView;
    switch (c.interruption) {
    case Interruption::Backspace:
        ASSERT_TRUE(focus);
        focus->keyDown(KeyEvent(kKeyBackspace, 0, 0));
        break;
    case Interruption::Escape:
        ASSERT_TRUE(focus);
        focus->keyDown(KeyEvent(kKeyEscape, 0, 0));
        break;
    case Interruption::CloseLoupe:
        ASSERT_TRUE(loupe);
        loupe->close();
        // Two frames let the closed loupe leave the collection's list before the check.
        mCollection.tick(0.1f);
        mCollection.tick(0.1f);
        ASSERT_FALSE(mCollection.isListed(loupe));
        break;
    // Setting a new gel clears every piece of drag state at once.
    case Interruption::NewGel:
        mView->setGel(test::defaultGel());
        EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);
        EXPECT_EQ(mView->mDragTempLane, -1);
        EXPECT_FALSE(mView->mDragSample);
        EXPECT_FALSE(mView->mDragLoupe);
        EXPECT_EQ(mView->mDragBand.mLane, -1);
        EXPECT_EQ(mView->mMouseDownBand.mLane, -1);
        break;
    }

    // What the next drag would work on, as it stands now.
    std::vector<std::vector<int>> sizes;
    // Records each lane's fragment sizes in order, with an empty list for a lane without a sample.
    for (const auto& s : mView->mGel->mSamples) {
        sizes.emplace_back();
        if (s)
            for (const Sample::Fragment& f : s->mFragments)
                sizes.back().push_back(f.mBases);
    }
    // Copies the lane-to-sample pointers so that swapped or removed samples show as changes.
    const auto lanes = mView->mGel->mSamples;
    const glm::vec2 loupePoint = loupe ? loupe->mLoupePos : glm::vec2(0);

    // Further motion goes through lane 4 near the bottom and on to tube 5, which would resize,
    // move or carry something if the drag were still live.
    dragTo(laneAt(4, 480));
    dragTo(mView->calcMicrotubeRect(5).getCenter());
    release();
    EXPECT_EQ(mView->mDragMode, GelView::DragMode::None);
    // Every lane still holds the same sample object as at the snapshot.
    EXPECT_EQ(mView->mGel->mSamples, lanes);
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        if (!lanes[lane])
            continue;
        std::vector<int> now;
        for (const Sample::Fragment& f : lanes[lane]->mFragments)
            now.push_back(f.mBases);
        EXPECT_EQ(now, sizes[lane]) << "lane " << lane;
    }
    // A loupe made by the gesture has not moved since the interruption.
    if (loupe) {
        EXPECT_EQ(loupe->mLoupePos, loupePoint);
    }
}

// Backspace covers a dragged first or last fragment, a new fragment and the loupe. Escape and an
// explicit close cover the loupe, and a new gel covers each kind of drag.
INSTANTIATE_TEST_SUITE_P(
    Gestures, MidDrags,
    ::testing::Values(
        MidDrag{"backspaceDeletesTheDraggedFirstFragment", Gesture::BandFirst, Interruption::Backspace},
        MidDrag{"backspaceDeletesTheDraggedLastFragment", Gesture::BandLast, Interruption::Backspace},
        MidDrag{"backspaceDeletesTheNewFragment", Gesture::NewBand, Interruption::Backspace},
        MidDrag{"backspaceClosesTheLoupe", Gesture::Loupe, Interruption::Backspace},
        MidDrag{"escapeClosesTheLoupe", Gesture::Loupe, Interruption::Escape},
        MidDrag{"loupeClosedAndGone", Gesture::Loupe, Interruption::CloseLoupe},
        MidDrag{"newGelUnderABand", Gesture::BandFirst, Interruption::NewGel},
        MidDrag{"newGelUnderANewBand", Gesture::NewBand, Interruption::NewGel},
        MidDrag{"newGelUnderALoupe", Gesture::Loupe, Interruption::NewGel},
        MidDrag{"newGelUnderATube", Gesture::Tube, Interruption::NewGel}),
    [](const auto& info) { return std::string(info.param.name); });

// Escape closes the lane view that the band press opened, but unlike the cases above the band drag
// carries on. The shift-drag afterwards still moves the fragment into lane 3.
TEST_F(GestureTest, EscapeInTheLaneViewMidDragLetsTheBandDragGoOn) {
    auto sample = dnaSample({3000, 500});
    mView->setSample(1, sample);
    press(bandCentre(1, 0));
    ASSERT_TRUE(mCollection.mKeyboardFocusView);
    mCollection.mKeyboardFocusView->keyDown(KeyEvent(kKeyEscape, 0, 0));
    EXPECT_FALSE(mView->mSampleView);
    // The target lane is level with the band, so the move leaves the size at 3000.
    dragTo(laneAt(3, bandCentre(1, 0).y), kShiftDown);
    release();
    auto moved = mView->getSample(3);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->mFragments.at(0).mBases, 3000);
    EXPECT_EQ(mView->mSelectedMicrotube, 3);
}

} // namespace
} // namespace velmor
