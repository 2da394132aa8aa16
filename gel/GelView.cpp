/*
 * Shows one shared Gel and sizes itself to the gel's size in points. It owns an optional GelRender
 * and a cache of plain bands. Every change to samples, bands or gel settings ends in
 * refreshAfterBandChange, which updates the loupes and the hover detail view and marks the image
 * stale. updateGelImage later hands the bands to the renderer and renders only when the renderer
 * is dirty. A settings button toggles the settings panel, and both the button and the panel refer
 * back to this view weakly. tick moves keyboard focus and keeps the selected lane in step with the
 * selected fragment.
 */
#include "gel/GelView.h"

#include "gel/GelRender.h"
#include "gel/GelSettingsView.h"
#include "gel/PlainBandCache.h"
#include "gel/ReverseSolver.h"
#include "model/Config.h"
#include "platform/gfx/App.h"
#include "sample/BufferView.h"
#include "ui/ButtonView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

#include <algorithm>

namespace velmor {

// The renderer exists only when the configuration enables it; hover loupes start as the
// configuration sets them.
GelView::GelView()
    : mLoupeOnHover(kConfig.mEnableLoupeOnHover), mPlainBandCache(std::make_shared<PlainBandCache>()) {
    if (kConfig.mEnableGelRender)
        mGelRender = std::make_shared<GelRender>();
    mMicrotubeIcon = kLayout.uiImage("microtube1500ul.png");
}

GelView::~GelView() = default;

// The gel is set first, so the bounds the button is laid out against already match the gel.
void GelView::setup(std::shared_ptr<Gel> gel) {
    setGel(std::move(gel));
    mSettingsButton = std::make_shared<ButtonView>();
    int scale = 1;
    auto image = kLayout.uiImage("settings.png", &scale);
    mSettingsButton->setup(image, scale);
    // The button is this view's child, but the collection may keep it a moment longer: it must
    // neither own the gel view nor reach it once gone.
    std::weak_ptr<GelView> weakSelf = std::dynamic_pointer_cast<GelView>(shared_from_this());
    mSettingsButton->mClickFunction = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->toggleSettingsView();
    };
    mSettingsButton->setParent(shared_from_this());
    layout();
}

// Every view and selection tied to the old gel is closed before the gel is replaced. A null gel
// stops after that, leaving bounds, frame and renderer as they were.
void GelView::setGel(std::shared_ptr<Gel> gel) {
    // A gel opened in the middle of a gesture takes away the lanes and samples it works on.
    endDrag();
    if (mHoverGelDetailView) {
        mHoverGelDetailView->close();
        mHoverGelDetailView.reset();
    }
    closeLoupes();
    mSelection->clear();
    selectMicrotube(-1);
    if (mSampleView) {
        mSampleView->close();
        mSampleView.reset();
    }
    const bool hadGel = mGel != nullptr;
    const glm::vec2 oldCenter = mFrame.getCenter();
    mGel = std::move(gel);
    // An open settings panel stays; its buffer editor must edit the gel now shown.
    if (mSettingsView && mSettingsView->mBufferView)
        mSettingsView->mBufferView->setGel(mGel);
    if (!mGel)
        return;
    // Bounds and frame both take the gel's size. A replaced gel keeps the old center: old center
    // (500, 300) and a 200 by 100 gel give frame (400, 250) to (600, 350). A first gel keeps its
    // frame at the origin.
    const Rectf rect(0, 0, mGel->mGelSize.x, mGel->mGelSize.y);
    setBounds(rect);
    Rectf frame = rect;
    if (hadGel)
        frame.offsetCenterTo(oldCenter);
    setFrame(frame);
    // The renderer is sized before the refresh marks the image stale, so the next update renders
    // at the new size.
    setupGelRender();
    refreshAfterBandChange();
}

void GelView::setFrame(Rectf frame) {
    View::setFrame(frame);
    layout();
}

void GelView::setBounds(Rectf bounds) {
    View::setBounds(bounds);
    layout();
}

// The button is a child, placed in bounds coordinates either one margin under the gel's
// bottom-right corner or half a margin to its right, bottom-aligned. The panel is a sibling in the
// collection and is placed from mFrame.
void GelView::layout() {
    if (mSettingsButton) {
        const glm::vec2 size = mSettingsButton->mFrame.getSize();
        glm::vec2 ul(mBounds.x2 - size.x, mBounds.y2 + kLayout.mMargin);
        if (kLayout.mSettingsButtonBesideGel)
            ul = {mBounds.x2 + kLayout.mMargin / 2.f, mBounds.y2 - size.y};
        mSettingsButton->setFrame(Rectf(ul, ul + size));
    }
    if (mSettingsView) {
        const glm::vec2 ul(mFrame.x2 + kLayout.mGelToSettingsViewGap, mFrame.y1);
        mSettingsView->setFrame(Rectf(ul, ul + kLayout.mGelSettingsViewSize));
        mSettingsView->setBounds(Rectf(glm::vec2(0), kLayout.mGelSettingsViewSize));
    }
}

