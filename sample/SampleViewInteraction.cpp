// A sample view's behaviour over time and under the mouse and keyboard.
#include "sample/SampleView.h"

#include "model/Config.h"
#include "model/GelSimTuning.h"
#include "sample/FragmentView.h"
#include "sample/GelViewHost.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace velmor {

// Multiplying two draws skews lengths short: r1 = r2 = 0.5 gives int(3499.75 + 1) = 3500, and
// either draw at 0 gives 1.
int newFragmentBases(float r1, float r2) {
    // Both draws can be exactly 1, which would give one base pair too many.
    return std::min(int(r1 * 13999.f * r2 + 1.f), 13999);
}

namespace {

// A random DNA fragment, most often short.
Sample::Fragment drawNewFragment(Rand& rand) {
    Sample::Fragment f;
    // Every draw its own statement: the order of draws is part of the behaviour.
    f.mColor = FragmentView::getRandomColorFromPalette(&rand);
    const float r1 = rand.nextFloat();
    const float r2 = rand.nextFloat();
    f.mBases = newFragmentBases(r1, r2);
    const float r3 = rand.nextFloat();
    // Mass is uniform from 0 up to the tuning's high sample mass.
    f.mMass = r3 * GelSim::kTuning.mSampleMassHigh;
    const float r4 = rand.nextFloat();
    // r5 is drawn only when this test passes, so it shifts every later draw; when it passes, the
    // aspect ratio falls between 1 and 8.
    if (r4 < kConfig.mNewFragAspectRatioChance) {
        const float r5 = rand.nextFloat();
        f.mAspectRatio = r5 * 7.f + 1.f;
    }
    // Always seven weights, all zero unless the aggregate test below passes.
    f.mAggregate.mWeights.resize(7, 0.f);
    const float r6 = rand.nextFloat();
    if (r6 < kConfig.mNewFragAggregateChance) {
        // k runs from 0 to 6 and only the first k weights are set, so even a passing test can
        // leave every weight at zero.
        const uint32_t k = rand.nextUint() % 7u;
        for (uint32_t j = 0; j < k; ++j)
            f.mAggregate.mWeights[j] = rand.nextFloat();
    }
    return f;
}

} // namespace

void SampleView::tick(float /*dt*/) {
    // Edits made anywhere reach the molecules.
    mMolecularSim.setSample(mSample, &mMolecularSim.mDegradeFilter);
    mMolecularSim.tick(mHasRollover || mHasMouseDown);

    if (mHasRollover && mRollover) {
        glm::vec2 p;
        // The rollover becomes -1 when the pointer cannot be mapped or lies over no molecule.
        const int f = mouseInBounds(&p) ? mMolecularSim.pickFragment(p) : -1;
        *mRollover = SampleFragRef(mSample, f);
        mRollover->setToOrigin();
    }

    if (!mIsLoupeView) {
        const int focus = getFocusFragment();
        showFragmentEditor(focus);
        // A valid selection that is not one of this sample's dye entries clears the toggle, so the
        // next background click opens the panel rather than closing it.
        if (mSelection && mSelection->isValid() && !isOwnDyeEntry(*mSelection))
            mSettingsToggle = false;
        showSettingsViewFor(focus);
    }

    // Drags and close only move mTargetFrame; the frame follows here, once per tick.
    setFrame(mTargetFrame);
    updateCallout();

    // After close the target has zero size, so the area is 0 on the very next tick and the loupe
    // is removed.
    if (mIsClosing && mFrame.getWidth() * mFrame.getHeight() < 10.f && mCollection)
        mCollection->removeView(shared_from_this());
}

void SampleView::mouseDown(MouseEvent event) {
    if (mCollection) {
        mCollection->setKeyboardFocusView(shared_from_this());
        // Only loupes are raised to the top; lane views keep their stacking order.
        if (mIsLoupeView)
            mCollection->moveViewToTop(shared_from_this());
    }
    const glm::vec2 pos(event.getPos());
    // Picking happens in bounds space; a view without area picks nothing.
    const int f = hasArea() ? mMolecularSim.pickFragment(transformPoint(getRootToChildMatrix(), pos)) : -1;
    selectFragment(f);
    // In a lane view, a click on the empty background toggles the buffer-and-dyes panel.
    if (!mIsLoupeView && f == -1) {
        mSettingsToggle = !mSettingsToggle;
        openSettingsView(mSettingsToggle);
    }
    // Drag modes are tested in parent space, where mLoupePos and mCallout are kept.
    mDragMode = chooseDragMode(transformPoint(getRootToParentMatrix(), pos));
}

int SampleView::chooseDragMode(glm::vec2 p) const {
    // The ring is tested first, so a press on the ring moves the point even where the ring
    // overlaps the frame.
    if (mIsPinnedLoupe && glm::distance(p, mLoupePos) <= kLoupeRingRadius)
        return kDragPoint;
    if (mIsPinnedLoupe && mCallout.contains(p) && !mFrame.contains(p))
        return kDragBoth;
    return mIsLoupeView ? kDragView : kDragNone;
}

