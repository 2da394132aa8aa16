#pragma once

#include <vector>

namespace velmor {

class JsonTree;

// Multimer weights of a fragment: element i is the relative amount of the (i+1)-mer.
// Relative only; the band model divides each by their sum.
struct Aggregate {
    std::vector<float> mWeights{1.f};

    Aggregate() = default;
    // The weights are the float values of all children of the node, in order (SampleJson.cpp).
    explicit Aggregate(const JsonTree& node);
    // The array keyed "Aggregate" of the weights.
    JsonTree toJson() const;

    bool operator==(const Aggregate&) const = default;
};

} // namespace velmor
