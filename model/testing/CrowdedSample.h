#pragma once
// Samples of many multimer fragments that the crowded-lane and loupe tests and the benchmarks share.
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

// A lane of the band benchmark's full gel: 30 fragments of 7 multimers, smears and aspect ratios
// as the editors allow, sizes offset by the lane.
inline std::shared_ptr<Sample> bandBenchmarkSample(int lane) {
    auto s = std::make_shared<Sample>();
    s->mFragments.clear();
    for (int i = 0; i < 30; ++i) {
        Sample::Fragment f;
        f.mBases = 100 + 450 * i + 7 * lane;
        f.mMass = 5.f + 6.f * float(i);
        f.mDegrade = 0.07f * float(i % 29);
        f.mAspectRatio = 1.f + float(i % 4);
        f.mAggregate.mWeights.assign(7, 1.f);
        s->mFragments.push_back(f);
    }
    return s;
}

// 63 fragments of 32 multimer weights of 1, degraded 1.5: their 2,016 bands' lower smears all
// reach the bottom of the lane, so a spot there holds 2,016 bands and 64,512 weights, just below
// a loupe's crowding thresholds (2,048 and 65,536), and every band's length there is searched.
inline std::shared_ptr<Sample> degradedSpotSample() {
    auto s = std::make_shared<Sample>();
    s->mFragments.resize(63);
    for (size_t i = 0; i < s->mFragments.size(); ++i) {
        Sample::Fragment& f = s->mFragments[i];
        f.mBases = 500 + int(i) * 200;
        f.mMass = 100.f;
        f.mDegrade = 1.5f;
        f.mAggregate.mWeights.assign(32, 1.f);
    }
    return s;
}

} // namespace velmor::testing
