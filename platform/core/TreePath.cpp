/*
 * Compares names for path lookup; without case sensitivity only ASCII A to Z are folded, so every
 * other byte, UTF-8 included, must match exactly.
 */
#include "platform/core/TreePath.h"

namespace velmor {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

bool namesMatch(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = caseSensitive ? a[i] : asciiLower(a[i]);
        char y = caseSensitive ? b[i] : asciiLower(b[i]);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace velmor
