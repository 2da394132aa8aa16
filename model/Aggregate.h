#pragma once

#include <vector>

namespace velmor {

// Multimer weights of a fragment: element i is the relative amount of the (i+1)-mer.
// Relative only; the band model divides each by their sum.
struct Aggregate {
    std::vector<float> mWeights{1.f};

    bool operator==(const Aggregate&) const = default;
};

} // namespace velmor
