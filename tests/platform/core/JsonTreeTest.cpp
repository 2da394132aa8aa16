/*
 * Tests JsonTree, a tree of keyed nodes built by parsing JSON text or by hand. It covers
 * case-insensitive dotted path lookup, the text form of values, strict typed conversion, lenient
 * parsing with comments, a cap on the number of values, bit-exact float round trips through
 * serialize, independence from the process locale, and the node builders.
 */
#include "platform/core/JsonTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <locale>

using namespace velmor;

TEST(JsonTree, PathLookupIsCaseInsensitiveWithDots) {
    JsonTree t = JsonTree::parse(R"({"DeltaY": {"CurveExp": 3}, "Slider": {"MassMin": 2.5}})");
    EXPECT_TRUE(t.hasChild("deltay.curveexp"));
    EXPECT_EQ(t.getChild("DELTAY.CURVEEXP").getValue<int>(), 3);
    EXPECT_EQ(t.getChild("Slider.MassMin").getValue<float>(), 2.5f);
    EXPECT_FALSE(t.hasChild("Slider.MassMax"));
    EXPECT_FALSE(t.hasChild("DeltaY.CurveExp.More"));
    // The second argument asks for a case-sensitive match, so the lower-case path is not found.
    EXPECT_FALSE(t.hasChild("deltay.curveexp", true));
    EXPECT_THROW(t.getChild("Nope"), JsonTree::ExcChildNotFound);
    // The default separator is '.', so "a/b" is looked up as a single key.
    EXPECT_TRUE(t.hasChild("a/b") == false);
    // With '/' as the separator, the path finds the child, which keeps its stored spelling.
    EXPECT_EQ(t.getChild("slider/massmin", false, '/').getKey(), "MassMin");
}

TEST(JsonTree, FirstMatchInStoredOrder) {
    JsonTree built = JsonTree::makeObject();
    built.addChild(JsonTree("mass", 2)).addChild(JsonTree("Mass", 1));
    // Hand-built children stay in insertion order, so "mass" is found before "Mass".
    EXPECT_EQ(built.getChild("MASS").getValue(), "2");
    // A parsed object keeps jsoncpp's member order, which is by key bytes.
    JsonTree parsed = JsonTree::parse(R"({"mass": 2, "Mass": 1})");
    // By byte value 'M' sorts before 'm', so "Mass" (1) comes first.
    EXPECT_EQ(parsed.getChild("MASS").getValue(), "1");
    EXPECT_EQ(parsed.getChild("mass", true).getValue(), "2");
}

TEST(JsonTree, ValueTexts) {
    JsonTree t = JsonTree::parse(
        R"({"i": 70, "r": 70.0, "d": 0.1, "b": true, "f": false, "n": null, "s": "x y", "neg": -3,
            "big": 18446744073709551615, "e": 1e2})");
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"i", "70"},  {"r", "70"},   {"d", "0.10000000000000001"},    {"b", "1"},  {"f", "0"}, {"n", ""},
        {"s", "x y"}, {"neg", "-3"}, {"big", "18446744073709551615"}, {"e", "100"}};
    for (const auto& c : cases)
        EXPECT_EQ(t.getChild(c.key).getValue(), c.text) << c.key;
    // The float 0.1f, widened to double, shows its own rounding error.
    EXPECT_EQ(JsonTree("k", 0.1f).getValue(), "0.10000000149011612");
    EXPECT_EQ(JsonTree::makeObject().getValue(), "");
}

TEST(JsonTree, TypedReadsAreStrict) {
    JsonTree t = JsonTree::parse(
        R"({"whole": 14000.0, "frac": 1.5, "word": "abc", "empty": "", "num": "12", "nan": "nan",
            "inf": "-Infinity", "huge": 1e300, "flag": true})");
    // 14000.0 converts to int because it is whole; a fraction, a word, an empty string or 1e300 is
    // refused.
    EXPECT_EQ(t.getChild("whole").getValue<int>(), 14000);
    EXPECT_EQ(t.getChild("num").getValue<int>(), 12);
    EXPECT_EQ(t.getChild("frac").getValue<float>(), 1.5f);
    EXPECT_EQ(t.getChild("flag").getValue<int>(), 1);
    EXPECT_TRUE(t.getChild("flag").getValue<bool>());
    for (const char* key : {"frac", "word", "empty", "huge"})
        EXPECT_THROW(t.getChild(key).getValue<int>(), JsonTree::ExcNonConvertible) << key;
    // Non-finite strings and values outside float's range are refused, while double takes 1e300.
    for (const char* key : {"word", "empty", "nan", "inf", "huge"})
        EXPECT_THROW(t.getChild(key).getValue<float>(), ExcNonConvertible) << key;
    EXPECT_EQ(t.getChild("huge").getValue<double>(), 1e300);
    EXPECT_EQ(t.getChild("word").getValue<std::string>(), "abc");
}