void GelView::resize() {
    if (mLayoutFunction)
        mLayoutFunction(*this);
}

// Lanes outside the gel's samples give null rather than an index error.
std::shared_ptr<Sample> GelView::getSample(int lane) const {
    if (!mGel || lane < 0 || lane >= int(mGel->mSamples.size()))
        return nullptr;
    return mGel->mSamples[size_t(lane)];
}

// Out-of-range lanes are ignored; otherwise the lane's bands are rebuilt through sampleDidChange.
void GelView::setSample(int lane, std::shared_ptr<Sample> sample) {
    if (!mGel || lane < 0 || lane >= int(mGel->mSamples.size()))
        return;
    mGel->setSample(sample, lane);
    sampleDidChange(sample);
}

void GelView::sampleDidChange(std::shared_ptr<Sample> sample) {
    // An emptied lane already lost its bands; there is nothing to recompute from.
    if (mGel && sample)
        mGel->syncBandsToSample(sample);
    refreshAfterBandChange();
}

// Samples not held by this gel, compared by address, are never refused here.
bool GelView::admitsGrowth(const Sample& sample, const Budget::Tally& growth) {
    if (!mGel || std::none_of(mGel->mSamples.begin(), mGel->mSamples.end(),
                              [&sample](const std::shared_ptr<Sample>& s) { return s.get() == &sample; }))
        return true;
    return admitsGelGrowth(growth);
}

// Refusals are reported once per mouse press. The first refusal in press 7 reports and records 7,
// and later ones in press 7 stay silent. A refusal with no press held always reports and resets
// the record to 0.
bool GelView::admitsGelGrowth(const Budget::Tally& growth) {
    if (!mGel)
        return true;
    try {
        Budget::checkGrowth(*mGel, growth);
        return true;
    } catch (const ExcBudget& e) {
        // A slider dragged past a budget asks again at every move: one line says it.
        const bool pressed = mCollection && mCollection->mMouseDownView;
        if (!pressed || mCollection->mPressCount != mRefusalPress)
            Budget::reportRefusal(e);
        mRefusalPress = pressed ? mCollection->mPressCount : 0;
        return false;
    }
}

void GelView::gelDidChange() {
    refreshAfterBandChange();
}

void GelView::samplesChanged() {
    if (mGel)
        mGel->syncBandsToSamples();
    refreshAfterBandChange();
}

void GelView::refreshAfterBandChange() {
    updateLoupes();
    updateHoverGelDetailView();
    renderGel();
}

void GelView::setupGelRender() {
    if (!mGelRender || !mGel)
        return;
    const float scale = kConfig.mEnableGelRenderHighDensity ? getWindowContentScale() : 1.f;
    mGelRender->setup(glm::ivec2(int(mGel->mGelSize.x), int(mGel->mGelSize.y)), scale);
}

// Renders nothing now: it only marks the image stale and empties the plain-band cache, and
// updateGelImage does the work later.
void GelView::renderGel() {
    mGelImageStale = true;
    mPlainBandCache->invalidate();
}

// The bands are handed over only once per stale mark, so repeated updates without edits only
// re-render when the renderer itself is dirty.
void GelView::updateGelImage() {
    if (!mGelRender || !mGel)
        return;
    if (mGelImageStale) {
        mGelRender->setInput(mGel->mBands, mGel->getRenderGlobalWarp());
        mGelImageStale = false;
    }
    // Also set by a reloaded shader or render tuning.
    if (mGelRender->isDirty())
        mGelRender->render();
}

void GelView::setRenderFiles(FileWatch* watch, boost::filesystem::path folder) {
    mRenderWatch = watch;
    mRenderFolder = std::move(folder);
    watchRenderFiles();
}

void GelView::watchRenderFiles() {
    if (mGelRender && mRenderWatch)
        mGelRender->registerFiles(*mRenderWatch, mRenderFolder);
}

// Turning the renderer on creates a new one and registers its files, sizes it and marks the image
// stale; turning it off drops the renderer outright.
void GelView::enableGelRender(bool on) {
    if (bool(mGelRender) == on)
        return;
    if (!on) {
        mGelRender.reset();
        return;
    }
    mGelRender = std::make_shared<GelRender>();
    watchRenderFiles();
    setupGelRender();
    renderGel();
}

// Any lane out of range, or any lane at all without a gel, becomes -1, meaning none. A change
// always closes the old sample view before opening one for the new lane.
void GelView::selectMicrotube(int lane) {
    if (!mGel || lane < 0 || lane >= mGel->mNumLanes)
        lane = -1;
    // Callers (tick among them) select the lane they already have: rebuilding its view then
    // would restart its molecules every frame.
    if (lane == mSelectedMicrotube)
        return;
    mSelectedMicrotube = lane;
    if (mSampleView) {
        mSampleView->close();
        mSampleView.reset();
    }
    if (lane != -1)
        openSampleView();
}

