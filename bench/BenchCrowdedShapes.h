// The crowded gels the band budget admits at its worst, for the render benchmark: one lane of
// spread sizes, one size (its bands at five spots), 20 lanes and 100 lanes (the lane maximum) full.
#pragma once

#include "model/Gel.h"
#include "model/testing/CrowdedSample.h"

#include <memory>

namespace velmor::bench {

// The worst shapes: {lanes, fragments per lane, bands per fragment, spread}.
struct CrowdedShape {
    const char* mName;
    int mLanes, mFragments, mBands;
    bool mSpread;
};

inline constexpr CrowdedShape kCrowdedShapes[] = {
    {"one lane, 20,000 fragments of five bands", 1, 20000, 5, true},
    {"one lane, 10,000 spread sizes", 1, 10000, 1, true},
    {"one size, 20,000 bands at each of five spots", 1, 20000, 5, false},
    {"20 lanes of 5,000 bands", 20, 1000, 5, true},
    {"100 lanes of 1,000 bands", 100, 200, 5, true},
};

// The start-up gel's size with `shape` in every lane; sizes spread, or all 3 kbp.
inline std::shared_ptr<Gel> crowdedGel(const CrowdedShape& shape) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, shape.mLanes, 20);
    auto sample = testing::crowdedSample(shape.mFragments, shape.mBands, shape.mSpread ? 0 : 3000);
    for (int lane = 0; lane < shape.mLanes; ++lane)
        gel->setSample(sample, lane);
    return gel;
}

} // namespace velmor::bench