TEST(JsonTree, ParsesLenientlyAndReportsSyntaxErrors) {
    // Line and block comments are accepted.
    JsonTree t = JsonTree::parse("// comment\n{ \"a\" : [1, 2, 3] /* more */ }");
    ASSERT_EQ(t.getChild("a").getNumChildren(), 3u);
    EXPECT_EQ(t.getChild("a").getChild(size_t(2)).getValue<int>(), 3);
    EXPECT_EQ(t.getChild("a").getNodeType(), JsonTree::NODE_ARRAY);
    EXPECT_THROW(JsonTree::parse("{\"a\": }"), JsonTree::ExcJsonParserError);
    EXPECT_THROW(JsonTree::parse(""), JsonTree::ExcJsonParserError);
    // A run of 5000 opening brackets is reported as a parser error.
    EXPECT_THROW(JsonTree::parse(std::string(5000, '[')), JsonTree::ExcJsonParserError);
}

// Each value becomes a node, so a document of more values than the cap is refused before
// anything is built; commas and brackets inside strings are not values.
TEST(JsonTree, DocumentsOfTooManyValuesAreRefused) {
    // Makes an array of n zeros: n values plus the array itself.
    auto array = [](size_t n) {
        std::string text = "[0";
        for (size_t i = 1; i < n; ++i)
            text += ",0";
        return text + "]";
    };
    // The array and its elements: one value more than the cap.
    try {
        // kMaxValues elements plus the array make one value over the cap.
        JsonTree::parse(array(JsonTree::kMaxValues));
        ADD_FAILURE() << "parsed";
    } catch (const JsonTree::ExcJsonParserError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 400000 values"), std::string::npos) << e.what();
    }
    JsonTree small = JsonTree::parse(array(1000));
    EXPECT_EQ(small.getNumChildren(), 1000u);
    // The C++ text \\\" becomes \" in the JSON, an escaped quote, so the string a holds kMaxValues
    // + 1 commas followed by [{" — kMaxValues + 4 characters, none of them values.
    std::string text = "{\"a\": \"" + std::string(JsonTree::kMaxValues + 1, ',') + "[{\\\"\", \"b\": [1, 2]}";
    JsonTree strings = JsonTree::parse(text);
    EXPECT_EQ(strings.getChild("a").getValue().size(), JsonTree::kMaxValues + 4);
    EXPECT_EQ(strings.getChild("b").getNumChildren(), 2u);
}

TEST(JsonTree, FloatsRoundTripBitExact) {
    const float values[] = {
        0.1f, 1.f / 3.f, -2.5e-7f, 44.5f, 55.7142868f, std::numeric_limits<float>::min(), 3.4e38f, 0.f, -0.f};
    JsonTree arr = JsonTree::makeArray("v");
    for (float f : values)
        arr.addChild(JsonTree("", f));
    JsonTree root = JsonTree::makeObject();
    root.addChild(arr);
    JsonTree back = JsonTree::parse(root.serialize());
    ASSERT_EQ(back.getChild("v").getNumChildren(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) {
        float got = back.getChild("v").getChild(i).getValue<float>();
        // memcmp compares bits, so -0.f and 0.f count as different, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&got, &values[i], sizeof got), 0) << values[i];
    }
}

namespace {
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
} // namespace

TEST(JsonTree, NumbersIgnoreTheProcessLocale) {
    // Installs a global locale whose decimal point is a comma; the old locale is restored at the
    // end, since only non-fatal EXPECTs come between.
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    JsonTree t = JsonTree::parse(R"({"a": 0.5, "b": [1.25, -2e-3]})");
    EXPECT_EQ(t.getChild("a").getValue<float>(), 0.5f);
    EXPECT_EQ(t.getChild("b").getChild(size_t(0)).getValue(), "1.25");
    EXPECT_EQ(t.getChild("b").getChild(size_t(1)).getValue<double>(), -2e-3);
    // Serialising still writes '.' as the decimal point.
    EXPECT_NE(t.serialize().find("\"a\" : 0.5,"), std::string::npos);
    std::locale::global(old);
}

TEST(JsonTree, BuildersMakeNodes) {
    JsonTree o = JsonTree::makeObject("Gel");
    // addChild returns the tree it was called on, so calls chain.
    o.addChild(JsonTree::makeNull()).addChild(JsonTree("name", "ladder"));
    EXPECT_EQ(o.getKey(), "Gel");
    EXPECT_EQ(o.getNodeType(), JsonTree::NODE_OBJECT);
    EXPECT_EQ(o.getChild(size_t(0)).getNodeType(), JsonTree::NODE_NULL);
    EXPECT_EQ(o.getChild("NAME").getValueType(), JsonTree::VALUE_STRING);
    JsonTree n;
    // A default tree turns into an object when a keyed child is added.
    n.addChild(JsonTree("x", 1));
    EXPECT_EQ(n.getNodeType(), JsonTree::NODE_OBJECT);
}
