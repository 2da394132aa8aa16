/*
 * Tests the locale-independent number text functions. formatReal and formatFloat write doubles and
 * floats, and parseNumber reads a whole string into a typed target, returning false on any
 * rejection. convertText wraps the same reading but throws ExcNonConvertible instead of returning
 * false. The cases cover exact digit counts, strict parsing, integer ranges, underflow to signed
 * zero versus overflow failure, and a global locale with a comma decimal point.
 */
#include "platform/core/NumberText.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

using namespace velmor;

// For these values the output matches %.17g: trailing zeros are dropped, and 1e21 and 1.5e-7
// switch to exponent form with at least two exponent digits.
TEST(NumberText, FormatsRealsWith17SignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {70.0, "70"},   {44.5, "44.5"},  {double(0.1f), "0.10000000149011612"}, {0.1, "0.10000000000000001"},
        {-0.5, "-0.5"}, {1e21, "1e+21"}, {1.5e-7, "1.4999999999999999e-07"},    {0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatReal(c.value), c.text) << c.value;
}

// The whole string must be a number: surrounding spaces, trailing text, nan, inf, hex and overflow
// ("1e999") fail. A leading '+' is allowed, and integers refuse a point or exponent.
TEST(NumberText, ParsesStrictly) {
    struct Case {
        const char* text;
        bool intOk;
        bool floatOk;
    };
    const Case cases[] = {
        {"12", true, true},     {"-3", true, true},      {"+4", true, true},     {"1.5", false, true},
        {"1e3", false, true},   {"", false, false},      {" 1", false, false},   {"1 ", false, false},
        {"abc", false, false},  {"12abc", false, false}, {"nan", false, false},  {"inf", false, false},
        {"-inf", false, false}, {"+-1", false, false},   {"0x10", false, false}, {"1e999", false, false},
    };
    for (const auto& c : cases) {
        int i = 77;
        float f = 77;
        EXPECT_EQ(parseNumber(c.text, i), c.intOk) << c.text;
        EXPECT_EQ(parseNumber(c.text, f), c.floatOk) << c.text;
        // Only the integer target is checked for staying at 77 after a failure.
        if (!c.intOk) {
            EXPECT_EQ(i, 77) << "left unchanged: " << c.text;
        }
    }
}

TEST(NumberText, IntegerRangesAndSigns) {
    int i = 0;
    // 2147483648 is one past int's maximum and fails, while the minimum itself is read.
    EXPECT_FALSE(parseNumber("2147483648", i));
    EXPECT_TRUE(parseNumber("-2147483648", i));
    EXPECT_EQ(i, std::numeric_limits<int>::min());
    unsigned u = 0;
    EXPECT_FALSE(parseNumber("-1", u));
    bool b = false;
    // A bool reads from "1", but not from "2" or "true".
    EXPECT_TRUE(parseNumber("1", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(parseNumber("true", b));
    EXPECT_FALSE(parseNumber("2", b));
}

TEST(NumberText, ConvertTextThrowsNonConvertible) {
    EXPECT_EQ(convertText<int>("14000"), 14000);
    // The 17-digit text of 0.1 rounds to the float 0.1f.
    EXPECT_FLOAT_EQ(convertText<float>("0.10000000000000001"), 0.1f);
    EXPECT_THROW(convertText<int>("1.5"), ExcNonConvertible);
    EXPECT_THROW(convertText<float>("word"), ExcNonConvertible);
    EXPECT_THROW(convertText<float>("nan"), Exception);
}

TEST(NumberText, RealsTooSmallForTheTypeReadAsZero) {
    struct Case {
        const char* text;
        bool negative;
    };
    // Too small for a float, or for a double: a zero of the text's sign, not a failure.
    for (const Case& c : {Case{"1e-50", false}, Case{"-1e-50", true}, Case{"+2.5e-46", false}}) {
        float f = 77;
        ASSERT_TRUE(parseNumber(c.text, f)) << c.text;
        EXPECT_EQ(f, 0.f) << c.text;
        EXPECT_EQ(std::signbit(f), c.negative) << c.text;
    }
    double d = 77;
    ASSERT_TRUE(parseNumber("-1e-400", d));
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(std::signbit(d));
    EXPECT_EQ(convertText<float>("1e-50"), 0.f);
    // The smallest subnormal float is still read as itself, and too large stays a failure.
    float sub = 0;
    // The 17-digit text of float's smallest subnormal reads back to exactly that value.
    ASSERT_TRUE(parseNumber("1.4012984643248171e-45", sub));
    EXPECT_EQ(sub, std::numeric_limits<float>::denorm_min());
    for (const char* big : {"1e39", "-1e39", "1e400"}) {
        float f = 77;
        // Overflow fails and leaves the target at 77, unlike underflow above.
        EXPECT_FALSE(parseNumber(big, f)) << big;
        EXPECT_EQ(f, 77.f) << big;
    }
    EXPECT_THROW(convertText<double>("1e400"), ExcNonConvertible);
}

namespace {
// Facet with ',' as decimal point and '.' grouping by threes. As the global locale it would make
// locale-aware formatting write 1234.5 as "1.234,5".
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(NumberText, IgnoresTheProcessLocale) {
    // locale::global returns the previous locale; it is restored at the end. EXPECT failures do
    // not leave the test early, so the restore still runs.
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(formatReal(1234.5), "1234.5");
    float f = 0;
    EXPECT_TRUE(parseNumber("1234.5", f));
    EXPECT_EQ(f, 1234.5f);
    std::locale::global(old);
}

// The outputs match %.9g: 174.6f shows its float error as 174.600006, 123456789.f is stored as
// 123456792, and ten digits force exponent form.
TEST(NumberText, FormatsFloatsLikePrintfNineDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1200.f, "1200"},
        {174.6f, "174.600006"},
        {0.1f, "0.100000001"},
        {14000.f, "14000"},
        {123456789.f, "123456792"},
        {1234567890.f, "1.23456794e+09"},
        {-3.5f, "-3.5"},
        {0.f, "0"},
        {1e-5f, "9.99999975e-06"},
        {NAN, "nan"},
        {-INFINITY, "-inf"},
        {INFINITY, "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.value), c.text) << c.value;
}

TEST(NumberText, FloatTextMatchesCLocalePrintfAcrossMagnitudes) {
    // The same value through the C library, which runs in the "C" locale in tests.
    for (float v = 1e-7f; v < 1e12f; v *= 1.37f) {
        for (float s : {v, -v}) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.9g", double(s));
            EXPECT_EQ(formatFloat(s), buf);
        }
    }
}

TEST(NumberText, RealPrecisionIsClampedToOneToSeventeenDigits) {
    // Precision 3 gives 1.23e+03. 0 is raised to 1, giving 1e+03, and 40 is lowered to 17, which
    // equals the default.
    EXPECT_EQ(formatReal(1234.5678, 3), "1.23e+03");
    EXPECT_EQ(formatReal(1234.5678, 0), "1e+03");
    EXPECT_EQ(formatReal(0.1, 40), formatReal(0.1));
}
