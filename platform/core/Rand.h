#pragma once

#include <cstdint>
#include <random>

namespace velmor {

// The program's random generator: MT19937 as published. A default-constructed one is
// seeded with 214; callers rely on the exact sequence (molecules, loupes, band details).
class Rand {
public:
    static constexpr uint32_t kDefaultSeed = 214;

    Rand() : mGen(kDefaultSeed) {}
    explicit Rand(uint32_t seed) : mGen(seed) {}

    void seed(uint32_t s) { mGen.seed(s); }

    // One generator output.
    uint32_t nextUint() { return uint32_t(mGen()); }
    // One output times 2^-32: in [0, 1], and exactly 1 only for an output of 0xFFFFFFFF
    // (the single-precision conversion rounds it up).
    float nextFloat() { return float(nextUint()) * 0x1p-32f; }
    float nextFloat(float max) { return nextFloat() * max; }
    float nextFloat(float lo, float hi) { return lo + (hi - lo) * nextFloat(); }

    // The shared generator; the program never seeds it.
    static Rand sBase;

private:
    std::mt19937 mGen;
};

} // namespace velmor
