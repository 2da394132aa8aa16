#pragma once
// A sample of many multimer fragments that the crowded-lane tests and the render benchmark share.
#include "model/Sample.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmor::testing {

// `fragments` fragments of `bands` multimer bands each (weights all 1), 500 ng in all as the
// ladder has; sizes spread evenly on a log scale over 250 bp to 10 kbp, or all at `size` bp.
inline std::shared_ptr<Sample> crowdedSample(int fragments, int bands, int size = 0) {
    auto sample = std::make_shared<Sample>();
    sample->mFragments.clear(); // no dyes: the bands are the fragments'
    for (int i = 0; i < fragments; ++i) {
        Sample::Fragment f;
        const double at = double(i) / double(std::max(fragments - 1, 1));
        f.mBases = size > 0 ? size : int(std::lround(250.0 * std::pow(40.0, at)));
        f.mMass = 500.f / float(fragments);
        f.mAggregate.mWeights.assign(size_t(bands), 1.f);
        sample->mFragments.push_back(f);
    }
    return sample;
}

} // namespace velmor::testing
