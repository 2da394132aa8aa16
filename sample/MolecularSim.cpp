#include "sample/MolecularSim.h"

#include "model/GelSim.h"
#include "model/GelSimTuning.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace velmor {

namespace {

constexpr float kTwoPiF = 2.f * std::numbers::pi_v<float>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPi = std::numbers::pi;

// What a molecule of more than kMaxFineMembers members covers: 0 for smaller molecules.
double coarseAreaOf(const MolecularSim::Part& p) {
    return p.mMulti.size() > size_t(MolecularSim::kMaxFineMembers) ? p.getCover() : 0.0;
}

// a / b for a tuning divisor: a non-positive or non-finite b counts as "a is at the top".
float fractionOf(float a, float b) {
    if (b > 0.f && std::isfinite(b))
        return a / b;
    return a > 0.f ? 1.f : 0.f;
}

float radiusForBases(float bases) {
    const MolecularSimTuning& t = MolecularSim::gTuning;
    const float high = float(GelSim::kTuning.mBaseCountHigh);
    if (high > 0.f)
        return t.RadiusMin + (t.RadiusMax - t.RadiusMin) * bases / high;
    return t.RadiusMin + (t.RadiusMax - t.RadiusMin) * fractionOf(bases, high);
}

// Index of the largest weight, the first one strictly above all earlier ones; 0 when none is positive.
int largestWeightIndex(const std::vector<float>& w) {
    int best = 0;
    float bestWeight = 0.f;
    for (size_t j = 0; j < w.size(); ++j) {
        if (w[j] > bestWeight) {
            best = int(j);
            bestWeight = w[j];
        }
    }
    return best;
}

// keepTargetPop: F's target count was worked out from the same mass and tuning.
void fillFrag(MolecularSim::Frag& F, const Sample::Fragment& f, const DegradeFilter& filter, int index,
              bool keepTargetPop) {
    const MolecularSimTuning& T = MolecularSim::gTuning;

    if (!keepTargetPop) {
        float massFrac = clamp01NanToZero(fractionOf(f.mMass, GelSim::kTuning.mSampleMassHigh));
        F.mTargetPop = float(T.NumPartsPerMassHigh) * std::pow(massFrac, T.NumPartsExp);
        if (!std::isfinite(F.mTargetPop))
            F.mTargetPop = 0.f; // 0 ^ negative exponent: no sensible count
    }

    F.mAggregate = f.mAggregate.mWeights;
    F.mAggregateSum = 0.f;
    double positive = 0.0, members = 0.0, coarse = 0.0;
    for (size_t j = 0; j < F.mAggregate.size(); ++j) {
        const float w = F.mAggregate[j];
        F.mAggregateSum += w;
        if (w > 0.f && std::isfinite(w)) {
            const size_t n = std::min(j + 1, size_t(MolecularSim::kMaxMembers));
            positive += double(w);
            members += double(w) * double(n);
            if (n > size_t(MolecularSim::kMaxFineMembers))
                coarse += double(w) * double(n);
        }
    }
    F.mMeanMembers = positive > 0.0 ? float(members / positive) : 1.f;
    F.mMeanCoarseMembers = positive > 0.0 ? float(coarse / positive) : 0.f;
    F.mColor = f.mColor;

    // An ellipse of the same area as the circle of radius R.
    float R = radiusForBases(float(f.mBases));
    float a = f.mAspectRatio > 0.f && std::isfinite(f.mAspectRatio) ? f.mAspectRatio : 1.f;
    float q2 = R * R / a;
    float q = q2 == 0.f ? 0.f : std::sqrt(q2);
    F.mSize = glm::vec2(q * a, q);

    float lo = 0.f, hi = 0.f;
    GelSim::calcDegradeAsFrac(std::isnan(f.mDegrade) ? 0.f : f.mDegrade, lo, hi);
    F.mDegradeHi = 1.f - hi;
    F.mDegradeLo = 1.f - lo;

    // Without a positive radius there is nothing to scale lengths against.
    if (R > 0.f && std::isfinite(R)) {
        auto it = filter.mFragToBases.find(index);
        if (it != filter.mFragToBases.end()) {
            int k = largestWeightIndex(F.mAggregate);
            int bases = it->second / (k + 1);
            float Rp = radiusForBases(float(bases));
            float frac = F.mDegradeLo + (F.mDegradeHi - F.mDegradeLo) * Rp / R;
            F.mDegradeLo = frac;
            F.mDegradeHi = frac;
        }
        float floor = T.RadiusMin / R;
        F.mDegradeLo = std::max(F.mDegradeLo, floor);
        F.mDegradeHi = std::max(F.mDegradeHi, floor);
    }

    F.mIsDye = f.mDye >= 0;
}

} // namespace

