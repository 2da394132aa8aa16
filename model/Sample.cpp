/*
 * Edits a sample's fragment list, in which one dye may have several entries. getDye and setDye
 * touch only a dye's first entry, getDyes sums all of them, and mergeDuplicateDyes folds them into
 * the first. removeFragment swaps the last fragment into the gap, so the last index changes.
 */
#include "model/Sample.h"

#include <algorithm>

namespace velmor {

void Sample::clearDyes() {
    // Any non-negative mDye counts here, including indices outside the dye tables.
    for (Fragment& f : mFragments)
        if (f.mDye >= 0)
            f.mMass = 0.f;
}

void Sample::setDye(int dye, float mass) {
    for (Fragment& f : mFragments) {
        if (f.mDye == dye) {
            f.mMass = mass;
            return;
        }
    }
    // No entry of the dye exists, so the new one keeps every other Fragment default.
    Fragment f;
    f.mDye = dye;
    f.mMass = mass;
    mFragments.push_back(f);
}

float Sample::getDye(int dye) const {
    for (const Fragment& f : mFragments)
        if (f.mDye == dye)
            return f.mMass;
    return 0.f;
}

std::array<float, Dye::kNumDyes> Sample::getDyes() const {
    std::array<float, Dye::kNumDyes> sums{};
    for (const Fragment& f : mFragments)
        if (Dye::isValid(f.mDye))
            sums[f.mDye] += f.mMass;
    return sums;
}

std::vector<int> Sample::mergeDuplicateDyes() {
    // Entries with a dye index outside the tables are left alone: there is no dye to merge
    // them into.
    std::array<float, Dye::kNumDyes> sums{};
    std::array<int, Dye::kNumDyes> firstOf;
    firstOf.fill(-1);
    std::vector<int> newIndex(mFragments.size(), -1);
    int kept = 0;
    // Survivors keep their order, and a repeat takes its first entry's new index. For example,
    // dyes [0, DNA, 0, 1] give newIndex [0, 1, 0, 2].
    for (size_t i = 0; i < mFragments.size(); ++i) {
        const int dye = mFragments[i].mDye;
        if (Dye::isValid(dye)) {
            sums[dye] += mFragments[i].mMass;
            if (firstOf[dye] != -1) {
                newIndex[i] = newIndex[size_t(firstOf[dye])];
                continue;
            }
            firstOf[dye] = int(i);
        }
        newIndex[i] = kept++;
    }
    std::vector<Fragment> old = std::move(mFragments);
    mFragments.clear();
    for (size_t i = 0; i < old.size(); ++i) {
        if (Dye::isValid(old[i].mDye) && firstOf[old[i].mDye] != int(i))
            continue;
        Fragment f = std::move(old[i]);
        if (Dye::isValid(f.mDye))
            f.mMass = std::min(sums[f.mDye], kMergedDyeMassMax);
        mFragments.push_back(std::move(f));
    }
    return newIndex;
}

int Sample::cloneFragment(int i) {
    if (!isFragIndex(i))
        return -1;
    // Copied before push_back, which may reallocate the storage mFragments[i] lives in.
    Fragment copy = mFragments[i];
    mFragments.push_back(std::move(copy));
    return int(mFragments.size()) - 1;
}

void Sample::removeFragment(int i) {
    if (!isFragIndex(i))
        return;
    // For example, removing 1 of 4 moves fragment 3 into slot 1; removing the last slot only pops
    // it.
    if (i != int(mFragments.size()) - 1)
        mFragments[i] = std::move(mFragments.back());
    mFragments.pop_back();
}

} // namespace velmor
