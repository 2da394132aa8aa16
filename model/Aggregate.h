#pragma once

#include <vector>

namespace velmor {

class JsonTree;

// Multimer weights of a fragment: element i is the relative amount of the (i+1)-mer.
// Relative only; the band model divides each by their sum.
struct Aggregate {
    // Longest weight list a file may give: each weight can become a band, so a hostile file
    // must not be able to ask for millions.
    static constexpr int kMaxSize = 1000;

    std::vector<float> mWeights{1.f};

    Aggregate() = default;
    // The weights are the float values of all children of the node, in order (SampleJson.cpp);
    // more than kMaxSize of them do not convert.
    explicit Aggregate(const JsonTree& node);
    // The array keyed "Aggregate" of the weights.
    JsonTree toJson() const;

    bool operator==(const Aggregate&) const = default;
};

} // namespace velmor
