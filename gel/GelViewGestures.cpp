// The gel view under the mouse and the keyboard: loupes pinned by a Command-press, fragments made
// by a right-press, tubes and bands dragged, the hovered band.
#include "gel/GelView.h"

#include "model/Config.h"
#include "model/GelSimTuning.h"
#include "platform/core/Numbers.h"
#include "sample/FragmentView.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace velmor {

namespace {

// A press and release closer than this is a click.
constexpr float kClickSlop = 3.f;

int clampBases(int bases) {
    // The lower limit wins: a tuning file's size limit below 1 must not break the clamp.
    return std::max(1, std::min(bases, GelSim::kTuning.mBaseCountHigh));
}

// Merges the sample's duplicate dye entries; a reference into the sample follows its entry, so
// a dragged dye that merged into the sample's own entry stays selected.
void mergeDyesKeepingRef(const std::shared_ptr<Sample>& sample, SampleFragRef& ref) {
    const std::vector<int> newIndex = sample->mergeDuplicateDyes();
    if (ref.mSample != sample)
        return;
    if (ref.mFrag >= 0 && ref.mFrag < int(newIndex.size()))
        ref.mFrag = newIndex[size_t(ref.mFrag)];
    else
        ref.clear();
}

} // namespace

std::optional<Band> GelView::pickBand(glm::vec2 p) const {
    std::optional<Band> best;
    for (Band& b : pickBands(p))
        if (!best || b.mUIRect.getHeight() < best->mUIRect.getHeight())
            best = std::move(b);
    return best;
}

void GelView::endDrag() {
    mDragMode = DragMode::None;
    mDragLoupe.reset();
    mDragSample.reset();
    mDragTempLane = -1;
    mMouseDownBand = Band();
    mDragBand = Band();
    mDragBandSample.reset();
    mDragBandFragCount = 0;
}

void GelView::noteDragBandSample() {
    const std::shared_ptr<Sample> sample = getSample(mDragBand.mLane);
    mDragBandSample = sample;
    mDragBandFragCount = sample ? sample->mFragments.size() : 0;
}

bool GelView::isDragLive() const {
    if (!mGel)
        return false;
    if (mDragTempLane != -1 && !mGel->isShownLane(mDragTempLane))
        return false;
    switch (mDragMode) {
    case DragMode::Band: {
        // A fragment deleted (or added) elsewhere shifts the indices the drag holds.
        const std::shared_ptr<Sample> sample = getSample(mDragBand.mLane);
        return mGel->isShownLane(mDragBand.mLane) && sample && sample == mDragBandSample.lock() &&
               sample->mFragments.size() == mDragBandFragCount && sample->isFragIndex(mDragBand.mFragment);
    }
    case DragMode::NewLoupe:
        return mDragLoupe && !mDragLoupe->mIsClosing && mCollection && mCollection->isListed(mDragLoupe);
    case DragMode::Sample:
    case DragMode::MoveView:
        return true;
    case DragMode::None:
        return false;
    }
    return false;
}

