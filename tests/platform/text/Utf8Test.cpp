/*
 * Parameterised tests for UTF-8 decoding into UTF-32: each case pairs a raw byte string with the
 * exact code points expected. Malformed input must yield U+FFFD replacements rather than fail. In
 * some cases one replacement stands for a whole bad sequence and in others one per byte, so the
 * expected counts fix how the decoder groups bytes.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

using velmor::decodeUtf8;

// One decoding case; name labels the generated test and the output of PrintTo.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// Keeps test names readable instead of dumping the struct's bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

// Empty fixture that binds the test to the Utf8Case parameter type.
class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, DecodesOrReplaces) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

// The final lambda names each generated test after its case, so a failure reads as, for example,
// Cases/Utf8Decode.surrogate; names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    testing::Values(Utf8Case{"ascii", "Gel", U"Gel"}, Utf8Case{"ellipsis", "a\xE2\x80\xA6", U"a\u2026"},
                    Utf8Case{"twoByte", "\xC2\xB5m", U"\u00B5m"},
                    Utf8Case{"fourByte", "\xF0\x9F\x98\x80", U"\U0001F600"},
                    Utf8Case{"strayContinuation", "\x80x", U"\uFFFDx"},
                    Utf8Case{"overlongSlash", "\xC0\xAF", U"\uFFFD\uFFFD"},
                    Utf8Case{"overlongThree", "\xE0\x80\xAF", U"\uFFFD"},
                    Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD"},
                    Utf8Case{"truncatedTail", "ab\xE2\x80", U"ab\uFFFD"},
                    Utf8Case{"brokenThenAscii", "\xE2(x", U"\uFFFD(x"},
                    Utf8Case{"beyondUnicode", "\xF4\x90\x80\x80", U"\uFFFD"}, Utf8Case{"empty", "", U""}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });
