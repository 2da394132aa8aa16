/*
 * Checks the gel renderer's planning functions without drawing anything: where a smear lies beside
 * its band, how a blur radius becomes horizontal and vertical passes of 5, 9 or 13 taps, and what
 * happens when blur programs are missing. It also checks flame columns and well dents drawn from a
 * seed against std::mt19937, and the smile and overcook displacements at known points. Expected
 * values are worked out by hand or drawn from a reference generator seeded the same way as the
 * code's.
 */
#include "gel/GelRenderPlan.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using namespace velmor;

namespace {

// Passes as text: "13h* 13v 5h* 5v" where * marks a program bind.
std::string describe(const BlurSchedule& s) {
    std::string out;
    for (const BlurPass& p : s.mPasses) {
        if (!out.empty())
            out += ' ';
        // A direction of (1, 0) is written "h"; every other direction is written "v".
        out += std::to_string(p.mTaps) + (p.mDirection == glm::vec2(1, 0) ? "h" : "v");
        if (p.mBindProgram)
            out += '*';
    }
    return out;
}

} // namespace

TEST(Smear, StandsOnTheBandsTopOrHangsFromItsBottom) {
    const Rectf band(10, 40, 70, 50);
    // Side -1 stands the 15-point smear on the band's top, from y 25 to 40. Side +1 hangs it from
    // the bottom, from 50 to 65. Both keep the band's columns.
    EXPECT_EQ(smearRect(band, -1, 15), Rectf(10, 25, 70, 40));
    EXPECT_EQ(smearRect(band, +1, 15), Rectf(10, 50, 70, 65));
}

TEST(BlurSchedule, ByRadiusWithAllPrograms) {
    struct Case {
        int radius;
        const char* passes;
    };
    // Radius is spent in 13-tap pairs worth 3 each, with a remainder of 1 or 2 taken as one 5- or
    // 9-tap pair. A * appears only where the program differs from the previous pass. Zero and
    // negative radii give no passes.
    const Case cases[] = {
        {-3, ""},
        {0, ""},
        {1, "5h* 5v"},
        {2, "9h* 9v"},
        {3, "13h* 13v"},
        {4, "13h* 13v 5h* 5v"},
        {5, "13h* 13v 9h* 9v"},
        {6, "13h* 13v 13h 13v"},
        {7, "13h* 13v 13h 13v 5h* 5v"},
    };
    for (const Case& c : cases) {
        BlurSchedule s = planBlur(c.radius, true, true, true);
        EXPECT_FALSE(s.mFillYellow);
        EXPECT_EQ(describe(s), c.passes) << "radius " << c.radius;
    }
}

TEST(BlurSchedule, UnitsAddUpToTheRadius) {
    for (int r = 0; r < 40; ++r) {
        int units = 0;
        for (const BlurPass& p : planBlur(r, true, true, true).mPasses)
            units += (p.mTaps - 1) / 4;
        EXPECT_EQ(units, 2 * r) << r; // each unit is a horizontal and a vertical pass
    }
}

TEST(BlurSchedule, MissingWideKernelFallsBackToFiveTapPasses) {
    // Without either wide kernel, radius 3 becomes three 5-tap pairs, and the 5-tap program is
    // bound only once.
    for (auto [have9, have13] : {std::pair{false, true}, {true, false}, {false, false}}) {
        BlurSchedule s = planBlur(3, true, have9, have13);
        EXPECT_FALSE(s.mFillYellow);
        EXPECT_EQ(describe(s), "5h* 5v 5h 5v 5h 5v");
    }
    EXPECT_EQ(describe(planBlur(0, true, false, false)), "");
}

TEST(BlurSchedule, MissingFiveTapFillsYellowWhateverTheRadius) {
    // Without the 5-tap program there are no passes at all, even at radius 0; the yellow fill flag
    // takes their place.
    for (int r : {0, 1, 7}) {
        BlurSchedule s = planBlur(r, false, true, true);
        EXPECT_TRUE(s.mFillYellow);
        EXPECT_TRUE(s.mPasses.empty());
    }
}

