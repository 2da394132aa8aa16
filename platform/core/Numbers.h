#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmor {

// Float-to-int conversion for values that come from files or tuning: truncates toward
// zero like a plain cast, but saturates at the type's limits and maps NaN to 0, so a
// hostile value cannot reach undefined behaviour.
template <typename Int = int, typename Float>
constexpr Int saturatingCast(Float v) {
    static_assert(std::numeric_limits<Int>::is_integer);
    if (std::isnan(v))
        return 0;
    constexpr double lo = double(std::numeric_limits<Int>::min());
    constexpr double hi = double(std::numeric_limits<Int>::max());
    double d = double(v);
    if (d <= lo)
        return std::numeric_limits<Int>::min();
    if (d >= hi)
        return std::numeric_limits<Int>::max();
    return Int(d);
}

// v clamped to [0, 1], NaN giving 0: for values read from files, where a NaN must not spread
// into what is computed from them.
constexpr float clamp01NanToZero(float v) {
    return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
}

// v clamped to [0, 1], NaN passed through: for callers that test for NaN afterwards and keep
// their last value.
constexpr float clamp01KeepNan(float v) {
    v = 1.f < v ? 1.f : v;
    return v < 0.f ? 0.f : v;
}

} // namespace velmor
