#pragma once
// A crowded gel that the render tests and the render benchmark share.
#include "model/Gel.h"
#include "model/Sample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace velmor::testing {

// The bands of `lanes` lanes, each holding one sample of `fragments` one-band fragments (monomers
// only) of distinct sizes spread evenly on a log scale over the ladder's range (250 bp to
// 10 kbp), 500 ng in all as the ladder has.
inline std::vector<Band> crowdedBands(int lanes, int fragments) {
    auto sample = std::make_shared<Sample>();
    for (int i = 0; i < fragments; ++i) {
        Sample::Fragment f;
        const double at = double(i) / double(std::max(fragments - 1, 1));
        f.mBases = int(std::lround(250.0 * std::pow(40.0, at)));
        f.mMass = 500.f / float(fragments);
        sample->mFragments.push_back(f);
    }
    Gel gel;
    gel.setLayout(390, 520, lanes, 20);
    for (int lane = 0; lane < lanes; ++lane)
        gel.setSample(sample, lane);
    return gel.mBands;
}

} // namespace velmor::testing
