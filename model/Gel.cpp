/*
 * Keeps a gel's lanes, run settings and bands in step. Each setter stores its value and rebuilds
 * the bands: recomputeAllBands clears mBands and calls insertSample for every shown lane that
 * holds a sample. insertSample runs GelSim::fragToBands for each fragment. It starts from the
 * lane's well and uses the context that getSimContext builds from the gel's settings and the
 * sample's buffer. Lane geometry follows from mGelSize, mNumLanes and mYMargin, which setLayout
 * sets.
 */
#include "model/Gel.h"

#include "model/GelSimTuning.h"

#include <algorithm>

namespace velmor {

namespace {

// The direction along which the wells are placed.
const glm::vec2 kLaneVec(1.f, 0.f);

} // namespace

Gel::Gel() : mVoltage(GelSim::kTuning.mSliderVoltageDefaultValue) {}

void Gel::setLayout(float width, float height, int numLanes, float yMargin) {
    mGelSize = {width, height};
    mYMargin = yMargin;
    setNumLanes(numLanes);
}

void Gel::setNumLanes(int n) {
    // A lane count of 0 or less would divide the width by zero.
    mNumLanes = std::max(n, 1);
    // A width of 800 over 10 lanes gives lanes 80 wide.
    mLaneWidth = mGelSize.x / float(mNumLanes);
    // Slots grow before the bands are rebuilt; lowering the count keeps the extra samples as
    // hidden lanes.
    growSamplesToLaneCount();
    recomputeAllBands();
}

void Gel::constrainNumLanesToSliderMinMax() {
    // setNumLanes is called only when the count lies outside the slider range, so an in-range
    // count keeps its bands untouched.
    if (mNumLanes < GelSim::kTuning.mSliderNumLanesMin)
        setNumLanes(GelSim::kTuning.mSliderNumLanesMin);
    else if (mNumLanes > GelSim::kTuning.mSliderNumLanesMax)
        setNumLanes(GelSim::kTuning.mSliderNumLanesMax);
}

void Gel::growSamplesToLaneCount() {
    if (int(mSamples.size()) < mNumLanes)
        mSamples.resize(size_t(mNumLanes));
}

void Gel::recomputeAllBands() {
    mBands.clear();
    for (int lane = 0; lane < mNumLanes && lane < int(mSamples.size()); ++lane)
        if (mSamples[size_t(lane)])
            insertSample(*mSamples[size_t(lane)], lane);
}

void Gel::setSample(std::shared_ptr<Sample> s, int lane) {
    if (lane < 0 || lane >= int(mSamples.size()))
        return;
    mSamples[size_t(lane)] = std::move(s);
    // The old bands go before the new are appended, which leaves this lane's bands at the end of
    // mBands.
    clearSamples(lane);
    if (mSamples[size_t(lane)])
        insertSample(*mSamples[size_t(lane)], lane);
}

int Gel::getLaneForSample(const std::shared_ptr<Sample>& s) const {
    if (!s)
        return -1;
    for (int lane = 0; lane < mNumLanes && lane < int(mSamples.size()); ++lane)
        if (mSamples[size_t(lane)] == s)
            return lane;
    return -1;
}

int Gel::getFirstEmptyLane() const {
    for (int lane = 0; lane < mNumLanes && lane < int(mSamples.size()); ++lane)
        if (!mSamples[size_t(lane)])
            return lane;
    return -1;
}

void Gel::syncBandsToSample(const std::shared_ptr<Sample>& s) {
    int lane = getLaneForSample(s);
    if (lane == -1)
        return;
    clearSamples(lane);
    // getLaneForSample found s in a shown lane, so this slot holds s and is not null.
    insertSample(*mSamples[size_t(lane)], lane);
}

void Gel::syncBandsToSamples() {
    recomputeAllBands();
}

void Gel::clearSamples(int lane) {
    std::erase_if(mBands, [lane](const Band& b) { return b.mLane == lane; });
}

void Gel::insertSample(const Sample& s, int lane) {
    // Hidden lanes and lanes outside the gel get no bands.
    if (!isShownLane(lane) || s.mFragments.empty())
        return;
    GelSim::Context ctx = getSimContext(s);
    Rectf well = getWellBounds(lane);
    for (int i = 0; i < int(s.mFragments.size()); ++i) {
        std::vector<Band> bands = GelSim::fragToBands(s, i, well, lane, ctx);
        mBands.insert(mBands.end(), bands.begin(), bands.end());
    }
}

void Gel::setBuffer(const Buffer& b) {
    mBuffer = b;
    recomputeAllBands();
}

void Gel::setTime(float t) {
    mTime = t;
    recomputeAllBands();
}

void Gel::setVoltage(float v) {
    mVoltage = v;
    recomputeAllBands();
}

void Gel::setWellDamage(float d) {
    mWellDamage = d;
    recomputeAllBands();
}

glm::vec2 Gel::getWellSize() const {
    // Lane width 80 gives a well 40 wide and 8 tall.
    return {0.5f * mLaneWidth, 0.1f * mLaneWidth};
}

Rectf Gel::getWellBounds(int lane) const {
    glm::vec2 size = getWellSize();
    // Lane 2 of width 80 is centred at x 200, at y mYMargin.
    glm::vec2 centre = kLaneVec * ((float(lane) + 0.5f) * mLaneWidth) + glm::vec2(0.f, mYMargin);
    Rectf r(glm::vec2(0.f), size);
    r.offsetCenterTo(centre);
    return r;
}

GelSim::Context Gel::getSimContext(const Sample& s) const {
    GelSim::Context ctx;
    ctx.mVoltage = mVoltage;
    ctx.mTime = mTime;
    // Height 600, margin 50 and lane width 80 leave 600 - 100 - 16 = 484 for the run.
    ctx.mLaneLength = mGelSize.y - 2.f * mYMargin - 0.2f * mLaneWidth;
    ctx.mWellDamage = mWellDamage;
    ctx.mGelBuffer = mBuffer;
    ctx.mSampleBuffer = s.mBuffer;
    return ctx;
}

const Band* Gel::getSlowestBandInFragment(int lane, int frag) const {
    const Band* slowest = nullptr;
    for (const Band& b : mBands)
        if (b.mLane == lane && b.mFragment == frag && (!slowest || b.mRect.y1 < slowest->mRect.y1))
            slowest = &b;
    return slowest;
}

GelRenderGlobalWarp Gel::getRenderGlobalWarp() const {
    GelRenderGlobalWarp warp;
    // Only an all-zero buffer turns on the water distortion.
    warp.mH2ODistort = mBuffer.isWater();
    return warp;
}

} // namespace velmor
