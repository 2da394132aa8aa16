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
    // One output times 2^-32: in [0, 1]. Exactly 1 for every output from 0xFFFFFF80 up: the
    // single-precision conversion rounds those to 2^32.
    float nextFloat() { return float(nextUint()) * 0x1p-32f; }
    float nextFloat(float max) { return nextFloat() * max; }
    float nextFloat(float lo, float hi) { return lo + (hi - lo) * nextFloat(); }

    // u read as a signed 32-bit value, widened with its sign to 64 bits, read as unsigned, mod
    // count (non-zero). How a random index into a list is picked; differs from u % count only
    // when count does not divide 2^32 * (2^32 - 1) (7, 9, 11, 13, 14, ...).
    static constexpr uint64_t signExtendedMod(uint32_t u, uint64_t count) {
        return uint64_t(int64_t(int32_t(u))) % count;
    }

    // The shared generator; the program never seeds it.
    static Rand sBase;

private:
    std::mt19937 mGen;
};

} // namespace velmor