double MolecularSim::Part::getCover() const {
    return double(mMulti.size()) * kPi * double(mSize.x) * double(mSize.y);
}

MolecularSim::MolecularSim() {
    // mRand is declared before mRandSeed, so it is seeded here, not in the initialiser list.
    mRandSeed = Rand::sBase.nextUint();
    mRand.seed(mRandSeed);
}

void MolecularSim::setBounds(const Rectf& bounds) {
    mBounds = bounds;
    mAreaScale = bounds.getHeight() * 6.25e-6f * bounds.getWidth();
    mMaxLiveParts = std::max(0, saturatingCast<int>(kMaxLivePartsPerArea * mAreaScale));
    mMaxLiveMembers = std::max(0, saturatingCast<int>(kMaxLiveMembersPerArea * mAreaScale));
    mMaxCoarseArea = std::max(0.f, kMaxCoarseCoverage * bounds.getWidth() * bounds.getHeight());
}

void MolecularSim::setSample(std::shared_ptr<Sample> sample, const DegradeFilter* filter) {
    mSample = std::move(sample);
    if (!filter)
        mDegradeFilter = DegradeFilter();
    else if (filter != &mDegradeFilter)
        mDegradeFilter = *filter;
    if (!mSample)
        return;

    const std::vector<Sample::Fragment>& frags = mSample->mFragments;
    mFrags.resize(frags.size());
    // Runs every frame: the power behind a target count is only taken again when its inputs
    // changed (a NaN never compares equal, so it is always worked out afresh).
    const TargetPopInputs inputs{gTuning.NumPartsPerMassHigh, gTuning.NumPartsExp,
                                 GelSim::kTuning.mSampleMassHigh};
    const size_t known = inputs == mTargetPopInputs ? std::min(mTargetPopMass.size(), frags.size()) : 0;
    mTargetPopInputs = inputs;
    mTargetPopMass.resize(frags.size());
    for (size_t i = 0; i < frags.size(); ++i) {
        const bool sameMass = i < known && frags[i].mMass == mTargetPopMass[i];
        fillFrag(mFrags[i], frags[i], mDegradeFilter, int(i), sameMass);
        mTargetPopMass[i] = frags[i].mMass;
    }
}

MolecularSim::Part MolecularSim::randomPart(int frag) {
    static const Frag kNoFrag;
    const Frag& F = isFragIndex(frag) ? mFrags[size_t(frag)] : kNoFrag;
    Part p;

    float rx = mRand.nextFloat();
    float x = mBounds.x1 + (mBounds.x2 - mBounds.x1) * rx;
    float ry = mRand.nextFloat();
    float y = mBounds.y1 + (mBounds.y2 - mBounds.y1) * ry;
    p.mLoc = glm::vec2(x, y);

    float heading = mRand.nextFloat() * kTwoPiF;
    p.mVel = glm::vec2(std::cos(heading), std::sin(heading)) * 0.5f;

    int maxAge = saturatingCast<int>(gTuning.MaxAge);
    if (maxAge > 0)
        p.mAge = float(mRand.nextUint() % uint32_t(maxAge));

    float angleDraw = mRand.nextFloat();
    p.mAngle = float(double(angleDraw) * kTwoPi);

    float spin = Rand::sBase.nextFloat();
    p.mAngleVel = (spin * 2.f - 1.f) * kTwoPiF / 1000.f;

    p.mFrag = frag;
    p.mSize = F.mSize;
    p.mColor = F.mColor;
    p.mFade = 0.f;
    p.mAlive = true;

    p.mLengthRand = mRand.nextFloat();
    p.mLength = F.mDegradeLo + (F.mDegradeHi - F.mDegradeLo) * p.mLengthRand;

    p.mMulti.push_back(Part::Multi());

    size_t n = 1;
    if (!F.mAggregate.empty()) {
        float R = mRand.nextFloat() * F.mAggregateSum;
        size_t j = 0;
        for (; j < F.mAggregate.size() && R > F.mAggregate[j]; ++j)
            R -= F.mAggregate[j];
        n = j < F.mAggregate.size() ? j + 1 : 1;
    }
    n = std::min(n, size_t(kMaxMembers));

    while (p.mMulti.size() < n) {
        Part::Multi m;
        float memberAngle = mRand.nextFloat();
        m.mAngle = float(double(memberAngle) * kTwoPi);
        uint32_t u = mRand.nextUint();
        size_t k = size_t(Rand::signExtendedMod(u, p.mMulti.size()));
        float a = mRand.nextFloat() * kTwoPiF;
        m.mLoc = p.mMulti[k].mLoc + glm::vec2(std::cos(a), std::sin(a));
        p.mMulti.push_back(m);
    }
    return p;
}