void GelView::mouseDown(MouseEvent event) {
    const glm::vec2 pos(event.getPos());
    const glm::vec2 p = transformPoint(getRootToChildMatrix(), pos);
    // A press without a release in between starts afresh.
    endDrag();
    mMouseDownMicrotube = -1;
    mMouseDownSelectedMicrotube = mSelectedMicrotube;

    if (event.getModifiers() & kCommandDown) {
        if (mHoverGelDetailView) {
            mHoverGelDetailView->close();
            mHoverGelDetailView.reset();
        }
        mDragLoupe = addLoupe(p);
        if (mDragLoupe) {
            // The press's drags move the new loupe's point and frame together.
            mDragLoupe->mDragMode = SampleView::kDragBoth;
            mDragMode = DragMode::NewLoupe;
        }
        return;
    }

    if (event.isRight()) {
        if (!newFragmentAtPos(pos) || !mSampleView)
            return;
        const Band* slowest =
            mGel->getSlowestBandInFragment(mSelectedMicrotube, mSampleView->getSelectedFragment());
        if (!slowest)
            return;
        // Copied at once: the pointer is into the gel's band list, which every refresh rebuilds.
        mMouseDownBand = *slowest;
        mDragBand = mMouseDownBand;
        const std::shared_ptr<Sample> sample = getSample(mSelectedMicrotube);
        // A sample made by this press exists only for its fragment.
        if (sample && sample->mFragments.size() == 1)
            mDragTempLane = mSelectedMicrotube;
        mDragMode = DragMode::Band;
        noteDragBandSample();
        return;
    }

    const bool option = event.getModifiers() & kOptionDown;
    mMouseDownMicrotube = pickMicrotube(p);
    // Read before the lane is selected: selecting an empty lane gives it an empty sample.
    mDragSample = getSample(mMouseDownMicrotube);
    if (mMouseDownMicrotube != -1) {
        const int lane = mMouseDownMicrotube;
        if (lane != mSelectedMicrotube)
            selectMicrotube(lane);
        if (mSelection->mSample != getSample(lane))
            mSelection->clear();
        mDragTempLane = lane;
        mDragMode = DragMode::Sample;
        if (option && mDragSample) {
            // The pressed lane keeps its sample; a copy is carried, when the gel can hold it.
            mDragTempLane = -1;
            if (admitsGrowth(*mDragSample, Budget::tally(*mDragSample))) {
                mDragSample = std::make_shared<Sample>(*mDragSample);
            } else {
                mDragSample.reset();
                mDragMode = DragMode::None;
            }
        }
    } else if (std::optional<Band> band = pickBand(p)) {
        const std::shared_ptr<Sample> laneSample = getSample(band->mLane);
        if (option && laneSample) {
            // Past a budget the press does nothing: dragging the original instead would move it.
            if (laneSample->isFragIndex(band->mFragment) &&
                !admitsGrowth(*laneSample, Budget::tally(laneSample->mFragments[size_t(band->mFragment)])))
                return;
            const int clone = laneSample->cloneFragment(band->mFragment);
            if (clone != -1) {
                laneSample->mFragments[size_t(clone)].mColor = FragmentView::getRandomColorFromPalette();
                sampleDidChange(laneSample);
                const Band* slowest = mGel->getSlowestBandInFragment(band->mLane, clone);
                band = slowest ? std::optional<Band>(*slowest) : std::nullopt;
            }
        }
        if (band) {
            mMouseDownBand = *band;
            mDragBand = *band;
            mDragMode = DragMode::Band;
            mMouseDownMicrotube = band->mLane;
            if (band->mLane != mSelectedMicrotube)
                selectMicrotube(band->mLane);
            if (mSampleView)
                mSampleView->selectFragment(band->mFragment);
            noteDragBandSample();
        }
    } else {
        const glm::vec2 inParent = transformPoint(getRootToParentMatrix(), pos);
        const int lane = mFrame.contains(inParent) ? pickLane(inParent) : -1;
        if (lane != -1 && getSample(lane)) {
            mMouseDownMicrotube = lane;
            if (lane != mSelectedMicrotube)
                selectMicrotube(lane);
        } else if (kConfig.mEnableGelViewDrag) {
            mDragMode = DragMode::MoveView;
        }
        mSelection->clear();
    }
    if (mCollection && mSampleView)
        mCollection->setKeyboardFocusView(mSampleView);
}

namespace {

// The least a right-click's fragment adds: one fragment of seven weights, the first of them 1,
// so one band.
Budget::Tally leastNewFragmentGrowth() {
    Sample::Fragment least;
    least.mAggregate.mWeights.assign(7, 0.f);
    least.mAggregate.mWeights[0] = 1.f;
    return Budget::tally(least);
}

} // namespace

