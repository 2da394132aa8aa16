#include "gel/ReverseSolver.h"

#include "platform/core/Numbers.h"

#include <algorithm>

namespace velmor {

namespace {

constexpr int kFirstStep = 1000;
// A reversal with a step below this ends the search: the next step would be 0.
constexpr int kSmallestStep = 8;
// Far beyond any size the simulation tells apart; keeps a huge iteration limit from
// overflowing the walk.
constexpr int kWalkLimit = 1 << 30;

// Top of the first band of the multimer, or false when the fragment yields none.
bool bandTopOf(const Sample& sample, int frag, Rectf well, int lane, int multimer, const GelSim::Context& ctx,
               int& top, size_t* bandsMade) {
    const std::vector<Band> bands = GelSim::fragToBands(sample, frag, well, lane, ctx);
    if (bandsMade)
        *bandsMade += bands.size();
    for (const Band& b : bands)
        if (b.mAggregate == multimer) {
            top = saturatingCast<int>(b.mRect.y1);
            return true;
        }
    return false;
}

} // namespace

int solveBasePairForY(int y, Sample sample, int frag, Rectf well, int lane, int multimer, GelSim::Context ctx,
                      std::map<int, int>* cache, int maxIterations, size_t* bandsMade) {
    if (cache) {
        auto hit = cache->find(y);
        if (hit != cache->end())
            return hit->second;
    }
    int bp = 1;
    if (!sample.isFragIndex(frag))
        return bp;
    int step = kFirstStep;
    int direction = 1;
    // Counted wide: the largest limit still allows one evaluation more.
    const long long evaluations = std::max(maxIterations, 0) + 1LL;
    for (long long i = 0; i < evaluations; ++i) {
        sample.mFragments[frag].mBases = bp;
        int top = 0;
        if (!bandTopOf(sample, frag, well, lane, multimer, ctx, top, bandsMade))
            break;
        if (cache)
            (*cache)[top] = bp;
        if (top == y)
            return bp;
        // Larger fragments run less far: passing above the target while growing (or below it
        // while shrinking) means the target lies behind us.
        const bool overshoot = (direction > 0 && top < y) || (direction < 0 && top > y);
        if (overshoot) {
            direction = -direction;
            if (step < kSmallestStep)
                break;
            step /= 4;
        }
        bp += direction * step;
        if (bp > kWalkLimit || bp < -kWalkLimit)
            break;
    }
    // The lower limit wins: a tuning file's size limit below 1 must not break the clamp.
    return std::max(1, std::min(bp, GelSim::kTuning.mBaseCountHigh));
}

int solveBasePairForY(const Gel& gel, int y, Sample sample, int frag, int lane, int multimer,
                      GelSim::Context ctx, std::map<int, int>* cache, int maxIterations, size_t* bandsMade) {
    return solveBasePairForY(y, std::move(sample), frag, gel.getWellBounds(lane), lane, multimer, ctx, cache,
                             maxIterations, bandsMade);
}

} // namespace velmor
