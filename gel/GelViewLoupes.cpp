// Loupes: sample views that show, standing still, what lies at one point of the gel; and the
// selected lane's sample view beside the gel.
#include "gel/GelView.h"

#include "model/GelSim.h"
#include "platform/core/Numbers.h"
#include "sample/MolecularSim.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <cmath>

namespace velmor {

uint32_t loupeSeed(float time, glm::vec2 p) {
    // Single precision throughout; a gel file's time is unbounded, so both conversions
    // saturate rather than overflow.
    const float timeTerm = float(saturatingCast<int>(time * 2393.f));
    const float seed = timeTerm + (1723.f * p.y + 19.f * p.x);
    return uint32_t(uint64_t(saturatingCast<int64_t>(seed)));
}

std::shared_ptr<SampleView> GelView::openGelDetailView() {
    auto view = std::make_shared<SampleView>();
    view->setup();
    view->mGelView = std::dynamic_pointer_cast<GelView>(shared_from_this());
    const Rectf rect(glm::vec2(0), kLayout.mGelDetailViewSize);
    view->setFrame(rect);
    view->setBounds(rect);
    view->mMolecularSim.mTimeScale = 0.f;
    view->setIsLoupeView(true);
    view->mSelection = mSelection;
    view->mRollover = mRollover;
    view->setParent(shared_from_this());
    return view;
}

std::shared_ptr<SampleView> GelView::updateGelDetailView(std::shared_ptr<SampleView> view, glm::vec2 p,
                                                         bool force, bool move) {
    if (!mGel)
        return view;
    const bool made = !view;
    if (made) {
        view = openGelDetailView();
        move = true;
    }
    if (move) {
        Rectf target = view->mTargetFrame;
        target.offsetCenterTo({p.x + target.getWidth(), p.y});
        view->mTargetFrame = target;
    }
    const glm::vec2 old = view->mLoupePos;
    view->mLoupePos = p;
    view->updateCallout();
    // Written past SampleView::setFrame, which would make the target empty too: the new loupe
    // grows from its point into the target at its first tick.
    if (made)
        view->View::setFrame(Rectf(p, p));
    const int lane = pickLane(transformPoint(getRectMappingAsMatrix(mBounds, mFrame), p));
    if (!view->mSample || force || lane != view->mSample->mID || p != old)
        updateGelDetailViewContent(view);
    return view;
}

void GelView::updateGelDetailViewContent(std::shared_ptr<SampleView> view) {
    if (!view || !mGel)
        return;
    // The point itself for a child of this view: a round trip through the window would add
    // rounding, and the seed would change whenever the gel view moves.
    glm::vec2 p = view->mLoupePos;
    auto parent = view->mParent.lock();
    if (parent.get() != static_cast<View*>(this)) {
        const glm::vec2 root = parent ? transformPoint(parent->getChildToRootMatrix(), p) : p;
        p = transformPoint(getRootToChildMatrix(), root);
    }
    MolecularSim& sim = view->mMolecularSim;
    sim.mParts.clear();

    const Rand fresh(loupeSeed(mGel->mTime, p));
    view->mRand = fresh;
    sim.mRand = fresh;
    Rand forSeed = fresh;
    sim.mRandSeed = forSeed.nextUint();

    DegradeFilter filter;
    std::shared_ptr<Sample> sample = makeSampleFromGelPos(p, filter);
    sample->mID = pickLane(transformPoint(getRectMappingAsMatrix(mBounds, mFrame), p));
    view->setSample(sample, &filter);
    sim.preroll();
}

namespace {

// How much of a band's material lies at p: its brightness on the body, the smear's brightness
// along a smear, a cubic fall-off across the blur margin. Sets belowFrac to the position in
// the lower smear (1 at the band, 0 at its end), 0 outside it.
float bandWeightAt(const Band& band, glm::vec2 p, float* belowFrac) {
    const Rectf& r = band.mRect;
    const bool inColumn = r.x1 <= p.x && p.x <= r.x2;
    float above = 0.f;
    if (band.mSmearAbove > 0.f && inColumn && r.y1 - band.mSmearAbove <= p.y && p.y <= r.y1)
        above = (p.y - (r.y1 - band.mSmearAbove)) / band.mSmearAbove;
    float below = 0.f;
    if (band.mSmearBelow > 0.f && inColumn && r.y2 <= p.y && p.y <= r.y2 + band.mSmearBelow)
        below = (r.y2 - p.y) / band.mSmearBelow + 1.f;
    *belowFrac = below;

    if (r.contains(p))
        return band.mBrightness;
    // Brightness pairs are (at the body's edge, at the smear's end).
    if (above > 0.f)
        return band.mSmearAboveBrightness.y +
               (band.mSmearAboveBrightness.x - band.mSmearAboveBrightness.y) * above;
    if (below > 0.f)
        return band.mSmearBelowBrightness.y +
               (band.mSmearBelowBrightness.x - band.mSmearBelowBrightness.y) * below;
    if (band.mBlur <= 0)
        return 0.f;
    const float falloff = 1.f - std::min(r.distance(p) / float(band.mBlur), 1.f);
    return falloff * falloff * falloff;
}

// A molecule has at most this many members, so a larger multimer is shown as this one.
int shownMultimer(int multimer) {
    return std::min(multimer, MolecularSim::kMaxMembers);
}

// Fragment f of a lane's sample as a loupe shows its multimer band: without the lane's weights,
// which may be a thousand, and only as the multimer it is drawn as.
Sample::Fragment copyAsMultimer(const Sample::Fragment& f, int multimer) {
    Sample::Fragment copy;
    copy.mBases = f.mBases;
    copy.mMass = f.mMass;
    copy.mDegrade = f.mDegrade;
    copy.mDye = f.mDye;
    copy.mAspectRatio = f.mAspectRatio;
    copy.mColor = f.mColor;
    copy.mAggregate.mWeights.assign(size_t(shownMultimer(multimer)), 0.f);
    copy.mAggregate.mWeights.back() = 1.f;
    return copy;
}

// Fragment f alone, as the length search for its multimer band needs it. A band's top follows
// from the fragment's length, degradation, aspect ratio and dye and from the multimer, never from
// the other weights or the mass: reduced to its one multimer, each of the search's evaluations
// simulates that band alone rather than every multimer of f, and finds the same top. When f
// makes no such band (its lane changed since the bands were made), neither does the copy, and
// the search ends at its first evaluation as it would on the lane.
Sample searchCopy(const Sample::Fragment& f, int multimer) {
    Sample alone;
    alone.mFragments.push_back(copyAsMultimer(f, multimer));
    std::vector<float>& weights = alone.mFragments.back().mAggregate.mWeights;
    if (GelSim::makesBandOf(f, multimer)) {
        weights.assign(size_t(multimer), 0.f);
        weights.back() = 1.f;
    } else {
        weights.assign(1, -1.f); // no band of any multimer
    }
    return alone;
}

// The lane's sample when it still holds the band's fragment, else null.
const Sample* bandSample(const Gel& gel, const Band& band) {
    if (band.mLane < 0 || band.mLane >= int(gel.mSamples.size()))
        return nullptr;
    const Sample* sample = gel.mSamples[size_t(band.mLane)].get();
    return sample && sample->isFragIndex(band.mFragment) ? sample : nullptr;
}

bool isCrowdedSpot(const std::vector<const Band*>& hits, const Gel& gel) {
    if (hits.size() > kCrowdedSpotBands)
        return true;
    size_t weights = 0;
    for (const Band* band : hits) {
        const Sample* laneSample = bandSample(gel, *band);
        if (laneSample)
            weights += std::max(laneSample->mFragments[size_t(band->mFragment)].mAggregate.mWeights.size(),
                                size_t(std::max(band->mAggregate, 1)));
    }
    return weights > kCrowdedSpotWeights;
}

} // namespace

std::shared_ptr<Sample> GelView::makeSampleFromGelPos(glm::vec2 p, DegradeFilter& filter,
                                                      size_t* bandsMade) const {
    auto sample = std::make_shared<Sample>();
    if (!mGel)
        return sample;
    // The gel's bands are read in place: a crowded band holds tens of thousands, and copying
    // each Band out first cost more than the rest of the sampling.
    std::vector<const Band*> hits;
    for (const Band& band : mGel->mBands)
        if (band.mUIRect.contains(p))
            hits.push_back(&band);
    if (isCrowdedSpot(hits, *mGel))
        return makeSampleFromCrowdedSpot(p, hits, filter, bandsMade);
    sample->mFragments.reserve(hits.size());
    for (const Band* hit : hits) {
        const Band& band = *hit;
        // Bands are recomputed only on a refresh: a lane or fragment removed since then is
        // skipped rather than read.
        const std::shared_ptr<Sample> laneSample = getSample(band.mLane);
        if (!laneSample || !laneSample->isFragIndex(band.mFragment))
            continue;
        Sample::Fragment f = laneSample->mFragments[size_t(band.mFragment)];
        f.mOriginSample = laneSample;
        f.mOriginSampleFrag = band.mFragment;

        float below = 0.f;
        const float weight = bandWeightAt(band, p, &below);
        f.mMass = weight * band.mMass;

        const int multimer = std::max(band.mAggregate, 1);
        if (below > 0.f || f.mDegrade > 0.5f) {
            // Only the band's own fragment and multimer decide where its top lies: the search runs
            // on them alone, not on the whole lane (which may hold thousands of fragments, each of
            // dozens of multimers), with the same result.
            const int bases =
                solveBasePairForY(saturatingCast<int>(p.y),
                                  searchCopy(laneSample->mFragments[size_t(band.mFragment)], multimer), 0,
                                  band.mLane, multimer, mGel->getSimContext(*laneSample), nullptr, bandsMade);
            filter.mFragToBases[int(sample->mFragments.size())] = bases;
        } else {
            f.mDegrade = 0.f;
        }

        std::vector<float>& weights = f.mAggregate.mWeights;
        std::fill(weights.begin(), weights.end(), 0.f);
        if (int(weights.size()) < multimer)
            weights.resize(size_t(multimer), 0.f);
        weights[size_t(multimer - 1)] = 1.f;

        sample->mFragments.push_back(std::move(f));
    }
    return sample;
}

std::shared_ptr<Sample> GelView::makeSampleFromCrowdedSpot(glm::vec2 p, const std::vector<const Band*>& hits,
                                                           DegradeFilter& filter, size_t* bandsMade) const {
    auto sample = std::make_shared<Sample>();
    // Each band's mass at p; a band whose lane changed since the refresh has none.
    std::vector<double> masses(hits.size(), 0.0);
    std::vector<float> belows(hits.size(), 0.f); // the share of each band's smear below p
    double total = 0.0;
    for (size_t i = 0; i < hits.size(); ++i) {
        const Band& band = *hits[i];
        if (!bandSample(*mGel, band))
            continue;
        const double mass = double(bandWeightAt(band, p, &belows[i])) * double(band.mMass);
        if (mass > 0.0 && std::isfinite(mass)) {
            masses[i] = mass;
            total += mass;
        }
    }
    if (!(total > 0.0) || !std::isfinite(total))
        return sample;

    // Shares of the spot's mass in band order, each rounded to the nearest at the running sum:
    // a band is shown when its share reaches a whole one, with the mass of its shares.
    const double slots = double(kCrowdedSpotFragments);
    double running = 0.0;
    int64_t given = 0;
    sample->mFragments.reserve(kCrowdedSpotFragments);
    for (size_t i = 0; i < hits.size(); ++i) {
        if (masses[i] == 0.0)
            continue;
        running += masses[i];
        const int64_t upTo = int64_t(std::min(slots, std::floor(running / total * slots + 0.5)));
        const int64_t shares = upTo - given;
        given = upTo;
        if (shares <= 0)
            continue;
        const Band& band = *hits[i];
        const std::shared_ptr<Sample> laneSample = getSample(band.mLane);
        const Sample::Fragment& source = laneSample->mFragments[size_t(band.mFragment)];
        const int multimer = std::max(band.mAggregate, 1);
        Sample::Fragment f = copyAsMultimer(source, multimer);
        f.mOriginSample = laneSample;
        f.mOriginSampleFrag = band.mFragment;
        f.mMass = float(double(shares) * total / slots);

        if (belows[i] > 0.f || f.mDegrade > 0.5f) {
            // Only the band's own fragment and multimer decide where its top lies.
            int bases =
                solveBasePairForY(saturatingCast<int>(p.y), searchCopy(source, multimer), 0, band.mLane,
                                  multimer, mGel->getSimContext(*laneSample), nullptr, bandsMade);
            // The sim divides the length by the multimer it shows: the same length per member.
            if (multimer != shownMultimer(multimer))
                bases = bases / multimer * shownMultimer(multimer);
            filter.mFragToBases[int(sample->mFragments.size())] = bases;
        } else {
            f.mDegrade = 0.f;
        }
        sample->mFragments.push_back(std::move(f));
    }
    return sample;
}

std::shared_ptr<SampleView> GelView::addLoupe(glm::vec2 p) {
    auto view = updateGelDetailView(nullptr, p, true, true);
    if (!view)
        return view;
    view->mIsPinnedLoupe = true;
    if (mCollection)
        mCollection->setKeyboardFocusView(view);
    mLoupes.push_back(view);
    return view;
}

void GelView::updateLoupes() {
    std::vector<std::weak_ptr<SampleView>> loupes;
    loupes.swap(mLoupes);
    for (auto& weak : loupes) {
        if (auto view = weak.lock()) {
            updateGelDetailView(view, view->mLoupePos, true, false);
            mLoupes.push_back(view);
        }
    }
}

void GelView::closeLoupes() {
    for (auto& weak : mLoupes)
        if (auto view = weak.lock())
            view->close();
}

void GelView::updateHoverGelDetailView() {
    if (isHoverLoupeWanted()) {
        const glm::vec2 p = transformPoint(getRootToChildMatrix(), getMouseLoc());
        mHoverGelDetailView = updateGelDetailView(mHoverGelDetailView, p, true, true);
        if (mCollection && mHoverGelDetailView)
            mCollection->moveViewToTop(mHoverGelDetailView);
        return;
    }
    if (mHoverGelDetailView) {
        mHoverGelDetailView->close();
        mHoverGelDetailView.reset();
    }
}

void GelView::openSampleView() {
    // The lane's sample view takes the place beside the gel.
    closeSettingsView();
    const std::shared_ptr<Sample> laneSample = getSample(mSelectedMicrotube);
    if (mGel && mSelectedMicrotube != -1 && mSampleView && mSampleView->mSample != laneSample) {
        mSampleView->close();
        mSampleView.reset();
    }
    if (!mSampleView) {
        if (mSelectedMicrotube == -1)
            return;
        auto view = std::make_shared<SampleView>();
        view->setup();
        view->mGelView = std::dynamic_pointer_cast<GelView>(shared_from_this());
        view->mShowCallout = false;
        view->mSelection = mSelection;
        view->mRollover = mRollover;
        const Rectf bounds(glm::vec2(0), kLayout.mSampleViewSize);
        view->setBounds(bounds);
        view->setFrame(bounds + glm::vec2(mBounds.x2 + kLayout.mGelToSampleViewGap, mBounds.y1));
        view->mLoupePos = calcMicrotubeRect(mSelectedMicrotube).getCenter();
        view->updateCallout();
        view->setParent(shared_from_this());
        mSampleView = view;
        if (!getSample(mSelectedMicrotube))
            setSample(mSelectedMicrotube, std::make_shared<Sample>());
        view->setSample(getSample(mSelectedMicrotube), nullptr);
    }
    if (mCollection && mSampleView)
        mCollection->moveViewAbove(mSampleView, shared_from_this());
}

} // namespace velmor