void SampleView::mouseDrag(MouseEvent /*event*/) {
    const glm::vec2 d = getMouseMoved();
    switch (mDragMode) {
    case kDragPoint:
        moveLoupePoint(d);
        break;
    case kDragView:
        // Only the target moves now; the frame follows at the next tick.
        mTargetFrame += d;
        updateCallout();
        break;
    case kDragBoth:
        // The frame and the point move by the same delta, so the callout keeps its shape.
        mTargetFrame += d;
        moveLoupePoint(d);
        break;
    default:
        break;
    }
}

void SampleView::moveLoupePoint(glm::vec2 d) {
    mLoupePos += d;
    updateCallout();
    if (auto gel = gelView())
        gel->updateGelDetailViewContent(std::dynamic_pointer_cast<SampleView>(shared_from_this()));
}

void SampleView::keyDown(KeyEvent event) {
    switch (event.getCode()) {
    case kKeyBackspace:
    case kKeyDelete:
        if (mIsLoupeView) {
            close();
        } else if (const int i = getSelectedFragment(); i != -1) {
            // The selection is cleared before deletion, so it never names an index past the
            // shortened list.
            selectFragment(-1);
            deleteFragment(i);
        }
        break;
    case kKeyTab: {
        // Only a selection in this sample is cycled.
        if (!mSample || !mSelection || mSelection->mSample != mSample)
            break;
        const int n = int(mSample->mFragments.size());
        // A stale index (fragments removed elsewhere) counts as no selection.
        const int i = mSample->isFragIndex(mSelection->mFrag) ? mSelection->mFrag : -1;
        // The cycle includes -1 as a stop; with n = 3, Tab goes 0, 1, 2, -1, 0 and Shift-Tab goes
        // 0, -1, 2.
        if (event.isShiftDown()) {
            if (i > 0)
                selectFragment(i - 1);
            else if (i == 0)
                selectFragment(-1);
            else if (n > 0)
                selectFragment(n - 1);
        } else {
            if (i != -1)
                selectFragment(i + 1 < n ? i + 1 : -1);
            else if (n > 0)
                selectFragment(0);
        }
        break;
    }
    case kKeyEscape:
        if (mIsLoupeView) {
            close();
            break;
        }
        // The gel view reopens the lane of a selected fragment at its next tick, so the
        // selection goes first.
        if (mSelection)
            mSelection->clear();
        if (auto gel = gelView())
            gel->selectMicrotube(-1);
        break;
    default:
        break;
    }
}

void SampleView::selectFragment(int i) {
    // Selecting a fragment closes the settings panel; showFragmentEditor below reopens it for a
    // dye entry.
    if (i != -1)
        openSettingsView(false);
    if (mSelection) {
        *mSelection = SampleFragRef(mSample, i);
        // setToOrigin is applied to each new selection, as the rollover does in tick.
        mSelection->setToOrigin();
    }
    if (!mIsLoupeView)
        showFragmentEditor(i);
}

int SampleView::getSelectedFragment() const {
    return mSelection && mSelection->isValidIn(mSample) ? mSelection->mFrag : -1;
}

int SampleView::getFocusFragment() const {
    if (mRollover && mRollover->isValidIn(mSample))
        return mRollover->mFrag;
    return getSelectedFragment();
}

bool SampleView::isOwnDyeEntry(const SampleFragRef& ref) const {
    // A dye entry is a fragment whose mDye is not -1; the index is checked before the vector is
    // read.
    return mSample && ref.mSample == mSample && mSample->isFragIndex(ref.mFrag) &&
           mSample->mFragments[size_t(ref.mFrag)].mDye != -1;
}

void SampleView::deleteFragment(int i) {
    mMolecularSim.deleteFragment(i);
    if (auto gel = gelView())
        gel->sampleDidChange(mSample);
}

void SampleView::fragmentDidChange(int /*i*/) {
    if (auto gel = gelView())
        gel->sampleDidChange(mSample);
}

bool SampleView::newFragment() {
    if (!mSample)
        return false;
    // Drawn from a copy, kept only when the budgets admit the fragment: a refused press leaves
    // the generator where it was, so the fragment made once there is room is the same one.
    Rand draws = mRand;
    Sample::Fragment f = drawNewFragment(draws);
    if (!admitsGrowth(Budget::tally(f)))
        return false;
    mRand = draws;
    mSample->mFragments.push_back(f);
    if (auto gel = gelView())
        gel->sampleDidChange(mSample);
    // The molecules are rebuilt from the grown sample.
    mMolecularSim.setSample(mSample, nullptr);
    return true;
}

void SampleView::newFragmentClicked() {
    // The new fragment is the last one, so it is selected at the last index.
    if (newFragment())
        selectFragment(int(mSample->mFragments.size()) - 1);
}

} // namespace velmor
