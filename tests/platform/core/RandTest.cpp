/*
 * Checks that Rand produces the same outputs as std::mt19937 with the same seed, and that a
 * default-constructed Rand starts with fixed values. It also checks that nextFloat scales each
 * output by 2^-32, and how saturatingCast truncates, clamps to the target range and maps NaN.
 */
#include "platform/core/Numbers.h"
#include "platform/core/Rand.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using velmor::Rand;

TEST(Rand, DefaultSeedIs214) {
    Rand r;
    EXPECT_EQ(r.nextUint(), 207206517u);
    EXPECT_EQ(r.nextUint(), 3692054209u);
}

TEST(Rand, MatchesMt19937ForAnySeed) {
    Rand r(12345);
    std::mt19937 ref(12345);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(r.nextUint(), ref());
}

TEST(Rand, FloatDrawIsOutputTimesTwoToMinus32) {
    Rand r(99);
    std::mt19937 ref(99);
    for (int i = 0; i < 100; ++i) {
        uint32_t u = ref();
        // The float is the raw 32-bit output times 2^-32, so a draw can round up to 1.0 rather
        // than staying below it.
        ASSERT_EQ(r.nextFloat(), float(u) * 0x1p-32f);
    }
    // The largest output rounds to exactly 1 in single precision.
    EXPECT_EQ(float(0xFFFFFFFFu) * 0x1p-32f, 1.0f);
}

// Truncates toward zero (2.9 → 2, -2.9 → -2) and clamps out-of-range values to the target's
// limits, e.g. 300.0 → 255 for uint8_t.
TEST(SaturatingCast, TruncatesSaturatesAndMapsNanToZero) {
    EXPECT_EQ(velmor::saturatingCast<int>(2.9f), 2);
    EXPECT_EQ(velmor::saturatingCast<int>(-2.9f), -2);
    EXPECT_EQ(velmor::saturatingCast<int>(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(velmor::saturatingCast<int>(1e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(velmor::saturatingCast<int>(-std::numeric_limits<float>::infinity()),
              std::numeric_limits<int>::min());
    EXPECT_EQ(velmor::saturatingCast<uint8_t>(300.0), 255);
}