bool GelView::newFragmentAtPos(glm::vec2 windowPoint) {
    const glm::vec2 inParent = transformPoint(getRootToParentMatrix(), windowPoint);
    if (!mGel || !mFrame.contains(inParent))
        return false;
    const int lane = pickLane(inParent);
    if (lane == -1)
        return false;
    // Checked before the lane is selected: selecting an empty lane gives it a sample (and a new
    // sample view draws from the shared generator), and a refusal must leave all that as it was.
    if (!admitsGelGrowth(leastNewFragmentGrowth()))
        return false;
    const int selectedBefore = mSelectedMicrotube;
    const bool laneWasEmpty = !getSample(lane);
    if (lane != mSelectedMicrotube)
        selectMicrotube(lane);
    if (!mSampleView || !mSampleView->mSample)
        return false;
    const std::shared_ptr<Sample> sample = mSampleView->mSample;
    // Multimer draws can add more than the least: such a refusal empties the lane again.
    auto refuse = [&] {
        if (laneWasEmpty && sample->mFragments.empty()) {
            selectMicrotube(selectedBefore);
            setSample(lane, nullptr);
        }
        return false;
    };
    if (!mSampleView->newFragment())
        return refuse();
    const int index = int(sample->mFragments.size()) - 1;
    Sample::Fragment& f = sample->mFragments.back();
    const Budget::Tally added = Budget::tally(f);
    f.mAspectRatio = 1.f;
    if (f.mAggregate.mWeights.empty())
        f.mAggregate.mWeights.push_back(1.f);
    else
        f.mAggregate.mWeights[0] = 1.f;
    // A first weight of 1 where the new fragment had 0 can add a band the check did not count.
    if (!admitsGrowth(*sample, Budget::tally(f) - added)) {
        sample->mFragments.pop_back();
        sampleDidChange(sample);
        return refuse();
    }

    const int y = saturatingCast<int>(transformPoint(getRootToChildMatrix(), windowPoint).y);
    // An exact hit comes back from the solver unclamped; a tuned size limit must still hold.
    f.mBases =
        clampBases(solveBasePairForY(y, *sample, index, lane, 1, mGel->getSimContext(*sample), nullptr));

    sampleDidChange(sample);
    if (lane != mSelectedMicrotube)
        selectMicrotube(lane);
    if (mSampleView) {
        mSampleView->selectFragment(index);
        if (mCollection)
            mCollection->setKeyboardFocusView(mSampleView);
    }
    return true;
}

void GelView::mouseDrag(MouseEvent event) {
    if (glm::length(getMouseMoved()) <= 0.f)
        return;
    if (mDragMode == DragMode::None)
        return;
    if (!isDragLive()) {
        endDrag();
        return;
    }
    switch (mDragMode) {
    case DragMode::Band:
        mouseDragBand(event);
        break;
    case DragMode::NewLoupe:
        mDragLoupe->mouseDrag(event);
        break;
    case DragMode::Sample:
        mouseDragSample();
        break;
    case DragMode::MoveView:
        setFrame(mFrame + getMouseMoved());
        break;
    case DragMode::None:
        break;
    }
}

