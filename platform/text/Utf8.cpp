/*
 * Decodes UTF-8 in one pass. Each lead byte gives the sequence length, continuation bytes are
 * folded in six bits at a time, and the result is checked for truncation, overlong forms,
 * surrogates and range before it is kept or replaced by U+FFFD.
 */
#include "platform/text/Utf8.h"

#include <cstdint>

namespace velmor {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte announces, 0 for a byte that cannot start one.
int sequenceLength(uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = uint8_t(text[i]);
        const int len = sequenceLength(lead);
        if (len == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (len == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        char32_t cp = lead & (0xFF >> (len + 1));
        int taken = 1;
        for (; taken < len && i + taken < text.size(); ++taken) {
            const auto b = uint8_t(text[i + taken]);
            if ((b & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (b & 0x3F);
        }
        const bool complete = taken == len;
        const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        const bool invalid = (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
        out.push_back(complete && !overlong && !invalid ? cp : kReplacement);
        // A broken sequence consumes only the bytes that belonged to it.
        i += size_t(taken);
    }
    return out;
}

} // namespace velmor