void MolecularSim::tick(bool bulletTime) {
    prepareTick();
    advance(bulletTime);
}

void MolecularSim::prepareTick() {
    TickTables& tables = mTables;
    getTargets(tables.mTargets, tables.mWants, &tables.mSlotBase);
    const size_t nf = mFrags.size();
    tables.mSpawners.clear();
    for (size_t i = 0; i < nf; ++i)
        if (tables.mTargets[i] > 0)
            tables.mSpawners.push_back(int(i));
    // The count tables are all zero between ticks (advance clears what it wrote), and stay so
    // when they shrink or grow.
    const size_t slots = tables.mSlotBase[nf];
    tables.mLive.resize(nf, 0);
    tables.mCullChance.resize(nf, 0.f);
    tables.mLiveBySlot.resize(slots, 0);
    tables.mMisfitChance.resize(slots, 0.f);
}

long MolecularSim::slotOf(size_t frag, const Part& p) const {
    // A part with more members than its fragment has slots (weights shortened or fragments
    // reordered under it) still counts as live, but in no slot.
    const std::vector<size_t>& slotBase = mTables.mSlotBase;
    const size_t n = p.mMulti.size();
    if (n == 0 || n > slotBase[frag + 1] - slotBase[frag])
        return -1;
    return long(slotBase[frag] + n - 1);
}

void MolecularSim::setCullChances(size_t i) {
    TickTables& tables = mTables;
    const int t = tables.mTargets[i];
    const int L = tables.mLive[i];
    if (L == 0)
        return;
    if (L > t)
        tables.mCullChance[i] = t == 0 ? std::numeric_limits<float>::infinity() : float(L - t) / float(t);

    const Frag& F = mFrags[i];
    if (F.mAggregate.empty() || F.mAggregateSum == 0.f)
        return;
    const MolecularSimTuning& T = gTuning;
    const size_t base = tables.mSlotBase[i];
    for (size_t j = 0; j < F.mAggregate.size(); ++j) {
        int wantJ = saturatingCast<int>(F.mAggregate[j] / F.mAggregateSum * float(t));
        int have = tables.mLiveBySlot[base + j];
        if (have > 0 && int64_t(have) - T.AggregateCullPopEps > wantJ)
            tables.mMisfitChance[base + j] =
                float(int64_t(have) - wantJ) / float(have) * T.AggregateMisfitCullRate;
    }
}

