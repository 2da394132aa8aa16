#pragma once

#include "FragmentTestUtil.h"
#include "model/GelSim.h"

#include <gtest/gtest.h>

namespace velmor::test {

// A well 20 wide and 10 tall at (10, 20) over a lane of 400 points.
inline constexpr Rectf kWell(10, 20, 30, 30);
inline constexpr float kLane = 400.f;

inline GelSim::Context runAt(float volts, float time, Buffer gelBuffer = kBufferPresets[kBufferPresetTBE]) {
    GelSim::Context ctx;
    ctx.mVoltage = volts;
    ctx.mTime = time;
    ctx.mLaneLength = kLane;
    ctx.mWellDamage = 0.25f;
    ctx.mGelBuffer = gelBuffer;
    return ctx;
}

inline std::vector<Band> bandsOf(const Sample::Fragment& f, GelSim::Context ctx, int lane = 0) {
    Sample s;
    s.mFragments = {f};
    return GelSim::fragToBands(s, 0, kWell, lane, ctx);
}

inline Band onlyBand(const Sample::Fragment& f, GelSim::Context ctx, int lane = 0) {
    std::vector<Band> bands = bandsOf(f, ctx, lane);
    EXPECT_EQ(bands.size(), 1u);
    return bands.empty() ? Band() : bands.front();
}

// Distance the body's centre moved from the well's centre (the body grows symmetrically).
inline float travel(const Band& b) {
    return b.mRect.getCenter().y - kWell.getCenter().y;
}

} // namespace velmor::test
