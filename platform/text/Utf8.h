#pragma once

#include <string>
#include <string_view>

namespace velmor {

// Decodes UTF-8 into code points. Malformed sequences (stray continuation bytes, overlong
// forms, surrogates, values past U+10FFFF, truncated tails) become U+FFFD each, so any byte
// string yields something drawable.
std::u32string decodeUtf8(std::string_view text);

} // namespace velmor