void MolecularSim::advance(bool bulletTime) {
    const MolecularSimTuning& T = gTuning;
    const float dt = (bulletTime ? T.BulletTimeScale : 1.f) * mTimeScale;
    // A zero step times a finite jitter moves nothing (but for the sign of a zero coordinate).
    const bool still = dt == 0.f && std::isfinite(T.Jitter);
    TickTables& tables = mTables;
    const std::vector<int>& targets = tables.mTargets;
    std::vector<int>& live = tables.mLive;
    std::vector<int>& liveBySlot = tables.mLiveBySlot;
    std::vector<float>& misfitChance = tables.mMisfitChance;
    std::vector<float>& cullChance = tables.mCullChance;

    int64_t liveTotal = 0;
    int64_t liveMembers = 0;
    double coarseArea = 0.0;
    std::vector<int>& counted = tables.mCounted;
    counted.clear();
    for (const Part& p : mParts) {
        if (!p.mAlive || !isFragIndex(p.mFrag))
            continue;
        if (live[size_t(p.mFrag)]++ == 0)
            counted.push_back(p.mFrag);
        ++liveTotal;
        liveMembers += int64_t(p.mMulti.size());
        coarseArea += coarseAreaOf(p);
        long slot = slotOf(size_t(p.mFrag), p);
        if (slot >= 0)
            ++liveBySlot[size_t(slot)];
    }

    // Spawns in fragment order, which fixes the order of their draws; only fragments with a
    // target can spawn.
    for (int i : tables.mSpawners) {
        // Targets that just shrank leave surplus molecules to be culled over several ticks:
        // meanwhile no spawn takes the view past its caps.
        if (live[size_t(i)] < targets[size_t(i)] && liveTotal < mMaxLiveParts &&
            liveMembers < mMaxLiveMembers && coarseArea < double(mMaxCoarseArea)) {
            mParts.push_back(randomPart(i));
            ++liveTotal;
            liveMembers += int64_t(mParts.back().mMulti.size());
            coarseArea += coarseAreaOf(mParts.back());
        }
    }
    // Only fragments with live molecules can have any to cull.
    for (int i : counted)
        setCullChances(size_t(i));

    for (Part& p : mParts) {
        const bool hasFrag = isFragIndex(p.mFrag);
        const size_t fi = hasFrag ? size_t(p.mFrag) : 0;
        p.mAge += dt;

        // A part that dies this tick starts fading out at the next one.
        if (p.mAlive) {
            p.mFade = std::min(p.mFade + T.FadeInStep, 1.f);
            if (!hasFrag) {
                p.mAlive = false;
            } else if (T.PartSimIsOldAgeDeathEnabled && p.mAge > T.MaxAge) {
                p.mAlive = false;
            } else {
                float r = mRand.nextFloat();
                if (r < cullChance[fi]) {
                    p.mAlive = false;
                } else if (p.mAge > T.MaxAgeMisfitAggregate) {
                    float r2 = mRand.nextFloat();
                    long slot = slotOf(fi, p);
                    float chance = slot >= 0 ? misfitChance[size_t(slot)] : 0.f;
                    if (r2 < chance)
                        p.mAlive = false;
                }
            }
        } else {
            p.mFade = std::max(p.mFade - T.FadeOutStep, 0.f);
        }

        p.mLoc += p.mVel * dt;

        float a = mRand.nextFloat() * kTwoPiF;
        float m = mRand.nextFloat();
        // Frozen (a loupe's preroll), the draws are still taken but the step is zero.
        if (!still)
            p.mLoc += glm::vec2(std::cos(a), std::sin(a)) * dt * m * T.Jitter;

        p.mAngle += p.mAngleVel * dt;

        if (p.mAlive) {
            // The bounds grown by the larger half axis, inclusive (inflated, contains).
            const float grow = std::max(p.mSize.x, p.mSize.y);
            const glm::vec2 q = p.mLoc;
            if (!(q.x >= mBounds.x1 - grow && q.x <= mBounds.x2 + grow && q.y >= mBounds.y1 - grow &&
                  q.y <= mBounds.y2 + grow))
                p.mAlive = false;
        }

        if (hasFrag) {
            const Frag& F = mFrags[fi];
            float target = F.mDegradeLo + (F.mDegradeHi - F.mDegradeLo) * p.mLengthRand;
            p.mLength += (target - p.mLength) * 0.5f;
            p.mColor = p.mColor + (F.mColor - p.mColor) * 0.5f;
            p.mSize += (F.mSize - p.mSize) * 0.5f;
        }
    }

    // Only the entries of counted fragments were written.
    const std::vector<size_t>& slotBase = tables.mSlotBase;
    for (int i : counted) {
        live[size_t(i)] = 0;
        cullChance[size_t(i)] = 0.f;
        std::fill(liveBySlot.begin() + long(slotBase[size_t(i)]),
                  liveBySlot.begin() + long(slotBase[size_t(i) + 1]), 0);
        std::fill(misfitChance.begin() + long(slotBase[size_t(i)]),
                  misfitChance.begin() + long(slotBase[size_t(i) + 1]), 0.f);
    }

    // A fade-out that never ends would keep the dead forever.
    const bool removeAtDeath = !fadeOutEnds(T.FadeOutStep);
    std::erase_if(mParts, [&](const Part& p) { return !p.mAlive && (p.mFade == 0.f || removeAtDeath); });
    boundTheDead();
}

void MolecularSim::boundTheDead() {
    size_t dead = 0;
    int64_t members = 0;
    for (const Part& p : mParts) {
        if (!p.mAlive) {
            ++dead;
            members += int64_t(p.mMulti.size());
        }
    }
    const size_t maxDead = size_t(std::max(mMaxLiveParts, 0));
    const int64_t maxMembers = std::max(mMaxLiveMembers, 0);
    if (dead <= maxDead && members <= maxMembers)
        return;
    std::vector<size_t>& order = mTables.mDead;
    order.clear();
    for (size_t i = 0; i < mParts.size(); ++i)
        if (!mParts[i].mAlive)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return mParts[a].mFade < mParts[b].mFade; });
    size_t leaving = 0;
    for (; leaving < order.size() && (dead > maxDead || members > maxMembers); ++leaving) {
        --dead;
        members -= int64_t(mParts[order[leaving]].mMulti.size());
    }
    order.resize(leaving);
    std::sort(order.begin(), order.end());
    // The rest keep their drawing order.
    size_t out = 0;
    auto next = order.begin();
    for (size_t i = 0; i < mParts.size(); ++i) {
        if (next != order.end() && *next == i) {
            ++next;
            continue;
        }
        if (out != i)
            mParts[out] = std::move(mParts[i]);
        ++out;
    }
    mParts.resize(out);
}

