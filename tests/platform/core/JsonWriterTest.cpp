/*
 * Checks the exact text that JsonTree::serialize writes. Object keys are sorted by byte, nesting
 * indents by three spaces and lines end in CRLF, so every expected string goes through crlf(). The
 * tests also cover escapes, number forms, and when an array stays on one line or spreads one
 * element per line. Trees are built with makeObject and makeArray plus chained addChild calls
 * before serializing; the last test also parses the output back.
 */
#include "platform/core/JsonTree.h"

#include "tests/support/Crlf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmor;
using velmor::test::crlf;

namespace {

// Builds an array named key whose elements are unnamed integer leaves, in the order given.
JsonTree intArray(const std::string& key, std::vector<std::int64_t> values) {
    JsonTree a = JsonTree::makeArray(key);
    for (auto v : values)
        a.addChild(JsonTree("", v));
    return a;
}

} // namespace

TEST(JsonWriter, GoldenLayout) {
    JsonTree inner = JsonTree::makeObject("A");
    inner.addChild(JsonTree("z", true)).addChild(JsonTree("y", "t\"x\n\\\t\x01"));
    JsonTree nulls = JsonTree::makeArray("n");
    JsonTree k = JsonTree::makeObject();
    k.addChild(JsonTree("k", 1));
    nulls.addChild(JsonTree::makeNull()).addChild(k).addChild(JsonTree::makeNull());
    JsonTree a = JsonTree::makeArray("a");
    // 0.1f is written as its exact single-precision value to 17 significant digits,
    // 0.10000000149011612, not as 0.1.
    a.addChild(JsonTree("", 1)).addChild(JsonTree("", 2.5)).addChild(JsonTree("", 0.1f));

    JsonTree root = JsonTree::makeObject();
    // "b" is added first but written third: keys come out sorted ("A" < "a" < "b"), not in
    // insertion order. NaN is written as null and the infinities as 1e+9999 and -1e+9999.
    root.addChild(JsonTree("b", 5))
        .addChild(inner)
        .addChild(a)
        .addChild(JsonTree::makeObject("e"))
        .addChild(JsonTree::makeArray("f"))
        .addChild(nulls)
        .addChild(JsonTree("r", std::numeric_limits<double>::quiet_NaN()))
        .addChild(JsonTree("s", HUGE_VAL))
        .addChild(JsonTree("t", -HUGE_VAL))
        .addChild(JsonTree("w", 70.f));

    // "a" holds only scalars and stays on one line; "n" holds an object and is spread over lines,
    // with the object's members indented a further three spaces.
    const std::string expected = "{\n"
                                 "   \"A\" : {\n"
                                 "      \"y\" : \"t\\\"x\\n\\\\\\t\\u0001\",\n"
                                 "      \"z\" : true\n"
                                 "   },\n"
                                 "   \"a\" : [ 1, 2.5, 0.10000000149011612 ],\n"
                                 "   \"b\" : 5,\n"
                                 "   \"e\" : {},\n"
                                 "   \"f\" : [],\n"
                                 "   \"n\" : [\n"
                                 "      null,\n"
                                 "      {\n"
                                 "         \"k\" : 1\n"
                                 "      },\n"
                                 "      null\n"
                                 "   ],\n"
                                 "   \"r\" : null,\n"
                                 "   \"s\" : 1e+9999,\n"
                                 "   \"t\" : -1e+9999,\n"
                                 "   \"w\" : 70\n"
                                 "}\n";
    EXPECT_EQ(root.serialize(), crlf(expected));
}

TEST(JsonWriter, ShortArraysStayOnOneLineUnderTheMargin) {
    // "[ " + 4 x 12 digits + 13 digits + 4 x ", " + " ]" is 73 columns: one line.
    JsonTree fits = JsonTree::makeObject();
    // The array text here is exactly 73 columns, not counting the key and indent in front of it.
    fits.addChild(intArray("x", {123456789012, 123456789012, 123456789012, 123456789012, 1234567890123}));
    EXPECT_EQ(fits.serialize(),
              crlf("{\n   \"x\" : [ 123456789012, 123456789012, 123456789012, 123456789012, "
                   "1234567890123 ]\n}\n"));
    // One digit more reaches 74: one element per line.
    JsonTree wide = JsonTree::makeObject();
    wide.addChild(intArray("x", {123456789012, 123456789012, 123456789012, 123456789012, 12345678901234}));
    EXPECT_EQ(wide.serialize(), crlf("{\n   \"x\" : [\n      123456789012,\n      123456789012,\n"
                                     "      123456789012,\n      123456789012,\n      12345678901234\n"
                                     "   ]\n}\n"));
}

// With 23 zeros the array text is 2 + 23 + 22 × 2 + 2 = 71 columns and stays on one line; with 25
// zeros it is 77 and is split.
TEST(JsonWriter, ElementCountLimit) {
    JsonTree root = JsonTree::makeObject();
    root.addChild(intArray("a", std::vector<std::int64_t>(23, 0)));
    root.addChild(intArray("b", std::vector<std::int64_t>(25, 0)));
    std::string out = root.serialize();
    EXPECT_NE(out.find("\"a\" : [ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 ],"),
              std::string::npos);
    // The output is searched raw, so the line ends are written here as \r\n.
    EXPECT_NE(out.find("\"b\" : [\r\n      0,\r\n      0,"), std::string::npos);
}

TEST(JsonWriter, ArrayOfEmptyContainersStaysOnOneLine) {
    JsonTree root = JsonTree::makeObject();
    JsonTree a = JsonTree::makeArray("a");
    // Empty objects and arrays are written as {} and [] and leave the array on one line, like
    // scalars do.
    a.addChild(JsonTree::makeObject()).addChild(JsonTree::makeArray()).addChild(JsonTree("", "s"));
    root.addChild(a);
    EXPECT_EQ(root.serialize(), crlf("{\n   \"a\" : [ {}, [], \"s\" ]\n}\n"));
}

TEST(JsonWriter, KeysInByteOrderWhateverTheInsertionOrder) {
    JsonTree root = JsonTree::makeObject();
    // The byte order puts "Z" (0x5A) before every lowercase key, even though it was inserted last.
    root.addChild(JsonTree("version", "1.0")).addChild(JsonTree("type", "gel")).addChild(JsonTree("Z", 1));
    EXPECT_EQ(root.serialize(),
              crlf("{\n   \"Z\" : 1,\n   \"type\" : \"gel\",\n   \"version\" : \"1.0\"\n}\n"));
}

TEST(JsonWriter, NonAsciiTextIsWrittenAsIs) {
    JsonTree root = JsonTree::makeObject();
    root.addChild(JsonTree("name", "\xc2\xb5g ladder"));
    EXPECT_EQ(root.serialize(), crlf("{\n   \"name\" : \"\xc2\xb5g ladder\"\n}\n"));
    // Parsing the written text gives back the same bytes.
    EXPECT_EQ(JsonTree::parse(root.serialize()).getChild("name").getValue(), "\xc2\xb5g ladder");
}