void GelView::mouseDragBand(MouseEvent event) {
    if (mDragMode != DragMode::Band || !isDragLive())
        return;
    const int fromLane = mDragBand.mLane;
    const int frag = mDragBand.mFragment;
    const std::shared_ptr<Sample> from = getSample(fromLane);
    Sample::Fragment& f = from->mFragments[size_t(frag)];

    const glm::vec2 pos(event.getPos());
    const glm::vec2 p = transformPoint(getRootToChildMatrix(), pos);
    if (f.mDye == -1) {
        const glm::vec2 down = transformPoint(getRootToChildMatrix(), getMouseDownLoc());
        // The band's top follows the pointer; the fragment's size follows the band.
        const int y = saturatingCast<int>(mMouseDownBand.mRect.y1 + (p.y - down.y));
        f.mBases = clampBases(solveBasePairForY(y, *from, frag, fromLane, mMouseDownBand.mAggregate,
                                                mGel->getSimContext(*from), nullptr));
    }
    if (event.isShiftDown())
        f.mBases = mMouseDownBand.mBases;

    const int toLane = pickLane(transformPoint(getRootToParentMatrix(), pos));
    const float laneWidth = mGel->mLaneWidth;
    const float inset = (laneWidth - mGel->getWellSize().x) / 2.f;
    const Rectf wellColumn(float(toLane) * laneWidth + inset, 0.f, float(toLane + 1) * laneWidth - inset,
                           mGel->mGelSize.y);
    std::shared_ptr<Sample> to = getSample(toLane);
    const bool move = toLane != -1 && toLane != fromLane && wellColumn.contains(p) &&
                      (kConfig.mEnableBandDragToEmptyLane || to) && to != from;
    if (move) {
        const Sample::Fragment moved = f;
        const bool fromWasTemp = mDragTempLane != -1;
        if (fromWasTemp) {
            // The sample existed only for this fragment: its lane empties again.
            mGel->setSample(nullptr, fromLane);
            mDragTempLane = -1;
        }
        if (!to) {
            to = std::make_shared<Sample>();
            mGel->setSample(to, toLane);
            mDragTempLane = toLane;
        }
        to->mFragments.push_back(moved);
        if (!fromWasTemp)
            from->removeFragment(frag);
        mDragBand.mLane = toLane;
        mDragBand.mFragment = int(to->mFragments.size()) - 1;
        if (toLane != mSelectedMicrotube)
            selectMicrotube(toLane);
        if (mSampleView)
            mSampleView->selectFragment(mDragBand.mFragment);
    }
    samplesChanged();
    noteDragBandSample();
}

void GelView::mouseDragSample() {
    if (!mGel)
        return;
    const int over = pickMicrotube(transformPoint(getRootToChildMatrix(), getMouseLoc()));
    if (over == mDragTempLane)
        return;
    // Straight into the gel: one refresh at the end covers both lanes.
    if (mDragTempLane != -1) {
        mGel->setSample(nullptr, mDragTempLane);
        mDragTempLane = -1;
    }
    int shown = -1;
    if (over != -1 && !getSample(over)) {
        mGel->setSample(mDragSample, over);
        mDragTempLane = over;
        shown = over;
    }
    // Over an occupied tube or off the tube row the sample is in no lane, and no lane is selected.
    if (shown != mSelectedMicrotube)
        selectMicrotube(shown);
    refreshAfterBandChange();
}

void GelView::mouseUp(MouseEvent /*event*/) {
    if (mDragMode == DragMode::Band && isDragLive()) {
        if (const std::shared_ptr<Sample> sample = getSample(mDragBand.mLane)) {
            mergeDyesKeepingRef(sample, *mSelection);
            sampleDidChange(sample);
        }
    }
    if (mDragMode == DragMode::Sample && mSelectedMicrotube != -1 &&
        mMouseDownSelectedMicrotube == mSelectedMicrotube && mMouseDownMicrotube == mSelectedMicrotube &&
        glm::distance(getMouseDownLoc(), getMouseLoc()) < kClickSlop) {
        // A click on the selected tube deselects it. The fragment selection goes too, or the next
        // tick would open the lane of the fragment it names again.
        mSelection->clear();
        selectMicrotube(-1);
    }
    // Nothing is put back: a sample released off the tube row or over a taken tube leaves the gel.
    endDrag();
}

void GelView::mouseMove(MouseEvent /*event*/) {
    updateBandRollover();
    updateHoverGelDetailView();
}

void GelView::updateBandRollover() {
    if (!mHasRollover || !mGel)
        return;
    const std::optional<Band> band = pickBand(transformPoint(getRootToChildMatrix(), getMouseLoc()));
    if (!band) {
        mRollover->clear();
        return;
    }
    if (kConfig.mBandRolloverSelectsMicrotube && band->mLane != mSelectedMicrotube)
        selectMicrotube(band->mLane);
    *mRollover = SampleFragRef(getSample(band->mLane), band->mFragment);
}

void GelView::keyDown(KeyEvent /*event*/) {
    updateHoverGelDetailView();
}

void GelView::keyUp(KeyEvent /*event*/) {
    updateHoverGelDetailView();
}

} // namespace velmor
