// The crowded gels the band budget admits at its worst, for the render benchmark: one lane of
// spread sizes, one size at one spot, 20 lanes and 100 lanes (the lane maximum) full.
#pragma once

#include "model/Gel.h"
#include "model/Sample.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmor::bench {

// A sample of `fragments` fragments of `bands` multimer bands each (weights all 1), 500 ng in all
// as the ladder has; sizes spread evenly on a log scale over 250 bp to 10 kbp, or all 3 kbp.
inline std::shared_ptr<Sample> crowdedSample(int fragments, int bands, bool spread) {
    auto sample = std::make_shared<Sample>();
    sample->mFragments.clear(); // no dyes: the bands are the fragments'
    for (int i = 0; i < fragments; ++i) {
        Sample::Fragment f;
        const double at = double(i) / double(std::max(fragments - 1, 1));
        f.mBases = spread ? int(std::lround(250.0 * std::pow(40.0, at))) : 3000;
        f.mMass = 500.f / float(fragments);
        f.mAggregate.mWeights.assign(size_t(bands), 1.f);
        sample->mFragments.push_back(f);
    }
    return sample;
}

// The worst shapes: {lanes, fragments per lane, bands per fragment, spread}.
struct CrowdedShape {
    const char* mName;
    int mLanes, mFragments, mBands;
    bool mSpread;
};

inline constexpr CrowdedShape kCrowdedShapes[] = {
    {"one lane, 50,000 fragments of two bands", 1, 50000, 2, true},
    {"one lane, 10,000 spread sizes", 1, 10000, 1, true},
    {"one size at one spot, 50,000 bands", 1, 50000, 1, false},
    {"20 lanes of 5,000 bands", 20, 2500, 2, true},
    {"100 lanes of 1,000 bands", 100, 500, 2, true},
};

// The start-up gel's size with `shape` in every lane.
inline std::shared_ptr<Gel> crowdedGel(const CrowdedShape& shape) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, shape.mLanes, 20);
    auto sample = crowdedSample(shape.mFragments, shape.mBands, shape.mSpread);
    for (int lane = 0; lane < shape.mLanes; ++lane)
        gel->setSample(sample, lane);
    return gel;
}

} // namespace velmor::bench
