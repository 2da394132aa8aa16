/*
 * Counts the bands, fragments and multimer weights that a fragment, sample or gel adds, and throws
 * ExcBudget when a total passes a budget. checkSample, checkReplace and checkGrowth each form the
 * total that a change would leave and pass it to checkGel. checkGel tests bands, then fragments,
 * then weights, so the message names the first budget passed.
 */
#include "model/Budget.h"

#include "model/Gel.h"
#include "model/GelSim.h"

#include <iostream>

namespace velmor::Budget {

namespace {

// over(120000, "bands", 100000, " in one gel") gives "120000 bands, more than 100000 in one gel".
std::string over(int64_t count, const char* what, int64_t budget, const char* scope) {
    return std::to_string(count) + " " + what + ", more than " + std::to_string(budget) + scope;
}

} // namespace

Tally& Tally::operator+=(const Tally& t) {
    mBands += t.mBands;
    mFragments += t.mFragments;
    mWeights += t.mWeights;
    return *this;
}

Tally& Tally::operator-=(const Tally& t) {
    mBands -= t.mBands;
    mFragments -= t.mFragments;
    mWeights -= t.mWeights;
    return *this;
}

Tally tally(const Sample::Fragment& fragment) {
    // Each fragment counts as one fragment, GelSim::countBands bands and as many weights as its
    // list holds.
    return {int64_t(GelSim::countBands(fragment)), 1, int64_t(fragment.mAggregate.mWeights.size())};
}

Tally tally(const Sample& sample) {
    Tally t;
    for (const Sample::Fragment& f : sample.mFragments)
        t += tally(f);
    return t;
}

Tally tally(const Gel& gel) {
    Tally t;
    for (const std::shared_ptr<Sample>& s : gel.mSamples)
        if (s)
            t += tally(*s);
    return t;
}

Tally growthOfSetDye(const Sample& sample, int dye, float mass) {
    for (const Sample::Fragment& f : sample.mFragments) {
        // Only the first fragment carrying the dye is re-counted: the growth is its tally at the
        // new mass minus its tally now.
        if (f.mDye == dye) {
            Sample::Fragment after = f;
            after.mMass = mass;
            return tally(after) - tally(f);
        }
    }
    // With no fragment of that dye, a fresh fragment holding only the dye and mass is counted
    // whole.
    Sample::Fragment added;
    added.mDye = dye;
    added.mMass = mass;
    return tally(added);
}

void checkGel(const Tally& total) {
    if (total.mBands > kMaxBands)
        throw ExcBudget(over(total.mBands, "bands", kMaxBands, " in one gel"));
    checkFragmentCount(total.mFragments);
    if (total.mWeights > kMaxWeights)
        throw ExcBudget(over(total.mWeights, "multimer weights", kMaxWeights, " in one gel"));
}

void checkSample(const Sample& sample) {
    checkText("name", sample.mName);
    checkText("icon name", sample.mIconName);
    // Each fragment's list is checked before the sample total, so an oversized list is reported
    // per fragment.
    for (const Sample::Fragment& f : sample.mFragments)
        checkWeightCount(int64_t(f.mAggregate.mWeights.size()));
    checkGel(tally(sample));
}

void checkReplace(const Gel& gel, int lane, const Sample& candidate) {
    checkSample(candidate);
    Tally total = tally(gel) + tally(candidate);
    // The lane's current sample is removed from the total only when the lane lies inside mSamples
    // and holds one; otherwise the candidate is simply added.
    if (lane >= 0 && lane < int(gel.mSamples.size()) && gel.mSamples[size_t(lane)])
        total -= tally(*gel.mSamples[size_t(lane)]);
    checkGel(total);
}

void checkGrowth(const Gel& gel, const Tally& growth) {
    checkGel(tally(gel) + growth);
}

void checkFragmentCount(int64_t fragments) {
    if (fragments > kMaxFragments)
        throw ExcBudget(over(fragments, "fragments", kMaxFragments, " in one gel"));
}

void checkWeightCount(int64_t weightsInFragment) {
    if (weightsInFragment > kMaxWeightsPerFragment)
        throw ExcBudget(
            over(weightsInFragment, "multimer weights", kMaxWeightsPerFragment, " in one fragment"));
}

void checkLaneCount(int64_t lanes) {
    if (lanes > kMaxLanes)
        throw ExcBudget(over(lanes, "lanes", kMaxLanes, " in one gel"));
}

void checkText(const std::string& what, const std::string& text) {
    if (int64_t(text.size()) > kMaxTextBytes)
        throw ExcBudget("a " + what + " of " + std::to_string(text.size()) + " bytes, more than " +
                        std::to_string(kMaxTextBytes));
}

void reportRefusal(const ExcBudget& e) {
    std::cerr << "Over budget: " << e.what() << std::endl;
}

} // namespace velmor::Budget