TEST(BlurSchedule, RadiusIsCapped) {
    EXPECT_EQ(planBlur(1 << 30, true, true, true).mPasses.size(),
              planBlur(kMaxBlurRadius, true, true, true).mPasses.size());
    // With the 9-tap program missing, each unit of the capped radius is a 5-tap pair, so there are
    // twice kMaxBlurRadius passes.
    EXPECT_EQ(planBlur(1 << 30, true, false, true).mPasses.size(), size_t(2 * kMaxBlurRadius));
}

TEST(Flames, ColumnsFromTheSeedAgainstMt19937) {
    Rectf band(10, 100, 40, 110); // 30 points wide: 15 columns of 2 points
    Rand rand(1234);
    std::vector<Rectf> rects = flameRects(band, 20, rand);
    ASSERT_EQ(rects.size(), 15u);
    std::mt19937 ref(1234);
    for (size_t i = 0; i < rects.size(); ++i) {
        // Scaling by 2^-32 maps each 32-bit draw into [0, 1).
        float r1 = float(ref()) * 0x1p-32f;
        float r2 = float(ref()) * 0x1p-32f;
        float t = float(i) * (1.f / 14.f);
        // t runs from 0 to 1 across the 15 columns. e is 1 at both ends and 0.5 in the middle.
        float e = 1 - std::min(1 - t, t);
        float v = r1 * r2 + 0.25f * (e * e);
        EXPECT_FLOAT_EQ(rects[i].x1, 10 + float(i) * 2);
        EXPECT_FLOAT_EQ(rects[i].x2, 12 + float(i) * 2);
        EXPECT_EQ(rects[i].y2, 100);
        EXPECT_EQ(rects[i].y1, 100 - v * 20);
    }
    // The flames use two draws per column and nothing else.
    EXPECT_EQ(rand.nextUint(), ref());
}

TEST(Flames, AtLeastFiveColumns) {
    Rand rand(1);
    // Columns are 2 points wide, with at least five. Widths 8, 1 and 11 give 4, 0 and 5 whole
    // columns and so get five; width 12 gives six.
    EXPECT_EQ(flameRects(Rectf(0, 10, 8, 12), 5, rand).size(), 5u);
    EXPECT_EQ(flameRects(Rectf(0, 10, 1, 12), 5, rand).size(), 5u);
    EXPECT_EQ(flameRects(Rectf(0, 10, 11, 12), 5, rand).size(), 5u);
    EXPECT_EQ(flameRects(Rectf(0, 10, 12, 12), 5, rand).size(), 6u);
}

TEST(Flames, EndsAreRaisedAboveTheMiddle) {
    // The added term is 0.25 at both ends and 0.0625 in the middle; draws add at most 1.
    Rand rand(7);
    std::vector<Rectf> rects = flameRects(Rectf(0, 0, 10, 1), 1, rand);
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_LE(rects.front().y1, -0.25f);
    EXPECT_LE(rects.back().y1, -0.25f);
    EXPECT_LE(rects[2].y1, -0.0625f);
}

TEST(WellDents, CountAndAmplitudeByDamage) {
    Rectf band(100, 50, 150, 60);
    struct Case {
        float damage;
        size_t count;
        float amp;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative and NaN damage all give no dents.
    const Case cases[] = {{0, 0, 0},
                          {-1, 0, 0},
                          {nan, 0, 0},
                          {0.1f, 1, 0.2f},
                          {0.5f, 2, 0.2f},
                          {1, 5, std::pow(0.25f, 0.85f)},
                          {40, 5, std::pow(0.25f, 0.85f)}}; // clamped to 1
    for (const Case& c : cases) {
        std::vector<WellDent> dents = wellDents(band, 400, c.damage, 23 * 3);
        ASSERT_EQ(dents.size(), c.count) << c.damage;
        for (const WellDent& d : dents) {
            EXPECT_LE(std::abs(d.mDepth), c.amp + 1e-6f);
            EXPECT_GE(d.mCenter, 0.25f);
            EXPECT_LE(d.mCenter, 0.375f);
            EXPECT_GE(d.mHalfWidth, 0.05f * 0.125f);
        }
    }
}

TEST(WellDents, DrawsFourPerDentFromTheSeed) {
    Rectf band(100, 50, 150, 60);
    std::vector<WellDent> dents = wellDents(band, 400, 1, 69);
    std::mt19937 ref(69);
    float amp = std::pow(0.25f, 0.85f);
    for (const WellDent& d : dents) {
        float r1 = float(ref()) * 0x1p-32f;
        float r2 = float(ref()) * 0x1p-32f;
        float r3 = float(ref()) * 0x1p-32f;
        float r4 = float(ref()) * 0x1p-32f;
        // The centre lands in [0.25, 0.375). The half-width runs from 0.05 to under 0.5, times
        // 0.125. The depth is spread evenly over plus and minus amp.
        EXPECT_EQ(d.mCenter, r1 * 0.125f + 0.25f);
        EXPECT_EQ(d.mHalfWidth, (r3 * (0.45f * r2) + 0.05f) * 0.125f);
        EXPECT_EQ(d.mDepth, (2 * r4 - 1) * amp);
    }
}

TEST(WellDents, TriangularAndAdditive) {
    std::vector<WellDent> dents = {{0.5f, 0.1f, 0.4f}, {0.55f, 0.1f, -0.2f}};
    EXPECT_FLOAT_EQ(wellDentDisplacement(dents, 0.3f), 0);
    EXPECT_FLOAT_EQ(wellDentDisplacement({dents[0]}, 0.5f), 0.4f);
    // At 0.45 the point lies halfway between the dent's centre and its edge, so it gets half of
    // the depth 0.4. At 0.3 it lies outside both dents.
    EXPECT_FLOAT_EQ(wellDentDisplacement({dents[0]}, 0.45f), 0.2f);
    // At 0.5 the second dent, centred 0.05 away with half-width 0.1, adds half of its -0.2.
    EXPECT_FLOAT_EQ(wellDentDisplacement(dents, 0.5f), 0.4f + 0.5f * -0.2f);
}

TEST(Smile, ZeroInTheMiddleMinusOneAtTheEnds) {
    float a = 0.2f, b = 0.4f;
    EXPECT_NEAR(smileDisplacement(a, b, 4, {0.3f, 0}).y, 0, 1e-6f);
    EXPECT_FLOAT_EQ(smileDisplacement(a, b, 4, {a, 0}).y, -1);
    EXPECT_FLOAT_EQ(smileDisplacement(a, b, 4, {b, 0}).y, -1);
    // With ends at 0.2 and 0.4, 0.35 lies halfway from the middle to an end. 0.5 to the power 4 is
    // 0.0625.
    EXPECT_NEAR(smileDisplacement(a, b, 4, {0.35f, 0}).y, -0.0625f, 1e-6f);
    EXPECT_LT(smileDisplacement(a, b, 4, {0.6f, 0}).y, -1); // clipped later by the map
    EXPECT_EQ(smileDisplacement(a, b, 4, {0.25f, 0}).x, 0);
}

TEST(Overcook, KnownValuesAndBounds) {
    glm::vec2 d = overcookDisplacement({0, 0.25f});
    EXPECT_NEAR(d.x, 0.45f * std::sqrt(0.5f) + 0.35f, 1e-6f);
    EXPECT_NEAR(d.y, 0, 1e-6f);
    d = overcookDisplacement({0.25f, 0});
    EXPECT_NEAR(d.y, 0.35f * std::sqrt(0.5f) + 0.25f, 1e-6f);
    // Sampled along the diagonal in 201 steps, |x| stays within 1 and |y| within 0.8.
    for (int i = 0; i <= 200; ++i) {
        float f = float(i) / 200;
        glm::vec2 v = overcookDisplacement({f, f});
        EXPECT_LE(std::abs(v.x), 1.f);
        EXPECT_LE(std::abs(v.y), 0.8f);
    }
}