void GelView::closeSettingsView() {
    if (!mSettingsView)
        return;
    mSettingsView->close();
    mSettingsView.reset();
}

// Opening the panel clears the selection and lane first. The panel is then added, positioned by
// layout, and raised above this view.
void GelView::toggleSettingsView() {
    if (mSettingsView) {
        closeSettingsView();
        return;
    }
    mSelection->clear();
    selectMicrotube(-1);
    auto self = std::dynamic_pointer_cast<GelView>(shared_from_this());
    mSettingsView = std::make_shared<GelSettingsView>();
    mSettingsView->setup(self);
    if (mCollection)
        mCollection->addView(mSettingsView);
    layout();
    if (mCollection)
        mCollection->moveViewAbove(mSettingsView, self);
}

void GelView::enableLoupeOnHover(bool on) {
    mLoupeOnHover = on;
    updateHoverGelDetailView();
}

// The pointer must be over the frame, in parent coordinates, with a rollover or an allowed press.
// Loupes must be on or the command key held, and the gel must have at least one lane.
bool GelView::isHoverLoupeWanted() const {
    const bool pointerHere = mHasRollover || (mHasMouseDown && kConfig.mHoverLoupeWhileMouseDown);
    const unsigned modifiers = mModifierKeysFunction ? mModifierKeysFunction() : 0u;
    const bool asked = mLoupeOnHover || (modifiers & kCommandDown);
    const glm::vec2 mouse = transformPoint(getRootToParentMatrix(), getMouseLoc());
    return pointerHere && asked && mFrame.contains(mouse) && numLanes() > 0;
}

int GelView::numLanes() const {
    return mGel ? mGel->mNumLanes : 0;
}

microtube::Metrics GelView::tubeMetrics() const {
    return microtube::Metrics::fromLayout();
}

int GelView::pickLane(glm::vec2 parentPoint) const {
    if (!mGel)
        return -1;
    return microtube::pickLane(mFrame, mBounds, mGel->mLaneWidth, mGel->mNumLanes, parentPoint);
}

int GelView::pickMicrotube(glm::vec2 p) const {
    return microtube::pick(mBounds, numLanes(), p, tubeMetrics());
}

std::vector<Band> GelView::pickBands(glm::vec2 p) const {
    std::vector<Band> hits;
    if (!mGel)
        return hits;
    for (const Band& b : mGel->mBands)
        if (b.mUIRect.contains(p))
            hits.push_back(b);
    return hits;
}

// Hits either the frame or, after mapping the point into bounds, a microtube drawn outside it.
bool GelView::pick(glm::vec2 parentPoint) const {
    if (mFrame.contains(parentPoint))
        return true;
    if (!mGel)
        return false;
    return pickMicrotube(transformPoint(getRectMappingAsMatrix(mFrame, mBounds), parentPoint)) != -1;
}

// At least one lane slot is laid out, so a gel with no lanes still yields a rect.
Rectf GelView::calcMicrotubeRect(int lane) const {
    return microtube::tubeRect(mBounds, std::max(numLanes(), 1), lane, tubeMetrics());
}

// Without a gel the answer is 1.
int GelView::solveBasePairForY(int y, Sample sample, int frag, int lane, int multimer,
                               GelSim::Context context, std::map<int, int>* cache, size_t* bandsMade) const {
    if (!mGel)
        return 1;
    return velmor::solveBasePairForY(*mGel, y, std::move(sample), frag, lane, multimer, context, cache,
                                     kConfig.mReverseSolverMaxIterations, bandsMade);
}

// When nothing holds keyboard focus, loupes that have already closed are popped from the back. The
// newest live loupe then gets focus and comes to the top; failing that, the sample view gets
// focus.
void GelView::tick(float /*dt*/) {
    // The gel's time moves only through Gel::setTime; ticks never advance it.
    if (mCollection && !mCollection->mKeyboardFocusView) {
        std::shared_ptr<SampleView> newest;
        while (!mLoupes.empty() && !(newest = mLoupes.back().lock()))
            mLoupes.pop_back();
        if (newest) {
            mCollection->setKeyboardFocusView(newest);
            mCollection->moveViewToTop(newest);
        } else if (mSampleView) {
            mCollection->setKeyboardFocusView(mSampleView);
        }
    }
    // The selected fragment's lane becomes the selected lane, so a fragment selected in a loupe
    // or moved to another lane brings its lane along.
    if (mSelection->mSample && (!mSampleView || mSampleView->mSample != mSelection->mSample))
        selectMicrotube(mGel ? mGel->getLaneForSample(mSelection->mSample) : -1);
    if (mCollection && !mCollection->mRolloverView)
        mRollover->clear();
}

} // namespace velmor