void MolecularSim::getTargets(std::vector<int>& targets) const {
    std::vector<float> wants;
    getTargets(targets, wants, nullptr);
}

void MolecularSim::getTargets(std::vector<int>& targets, std::vector<float>& wants,
                              std::vector<size_t>* slotBase) const {
    // One pass over the fragments: there may be a hundred thousand of them.
    const size_t nf = mFrags.size();
    targets.resize(nf);
    wants.resize(nf);
    if (slotBase) {
        slotBase->resize(nf + 1);
        (*slotBase)[0] = 0;
    }
    // Restarted every tick, so the same seed and sample give the same spawn decisions.
    Rand population(mRandSeed);
    const float areaPop = mAreaScale * mPopulationScale;
    int64_t sum = 0;
    double members = 0.0;
    double coarse = 0.0;
    for (size_t i = 0; i < nf; ++i) {
        const Frag& F = mFrags[i];
        float want = areaPop * F.mTargetPop;
        int t = std::max(0, saturatingCast<int>(want));
        if (t == 0 && F.mTargetPop > 0.f) {
            float r = population.nextFloat();
            t = r < want ? 1 : 0;
        }
        if (F.mIsDye)
            t = 0;
        targets[i] = t;
        sum += t;
        members += double(t) * double(F.mMeanMembers);
        coarse += double(t) * double(F.mMeanCoarseMembers) * kPi * double(F.mSize.x) * double(F.mSize.y);
        wants[i] = F.mIsDye || !(want > 0.f) ? 0.f : std::min(want, std::numeric_limits<float>::max());
        if (slotBase)
            (*slotBase)[i + 1] = (*slotBase)[i] + std::max<size_t>(1, F.mAggregate.size());
    }
    double limit = double(std::max(mMaxLiveParts, 0));
    const double maxMembers = double(std::max(mMaxLiveMembers, 0));
    // Slightly generous, so that no rounding of the mean scales a view the cap was made for.
    if (members > maxMembers && sum > 0)
        limit = std::min(limit, maxMembers * double(sum) / members * (1.0 + 1e-6));
    const double maxCoarse = double(std::max(mMaxCoarseArea, 0.f));
    if (coarse > maxCoarse && sum > 0)
        limit = std::min(limit, maxCoarse * double(sum) / coarse);
    if (double(sum) > limit)
        scaleTargets(targets, wants, limit);
}

void MolecularSim::scaleTargets(std::vector<int>& targets, const std::vector<float>& wants,
                                double limit) const {
    double total = 0.0;
    for (float want : wants)
        total += double(want);
    const double shared = std::floor(std::min(total, limit));
    const double scale = total > 0.0 ? shared / total : 0.0;
    double running = 0.0;
    int64_t given = 0;
    for (size_t i = 0; i < wants.size(); ++i) {
        running += double(wants[i]);
        // Rounded to the nearest, so each count is its share rounded up or down and a fragment
        // asking for a sliver rarely gets one. The running sum repeats the total's additions,
        // so the last fragment asking for any closes the share exactly.
        const double upTo = running >= total ? shared : std::min(shared, std::floor(running * scale + 0.5));
        targets[i] = int(int64_t(upTo) - given);
        given = int64_t(upTo);
    }
}

bool MolecularSim::fadeOutEnds(float step) {
    // Floats are spaced no wider below 1 than just under it: a step that moves a fade of 1
    // moves every smaller fade too, so the fade reaches 0.
    return step > 0.f && 1.f - step < 1.f;
}

void MolecularSim::preroll() {
    // Ticks change nothing the targets are made of, so one look serves all of them.
    prepareTick();
    for (int i = 0; i < 100; ++i)
        advance(mTimeScale != 0.f);
    for (Part& p : mParts)
        p.mFade = p.mAlive ? 1.f : 0.f;
}

void MolecularSim::deleteFragment(int frag) {
    setSample(mSample, nullptr);
    if (!isFragIndex(frag))
        return;

    for (Part& p : mParts)
        if (p.mFrag == frag)
            p.mFrag = -1;
    mTargetPopMass.clear(); // the fragments move: every target count is worked out again

    const int last = int(mFrags.size()) - 1;
    if (frag != last)
        mFrags[size_t(frag)] = std::move(mFrags.back());
    mFrags.pop_back();
    if (mSample)
        mSample->removeFragment(frag);

    if (frag != last)
        for (Part& p : mParts)
            if (p.mFrag == last)
                p.mFrag = frag;
}

} // namespace velmor
