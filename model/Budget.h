#pragma once

#include "model/Aggregate.h"
#include "model/GelSimTuning.h"
#include "model/Sample.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <string>

namespace velmor {

class Gel;

// A change refused because the model would pass one of its budgets; what() names the budget.
// A reader that meets one throws it, so the callers that refuse a malformed file refuse this too.
class ExcBudget : public ExcNonConvertible {
public:
    using ExcNonConvertible::ExcNonConvertible;
};

// How much a gel may hold. Every place where the model can grow checks these (files opened or
// dropped, new, cloned and copied fragments and samples, multimer weights, dye entries), so
// whatever the program holds it can save, and the readers' limits (JsonTree::kMaxValues,
// kMaxReadFileSize) admit every file it writes: tests/model/BudgetTest.cpp writes the largest
// model these admit with every value at its longest text and reads it back.
namespace Budget {

// Bands over every lane: computing them all stays well under a second.
inline constexpr int64_t kMaxBands = 100000;
// Fragments and dye entries over every lane, shown or hidden (a hidden lane shows again when the
// lane count grows). Each costs a dozen values in a saved file, and reading a value costs about a
// microsecond: with the weights below, the largest model's file is read in well under a second.
inline constexpr int64_t kMaxFragments = 20000;
// Multimer weights over every lane, zeros included: each one is a value in a saved file.
inline constexpr int64_t kMaxWeights = 100000;
inline constexpr int64_t kMaxWeightsPerFragment = Aggregate::kMaxSize;
inline constexpr int64_t kMaxLanes = GelSim::Tuning::kMaxNumLanes;
// A sample's name or icon name, in bytes.
inline constexpr int64_t kMaxTextBytes = 1024;

// What a sample, a fragment or a change of either adds to a gel; negative for what it removes.
struct Tally {
    int64_t mBands = 0;
    int64_t mFragments = 0;
    int64_t mWeights = 0;

    Tally& operator+=(const Tally& t);
    Tally& operator-=(const Tally& t);
    friend Tally operator+(Tally a, const Tally& b) { return a += b; }
    friend Tally operator-(Tally a, const Tally& b) { return a -= b; }
    bool operator==(const Tally&) const = default;
};

Tally tally(const Sample::Fragment& fragment);
Tally tally(const Sample& sample);
// Every lane's sample, shown or hidden.
Tally tally(const Gel& gel);

// What Sample::setDye(dye, mass) would add.
Tally growthOfSetDye(const Sample& sample, int dye, float mass);

// Throws ExcBudget naming the first budget the gel's total passes.
void checkGel(const Tally& total);
// The limits of one sample that do not add up across lanes (weights per fragment, the lengths of
// its texts), then its own total as a gel of one lane: a sample file must fit an empty gel.
void checkSample(const Sample& sample);
// The total when lane held candidate instead of what it holds now (replacing adds no lane).
void checkReplace(const Gel& gel, int lane, const Sample& candidate);
// The total after a change that adds growth to the gel.
void checkGrowth(const Gel& gel, const Tally& growth);

// Reader guards, called as items are read so a huge file stops early: throw ExcBudget once a
// count passes its budget.
void checkFragmentCount(int64_t fragments);
void checkWeightCount(int64_t weightsInFragment);
void checkLaneCount(int64_t lanes);
void checkText(const std::string& what, const std::string& text);

// The line printed when an edit is refused: "Over budget: " and the reason.
void reportRefusal(const ExcBudget& e);

} // namespace Budget

} // namespace velmor
