#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmor {

// What an interface font name asks fontconfig for.
struct FontRequest {
    std::string family;
    std::string style;
    std::string fallbackStyle; // style wanted of the fallback family
};

// The font file a name resolved to. `family` is the family fontconfig reported for it.
struct FontFileMatch {
    bool found = false;
    std::string path;
    int index = 0;
    std::string family;
    std::string style;
};

// Maps the system's font names ("Avenir-Medium", "Avenir-Heavy") to the Lato faces standing in
// for them, and any other "Family-Style" name to itself. A family that fontconfig substitutes
// silently is not accepted: "DejaVu Sans" is taken instead, then whatever fontconfig offers.
class FontMatcher {
public:
    static constexpr const char* kFallbackFamily = "DejaVu Sans";

    // Uses the system's fontconfig configuration.
    FontMatcher();
    // Knows only the given font files; tests use it to stand for a machine without Lato.
    explicit FontMatcher(const std::vector<std::string>& fontFiles);
    ~FontMatcher();
    FontMatcher(const FontMatcher&) = delete;
    FontMatcher& operator=(const FontMatcher&) = delete;

    static FontRequest requestForName(const std::string& name);
    FontFileMatch match(const std::string& name) const;

    // The matcher every Font uses; its results are cached by name.
    static const FontFileMatch& matchSystem(const std::string& name);

private:
    FontFileMatch matchFamily(const std::string& family, const std::string& style, bool strict) const;

    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace velmor
