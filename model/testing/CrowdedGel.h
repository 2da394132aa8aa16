#pragma once
// Crowded gels, and the fullest gel the editors make, that the render tests and benchmarks share.
#include "model/Buffer.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "model/testing/CrowdedSample.h"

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

// A gel of the start-up gel's size (390 x 520 points) with `lanes` lanes, each holding `sample`.
inline std::shared_ptr<Gel> gelOfLanes(int lanes, const std::shared_ptr<Sample>& sample) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, lanes, 20);
    for (int lane = 0; lane < lanes; ++lane)
        gel->setSample(sample, lane);
    return gel;
}

// Lanes of smeared bands: `lanes` lanes of `fragments` fragments of five multimer bands each
// (crowdedSample), every fragment degraded by `degrade` (0 to 2).
inline std::shared_ptr<Gel> smearedGel(int lanes, int fragments, float degrade) {
    auto sample = crowdedSample(fragments, 5);
    for (Sample::Fragment& f : sample->mFragments)
        f.mDegrade = degrade;
    return gelOfLanes(lanes, sample);
}

// The fullest gel the editors make by hand: 20 lanes of 30 fragments with 7 multimers each,
// degraded 2, in plain water, the wells damaged 1.
inline std::shared_ptr<Gel> editorsFullGel() {
    auto sample = crowdedSample(30, 7);
    for (Sample::Fragment& f : sample->mFragments)
        f.mDegrade = 2;
    auto gel = gelOfLanes(20, sample);
    gel->setBuffer(kBufferPresets[kBufferPresetH2O]);
    gel->setWellDamage(1);
    return gel;
}

} // namespace velmor::testing
