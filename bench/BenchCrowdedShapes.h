// The crowded gels the band budget admits at its worst, for the render benchmark: one lane of
// spread sizes, one size (its bands at five spots), 20 lanes and 100 lanes (the lane maximum) full.
#pragma once

#include "model/Gel.h"
#include "model/testing/CrowdedSample.h"

#include <benchmark/benchmark.h>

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

// {shape, degradation in tenths, scale, time in tenths, combine} of the smeared lanes: the ladder
// gel (0), the five-lane shape (1) at every degradation and the twenty-lane one (2) degraded 1.5,
// at content scales 1 and 2 and the end of their run; and the five-lane shape undegraded halfway
// and the twenty-lane one early, where every band used to be drawn alone, with the threshold out
// of reach (combine 0) beside them.
inline void smearedShapeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "degrade", "scale", "time", "combine"});
    for (int scale : {1, 2}) {
        b->Args({0, 0, scale, 10, 1});
        for (int degrade : {0, 5, 10, 15, 20})
            b->Args({1, degrade, scale, 10, 1});
        b->Args({2, 15, scale, 10, 1});
        for (int combine : {1, 0}) {
            b->Args({1, 0, scale, 5, combine});
            b->Args({2, 15, scale, 2, combine});
        }
    }
}

} // namespace velmor::bench
