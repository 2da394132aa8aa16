#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// Number texts of the data trees. Produced and parsed in the C locale whatever the process
// locale is (std::to_chars / std::from_chars).

// printf's "%.17g" of the value: 17 significant digits, trailing zeros dropped ("70", "0.1" held
// as a float gives "0.10000000149011612"). Non-finite values give "nan", "inf" or "-inf".
std::string formatReal(double v);
// printf's "%.Ng" of the value, N = significantDigits clamped to 1 .. 17; same non-finite texts.
std::string formatReal(double v, int significantDigits);
// printf's "%.9g" of a float: whole numbers have no decimal point ("1200", "174.600006").
std::string formatFloat(float v);
std::string formatInt(std::int64_t v);
std::string formatUInt(std::uint64_t v);

// Strict conversions: the whole text must be the number, with an optional leading sign; no
// blanks, no trailing characters, no fraction for an integer, no value out of the type's range,
// and no "nan" or "inf" for a real (a real too small for its type reads as a zero of its sign).
// They return false and leave out unchanged on failure.
bool parseNumber(std::string_view text, int& out);
bool parseNumber(std::string_view text, unsigned& out);
bool parseNumber(std::string_view text, std::int64_t& out);
bool parseNumber(std::string_view text, std::uint64_t& out);
bool parseNumber(std::string_view text, float& out);
bool parseNumber(std::string_view text, double& out);
// Only "1" and "0".
bool parseNumber(std::string_view text, bool& out);

// The typed read of a data tree's value text; throws ExcNonConvertible naming the text.
template <typename T> T convertText(std::string_view text);
template <> std::string convertText<std::string>(std::string_view text);

} // namespace velmor
