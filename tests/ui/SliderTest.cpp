/*
 * Exercises the slider's value logic without drawing. A normalized value in [0, 1] maps to the
 * range mValueMappedLo..Hi, is stepped by mValueQuantize and is then clamped. Setting a value can
 * snap to a notch within mNotchSnapToDist points along the bar before the mapped value is pushed
 * through mSetter. The graph style keeps one value per column, set by mouse presses and pushed
 * whole through mGraphSetter. pullValueFromGetter maps model values back without pushing. The
 * fault tests require that NaN, infinities and empty ranges neither reach the setters nor make the
 * stored value non-finite.
 */
#include "ui/Slider.h"

#include "platform/core/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmor {
namespace {

// Used below as inputs and model values that must never reach the setters.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A slider whose setters record what reaches the model.
struct Recorded {
    // Every value reaching the model is appended to pushed or graphPushed, so tests can count the
    // pushes and read their values.
    Slider s;
    std::vector<float> pushed;
    std::vector<std::vector<float>> graphPushed;

    explicit Recorded(Slider base) : s(std::move(base)) {
        // The setters capture this, which is why copying is deleted below: a copy would still fill
        // the original's vectors.
        s.mSetter = [this](float v) { pushed.push_back(v); };
        s.mGraphSetter = [this](std::vector<float> v) { graphPushed.push_back(v); };
    }
    Recorded(const Recorded&) = delete;
};

// The bar runs from x0 to x1 at y 10. With the defaults 0..135, one whole normalized unit spans
// 135 points.
Slider bar(float lo, float hi, float step, float x0 = 0, float x1 = 135) {
    Slider s;
    s.mValueMappedLo = lo;
    s.mValueMappedHi = hi;
    s.mValueQuantize = step;
    s.mEndpoint[0] = {x0, 10};
    s.mEndpoint[1] = {x1, 10};
    return s;
}

TEST(SliderMapping, MappedValueIsSteppedThenClamped) {
    struct Case {
        float lo, hi, step, value, mapped;
    };
    const Case cases[] = {
        {0, 200, 0.5f, 0.2231f, 44.5f}, {0, 200, 0.5f, 1.3f, 200}, {0, 200, 0.5f, -0.2f, 0},
        {0, 200, 0, 0.25f, 50},         {-300, 300, 1, 0.5f, 0},   {-300, 300, 1, 0.50099f, 1},
        {10, 10, 1, 0.7f, 10},          {2, 6, 0, 0.75f, 5},
    };
    for (const Case& c : cases) {
        Slider s = bar(c.lo, c.hi, c.step);
        s.mValue = c.value;
        EXPECT_FLOAT_EQ(s.getMappedValue(), c.mapped) << c.lo << ".." << c.hi << " at " << c.value;
    }
}

TEST(SliderMapping, NormalizedValueIsClampedStoredAndPushed) {
    struct Case {
        float in, stored;
    };
    // Infinities clamp like any other out-of-range input.
    for (Case c : {Case{1.7f, 1}, Case{-3, 0}, Case{0.25f, 0.25f}, Case{kInf, 1}, Case{-kInf, 0}}) {
        Recorded r(bar(0, 200, 0));
        r.s.setNormalizedValue(c.in);
        EXPECT_EQ(r.s.mValue, c.stored) << c.in;
        ASSERT_EQ(r.pushed.size(), 1u);
        // Exactly one push, of the mapped value of the stored input: 200 times it.
        EXPECT_FLOAT_EQ(r.pushed[0], 200 * c.stored);
    }
}

TEST(SliderMapping, SnapsToANotchWithinItsDistanceThenSteps) {
    struct Case {
        float in, stored, pushed;
    };
    // 0.24 lies 0.0175 * 135 = 2.36 points from the notch; 0.27 lies 6.4 points away.
    for (Case c : {Case{0.24f, 0.2225f, 44.5f}, Case{0.27f, 0.27f, 54}}) {
        Recorded r(bar(0, 200, 0.5f));
        // The notch 0.2225 maps to 44.5, a whole half-step.
        r.s.mNotches = {0.2225f};
        r.s.mNotchAction = Slider::SnapToNearestWithinDist;
        r.s.setNormalizedValue(c.in);
        // When a snap happens, the stored value becomes the notch itself.
        EXPECT_NEAR(r.s.mValue, c.stored, 1e-6f) << c.in;
        ASSERT_EQ(r.pushed.size(), 1u);
        EXPECT_FLOAT_EQ(r.pushed[0], c.pushed);
    }
}

// Notches alone do nothing to the value without the snap action.
TEST(SliderMapping, NotchesAreIgnoredWithoutTheSnapAction) {
    Slider s = bar(0, 1, 0);
    s.mNotches = {0.5f};
    s.setNormalizedValue(0.51f);
    EXPECT_FLOAT_EQ(s.mValue, 0.51f);
}

TEST(SliderMapping, EquallyNearNotchesTheEarlierWins) {
    Slider s = bar(0, 1, 0, 0, 100);
    s.mNotchAction = Slider::SnapToNearestWithinDist;
    s.mNotches = {0.75f, 0.25f};
    s.setNormalizedValue(0.5f); // 25 points from both: too far
    EXPECT_FLOAT_EQ(s.mValue, 0.5f);
    // Widening the snap distance to 30 points brings both notches, 25 points away, into reach.
    s.mNotchSnapToDist = 30;
    s.setNormalizedValue(0.5f);
    // On a tie the notch listed first wins.
    EXPECT_FLOAT_EQ(s.mValue, 0.75f);
    s.mNotches = {0.25f, 0.75f};
    s.setNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(s.mValue, 0.25f);
}

// Sweeps just past both ends by slider value and by mouse: every pushed value must be whole and
// within -300..300, because stepping happens before the clamp.
TEST(SliderMapping, EveryValuePushedByAWholeStepSliderIsWhole) {
    Recorded r(bar(-300, 300, 1, 0, 133));
    for (int i = -10; i <= 6010; ++i)
        r.s.setNormalizedValue(float(i) / 6000.f);
    for (float x = -5; x <= 140; x += 0.37f)
        r.s.setValueWithMouse({x, 10});
    ASSERT_FALSE(r.pushed.empty());
    for (float v : r.pushed) {
        ASSERT_EQ(v, std::round(v));
        ASSERT_GE(v, -300.f);
        ASSERT_LE(v, 300.f);
    }
}

TEST(SliderMapping, MouseOnABarUsesOnlyXAndClampsOutside) {
    struct Case {
        float x, value;
    };
    // The value is (x - x0) / (x1 - x0) clamped to [0, 1], so 67.5 / 135 = 0.5. The y of 999 is
    // ignored.
    for (Case c : {Case{67.5f, 0.5f}, Case{-40, 0}, Case{500, 1}, Case{0, 0}, Case{135, 1}}) {
        Slider s = bar(0, 1, 0);
        s.setValueWithMouse({c.x, 999});
        EXPECT_FLOAT_EQ(s.mValue, c.value) << c.x;
    }
}

// n notches are placed at i / (n - 1). Each call replaces the earlier list.
TEST(SliderNotches, FixedNotchesSpanBothEnds) {
    Slider s;
    s.addFixedNotches(3);
    EXPECT_EQ(s.mNotches, (std::vector<float>{0, 0.5f, 1}));
    s.addFixedNotches(5);
    EXPECT_EQ(s.mNotches, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    // Fewer than two notches leaves the list empty.
    for (int n : {1, 0, -4}) {
        s.addFixedNotches(n);
        EXPECT_TRUE(s.mNotches.empty()) << n;
    }
}

TEST(SliderNotches, NotchAtMappedValueIsNormalisedAndAppended) {
    Slider s = bar(100, 300, 0);
    // (150 - 100) / (300 - 100) = 0.25. Each notch is appended after the ones before it.
    s.addNotchAtMappedValue(150);
    s.addNotchAtMappedValue(300);
    EXPECT_EQ(s.mNotches, (std::vector<float>{0.25f, 1}));
    // An empty range or a NaN value adds no notch.
    Slider flat = bar(5, 5, 0);
    flat.addNotchAtMappedValue(5);
    flat.addNotchAtMappedValue(kNaN);
    EXPECT_TRUE(flat.mNotches.empty());
}

// Seven columns 20 points wide on a bar from x 0 to 140 at y 40, 32 points high.
Slider graph() {
    // A column's value is (40 - y) / 32, stepped to multiples of 0.05 and snapped to 0 or 1 within
    // 8 points.
    Slider s;
    s.mStyle = Slider::Graph;
    s.mEndpoint[0] = {0, 40};
    s.mEndpoint[1] = {140, 40};
    s.mGraphHeight = 32;
    s.mValueQuantize = 0.05f;
    s.mNotches = {0, 1};
    s.mNotchAction = Slider::SnapToNearestWithinDist;
    s.mNotchSnapToDist = 8;
    s.mGraphValues.assign(7, 0.3f);
    return s;
}

TEST(SliderGraph, PressSetsOneColumnSteppedThenSnapped) {
    struct Case {
        glm::vec2 p;
        int column;
        float value;
    };
    // (139, 38): 0.0625 steps to 0.05, 1.6 points from notch 0, so it snaps to 0.
    for (Case c : {Case{{25, 24}, 1, 0.5f}, Case{{139, 38}, 6, 0}, Case{{-10, 24}, 0, 0.5f},
                   Case{{70, 0}, 3, 1}, Case{{70, 100}, 3, 0}}) {
        Recorded r(graph());
        // Only the pressed column changes. Examples: (25, 24) gives column 1 and (40 - 24) / 32 =
        // 0.5; y 0 gives 1.25, clamped to 1; y 100 clamps to 0; x -10 falls into column 0.
        r.s.setValueWithMouse(c.p);
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(r.s.mGraphValues[i], i == c.column ? c.value : 0.3f, 1e-6f)
                << c.p.x << " column " << i;
        ASSERT_EQ(r.graphPushed.size(), 1u);
        // One press pushes the whole vector once.
        EXPECT_NEAR(r.graphPushed[0][c.column], c.value, 1e-6f);
    }
}

TEST(SliderGraph, ColumnRoundingAtBoundaries) {
    // Four columns of 25 points: column i spans [25 i, 25 (i + 1)).
    struct Case {
        float x;
        int column;
    };
    const Case cases[] = {{-50, 0},   {0, 0},  {12.5f, 0}, {24.99f, 0}, {25, 1},  {37.5f, 1},
                          {49.9f, 1}, {50, 2}, {74.9f, 2}, {75, 3},     {100, 3}, {400, 3}};
    // The column is x / 25 rounded down and clamped to 0..3. A press at y 8 gives (40 - 8) / 32 =
    // 1.
    for (const Case& c : cases) {
        Slider s;
        s.mStyle = Slider::Graph;
        s.mEndpoint[0] = {0, 40};
        s.mEndpoint[1] = {100, 40};
        s.mGraphValues.assign(4, 0);
        s.setValueWithMouse({c.x, 8}); // height 1
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.mGraphValues[i], i == c.column ? 1.f : 0.f) << "x " << c.x << " column " << i;
    }
}

TEST(SliderGraph, MappedColumnsAreNeitherSteppedNorClamped) {
    Recorded r(graph());
    r.s.mGraphValueMappedLo = 10;
    r.s.mGraphValueMappedHi = 20;
    r.s.mGraphValues = {0, 0.5f, 1.25f};
    r.s.pushValueToSetter();
    ASSERT_EQ(r.graphPushed.size(), 1u);
    // Each column maps to lo + v * (hi - lo) without stepping or clamping, so 1.25 gives 10 + 12.5
    // = 22.5.
    EXPECT_EQ(r.graphPushed[0], (std::vector<float>{10, 15, 22.5f}));
}

TEST(SliderLimits, BarEndsGoThroughSnappingAndStepping) {
    struct Case {
        int end;
        float pushed;
    };
    for (Case c : {Case{0, -3}, Case{1, 7}}) {
        Recorded r(bar(-3, 7, 2)); // mapped 7 steps to 8, which the clamp brings back
        r.s.mValue = 0.5f;
        // The value becomes exactly 0 or 1, and the pushed value is its mapped end after stepping
        // and clamping.
        r.s.setLimitValue(c.end);
        EXPECT_FLOAT_EQ(r.s.mValue, float(c.end));
        ASSERT_EQ(r.pushed.size(), 1u);
        EXPECT_FLOAT_EQ(r.pushed[0], c.pushed);
    }
}

TEST(SliderLimits, GraphEndsSelectTheFirstOrLastColumnOnly) {
    for (int end : {0, 1}) {
        Recorded r(graph());
        r.s.setLimitValue(end);
        std::vector<float> expected(7, 0.f);
        // The chosen end column becomes 1 and every other column becomes 0.
        expected[end == 0 ? 0 : 6] = 1.f;
        EXPECT_EQ(r.s.mGraphValues, expected);
        ASSERT_EQ(r.graphPushed.size(), 1u);
        EXPECT_EQ(r.graphPushed[0], expected);
    }
}

TEST(SliderLimits, EmptyGraphIgnoresPressesAndIconClicks) {
    Recorded r(graph());
    r.s.mGraphValues.clear();
    // With no columns, an end click and a press change nothing and push nothing.
    r.s.setLimitValue(1);
    r.s.setValueWithMouse({25, 24});
    EXPECT_TRUE(r.s.mGraphValues.empty());
    EXPECT_TRUE(r.graphPushed.empty());
    EXPECT_TRUE(r.pushed.empty());
}

TEST(SliderPull, ModelValuesAreReadWithoutClampingOrPushing) {
    Recorded r(bar(0, 200, 0.5f));
    r.s.mGetter = [] { return 250.f; };
    r.s.mGraphGetter = [] { return std::vector<float>{-1, 2, 3}; };
    r.s.mGraphValueMappedLo = 1;
    r.s.mGraphValueMappedHi = 3;
    r.s.pullValueFromGetter();
    // A model value of 250 on 0..200 is stored as 1.25, unclamped.
    EXPECT_FLOAT_EQ(r.s.mValue, 1.25f);
    // Each column is stored as (v - 1) / (3 - 1): -1 becomes -1, 2 becomes 0.5 and 3 becomes 1.
    EXPECT_EQ(r.s.mGraphValues, (std::vector<float>{-1, 0.5f, 1}));
    EXPECT_TRUE(r.pushed.empty());
    EXPECT_TRUE(r.graphPushed.empty());
}

TEST(SliderPull, WithoutFunctionsTheSliderKeepsItsOwnValue) {
    Slider s = bar(0, 1, 0);
    s.mValue = 0.3f;
    s.pullValueFromGetter();
    s.setValueWithMouse({135, 0}); // no setter: nothing to call
    // Without getter or setter the slider keeps its own value, and a mouse press still moves it.
    EXPECT_FLOAT_EQ(s.mValue, 1);
}

TEST(SliderFaults, NonFiniteModelValuesOrEmptyRangesKeepTheValueFinite) {
    struct Case {
        float lo, hi, model, expected;
    };
    const Case cases[] = {
        {5, 5, 5, 0.4f}, {5, 5, 7, 0.4f}, {0, 1, kNaN, 0.4f}, {0, 1, kInf, 0.4f}, {0, 1, 0.75f, 0.75f}};
    for (const Case& c : cases) {
        Slider s = bar(c.lo, c.hi, 0);
        s.mValue = 0.4f;
        // The getters capture the case by reference; each slider is used only within this
        // iteration.
        s.mGetter = [&] { return c.model; };
        s.mGraphGetter = [&] { return std::vector<float>{c.model}; };
        s.mGraphValueMappedLo = c.lo;
        s.mGraphValueMappedHi = c.hi;
        // An empty range or a non-finite model value leaves mValue as it was, 0.4.
        s.pullValueFromGetter();
        EXPECT_FLOAT_EQ(s.mValue, c.expected) << c.lo << ".." << c.hi << " model " << c.model;
        ASSERT_EQ(s.mGraphValues.size(), 1u);
        EXPECT_TRUE(std::isfinite(s.mGraphValues[0]));
    }
}

// A bar whose ends are both at x 50 has zero length.
TEST(SliderFaults, NaNInputOrACollapsedBarPushesNothing) {
    Recorded r(bar(0, 10, 1, 50, 50));
    r.s.mValue = 0.2f;
    r.s.setNormalizedValue(kNaN);
    r.s.setValueWithMouse({50, 10}); // 0 / 0
    r.s.setValueWithMouse({kNaN, 10});
    // NaN input and the 0 / 0 of a zero-length bar leave the value unchanged and push nothing.
    EXPECT_FLOAT_EQ(r.s.mValue, 0.2f);
    EXPECT_TRUE(r.pushed.empty());
}

TEST(SliderFaults, FlatGraphOrCollapsedColumnsStayFinite) {
    Recorded r(graph());
    r.s.mGraphHeight = 0;
    r.s.setValueWithMouse({25, 40}); // 0 / 0 height
    EXPECT_TRUE(r.graphPushed.empty());
    Recorded c(graph());
    // With zero total width every column lies at x 0.
    c.s.mEndpoint[1].x = 0; // all columns collapsed onto one x
    c.s.setValueWithMouse({0, 24});
    c.s.setValueWithMouse({kNaN, kNaN});
    ASSERT_EQ(c.graphPushed.size(), 1u);
    // The NaN press is ignored, and the first press sets column 0 to (40 - 24) / 32 = 0.5.
    EXPECT_FLOAT_EQ(c.s.mGraphValues[0], 0.5f);
}

// Whatever the tuning file put into the range and step, nothing non-finite reaches the model.
TEST(SliderFaults, NoNonFiniteValueIsEverPushed) {
    // Every pairing of these values as lo, hi and step is tried. They include the extremes near
    // zero and near the float limit, the infinities and NaN.
    const float specials[] = {0, 1, -1, 200, 1e-45f, 3e38f, -3e38f, kInf, -kInf, kNaN};
    const float inputs[] = {0, 0.5f, 1, -2, 7, kInf, -kInf, kNaN, 1e-30f};
    Rand rand;
    for (float lo : specials)
        for (float hi : specials)
            for (float step : specials) {
                Recorded r(bar(lo, hi, step));
                r.s.mGraphValueMappedLo = lo;
                r.s.mGraphValueMappedHi = hi;
                r.s.mGraphValues = {0.5f};
                r.s.mNotchAction = Slider::SnapToNearestWithinDist;
                // A NaN notch sits beside an ordinary one, so snapping must cope with both.
                r.s.mNotches = {kNaN, 0.5f};
                for (float in : inputs) {
                    // The same slider switches between bar and graph style for each input, so both
                    // paths see the same bad range.
                    r.s.mStyle = Slider::Bar;
                    r.s.setNormalizedValue(in);
                    r.s.setValueWithMouse({in * 135.f, 10});
                    r.s.mGetter = [in] { return in; };
                    r.s.pullValueFromGetter();
                    r.s.pushValueToSetter();
                    r.s.mStyle = Slider::Graph;
                    // Random x positions reach past both ends of the 0..140 graph.
                    float x = rand.nextFloat(-20, 160);
                    r.s.setValueWithMouse({x, in * 40.f});
                }
                for (float v : r.pushed)
                    ASSERT_TRUE(std::isfinite(v)) << lo << ".." << hi << " step " << step;
                for (const auto& g : r.graphPushed)
                    for (float v : g)
                        ASSERT_TRUE(std::isfinite(v)) << lo << ".." << hi << " step " << step;
            }
}

TEST(SliderGeometry, PickRectAndIcons) {
    Slider s;
    s.mEndpoint[0] = {42, 13};
    s.mEndpoint[1] = {175, 13};
    // The bar's pick rectangle reaches 10 points above and below the endpoints.
    EXPECT_EQ(s.calcPickRect(), Rectf(42, 3, 175, 23));
    s.mStyle = Slider::Graph;
    // A graph's pick rectangle spans from 32 points above the bar down to it.
    EXPECT_EQ(s.calcPickRect(), Rectf(42, 13 - 32, 175, 13));
    s.mIconPickRect[0] = Rectf(0, 0, 26, 26);
    s.mIconPickRect[1] = Rectf(191, 0, 217, 26);
    struct Case {
        glm::vec2 p;
        int icon;
    };
    // Icon boxes include their edges: (26, 26) and (217, 26) hit, while (27, 5) and (217, 27)
    // miss, giving -1.
    for (Case c : {Case{{0, 0}, 0}, Case{{26, 26}, 0}, Case{{27, 5}, -1}, Case{{191, 13}, 1},
                   Case{{217, 26}, 1}, Case{{217, 27}, -1}}) {
        EXPECT_EQ(s.pickIcon(c.p), c.icon) << c.p.x << "," << c.p.y;
    }
}

TEST(SliderCopy, CopiesCallTheSameModel) {
    float model = 0;
    Slider a = bar(0, 10, 0);
    a.mSetter = [&](float v) { model = v; };
    // The copy keeps the same setter, and through it the same captured model.
    Slider b = a;
    b.setNormalizedValue(0.3f);
    // 0.3 on 0..10 pushes 3 to the shared model.
    EXPECT_FLOAT_EQ(model, 3);
    // The original's stored value stays 0.5, so the value itself is not shared between copies.
    EXPECT_FLOAT_EQ(a.mValue, 0.5f);
}

} // namespace
} // namespace velmor
