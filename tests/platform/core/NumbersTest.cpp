/*
 * Checks two clamps to [0, 1]. They give the same result for every number, infinities included,
 * but differ on NaN: one returns 0, the other returns NaN. -kNaN covers a NaN with its sign bit
 * set.
 */
#include "platform/core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmor {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ClampCase {
    float in;
    float out;
};

// Both forms agree on every number; they differ only on NaN.
constexpr ClampCase kClampCases[] = {
    {0.f, 0.f},  {0.25f, 0.25f}, {1.f, 1.f},   {-0.5f, 0.f},
    {1.5f, 1.f}, {kInf, 1.f},    {-kInf, 0.f}, {1.0000001f, 1.f},
};

TEST(Numbers, Clamp01FormsClampEveryNumberToTheUnitRange) {
    for (const ClampCase& c : kClampCases) {
        // Adds the input value to any failure message from this loop pass.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(clamp01NanToZero(c.in), c.out);
        EXPECT_EQ(clamp01KeepNan(c.in), c.out);
    }
}

TEST(Numbers, Clamp01NanToZeroMapsNanToZero) {
    EXPECT_EQ(clamp01NanToZero(kNaN), 0.f);
    EXPECT_EQ(clamp01NanToZero(-kNaN), 0.f);
}

TEST(Numbers, Clamp01KeepNanPassesNanThrough) {
    EXPECT_TRUE(std::isnan(clamp01KeepNan(kNaN)));
    EXPECT_TRUE(std::isnan(clamp01KeepNan(-kNaN)));
}

} // namespace
} // namespace velmor
