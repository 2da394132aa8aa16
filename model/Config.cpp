/*
 * Holds the single program configuration and turns local paths into file URLs. Each byte of the
 * absolute path that is not an unreserved character or slash is percent-encoded.
 */
#include "model/Config.h"

#include <filesystem>

namespace velmor {

Config gConfig;
const Config& kConfig = gConfig;

std::string Config::defaultHelpURL() {
#ifdef VELMOR_SOURCE_DIR
    return fileURLFromPath(std::string(VELMOR_SOURCE_DIR) + "/assets/help/index.html");
#else
    return fileURLFromPath("assets/help/index.html");
#endif
}

namespace {

bool isUnreservedOrSlash(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string fileURLFromPath(const std::string& path) {
    std::string abs = path;
    // A relative path is made absolute against the working directory; if that fails, it is kept as
    // given.
    if (abs.empty() || abs.front() != '/') {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::absolute(path, ec);
        if (!ec)
            abs = p.string();
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : abs) {
        if (isUnreservedOrSlash(c)) {
            url += char(c);
        } else {
            url += '%';
            // High nibble, then low: a space (0x20) becomes "%20".
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

} // namespace velmor
