#pragma once

#include <string>

namespace velmor::test {

// Expected save-file texts are written with LF in the tests; every line ends in CR LF on disk.
inline std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace velmor::test
