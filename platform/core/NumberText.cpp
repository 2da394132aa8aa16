#include "platform/core/NumberText.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmor {

namespace {

template <typename T> std::string formatWith(T v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// from_chars refuses a leading '+'; the conversions accept one sign of either kind.
std::string_view skipPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        return text.substr(1);
    return text;
}

template <typename T> bool parseInteger(std::string_view text, T& out) {
    text = skipPlus(text);
    if (text.empty())
        return false;
    T v{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    out = v;
    return true;
}

// A whole number text whose value lies below 1 in magnitude: out of range for a type only by
// being too small for it.
bool isTinyNumber(std::string_view text) {
    long double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::fabs(v) < 1.0L;
}

template <typename T> bool parseReal(std::string_view text, T& out) {
    text = skipPlus(text);
    if (text.empty())
        return false;
    T v{};
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range && res.ptr == end && isTinyNumber(text)) {
        // Too small for the type: it rounds to a zero of its sign, as text-to-number conversions
        // do; only a value too large for the type fails.
        out = text.front() == '-' ? -T(0) : T(0);
        return true;
    }
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

template <typename T> T convertOrThrow(std::string_view text, const char* typeName) {
    T v{};
    if (!parseNumber(text, v))
        throw ExcNonConvertible("value '" + std::string(text) + "' does not convert to " + typeName);
    return v;
}

} // namespace

std::string formatReal(double v) {
    return formatReal(v, 17);
}

std::string formatReal(double v, int significantDigits) {
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    // More than 17 digits adds nothing to a double's round trip and would outgrow the buffer.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general,
                             std::clamp(significantDigits, 1, 17));
    return std::string(buf, res.ptr);
}

std::string formatFloat(float v) {
    return formatReal(double(v), 9);
}

std::string formatInt(std::int64_t v) {
    return formatWith(v);
}
std::string formatUInt(std::uint64_t v) {
    return formatWith(v);
}

bool parseNumber(std::string_view text, int& out) {
    return parseInteger(text, out);
}
bool parseNumber(std::string_view text, std::int64_t& out) {
    return parseInteger(text, out);
}

bool parseNumber(std::string_view text, unsigned& out) {
    // A minus sign never wraps round to a large unsigned value.
    return !text.starts_with('-') && parseInteger(text, out);
}

bool parseNumber(std::string_view text, std::uint64_t& out) {
    return !text.starts_with('-') && parseInteger(text, out);
}

bool parseNumber(std::string_view text, float& out) {
    return parseReal(text, out);
}
bool parseNumber(std::string_view text, double& out) {
    return parseReal(text, out);
}

bool parseNumber(std::string_view text, bool& out) {
    if (text != "0" && text != "1")
        return false;
    out = text == "1";
    return true;
}

template <> int convertText<int>(std::string_view t) {
    return convertOrThrow<int>(t, "int");
}
template <> unsigned convertText<unsigned>(std::string_view t) {
    return convertOrThrow<unsigned>(t, "unsigned");
}
template <> std::int64_t convertText<std::int64_t>(std::string_view t) {
    return convertOrThrow<std::int64_t>(t, "int64");
}
template <> std::uint64_t convertText<std::uint64_t>(std::string_view t) {
    return convertOrThrow<std::uint64_t>(t, "uint64");
}
template <> float convertText<float>(std::string_view t) {
    return convertOrThrow<float>(t, "float");
}
template <> double convertText<double>(std::string_view t) {
    return convertOrThrow<double>(t, "double");
}
template <> bool convertText<bool>(std::string_view t) {
    return convertOrThrow<bool>(t, "bool");
}
template <> std::string convertText<std::string>(std::string_view t) {
    return std::string(t);
}

} // namespace velmor
