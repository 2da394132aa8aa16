/*
 * Resolves font names to font files through fontconfig. A name is split into a family and a style
 * at its last dash; two fixed names map instead to a set family and styles. The lookup first tries
 * the requested family and style strictly, then the fallback family with the fallback style
 * strictly. Last, it takes the fallback family with no style and no family check, accepting
 * fontconfig's best match. A matcher uses the system configuration, or, given a file list, a fresh
 * configuration to which those files are added. matchSystem keeps one system matcher and caches
 * its results per name for the life of the process.
 */
#include "platform/text/FontMatcher.h"

#include "platform/core/TreePath.h"

#include <fontconfig/fontconfig.h>

#include <map>

namespace velmor {

namespace {

// Returns the n-th string value of an object, or empty when it is missing or null.
std::string patternString(FcPattern* pattern, const char* object, int n) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// True when any of the families fontconfig lists for the match is the one asked for
// (Lato's files also carry names like "Lato Medium").
bool hasFamily(FcPattern* pattern, const std::string& family) {
    // Steps through family values by index until fontconfig has no more, so a file listing several
    // family names matches on any of them.
    for (int n = 0;; ++n) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, n, &value) != FcResultMatch)
            return false;
        if (value && namesMatch(reinterpret_cast<const char*>(value), family, false))
            return true;
    }
}

} // namespace

struct FontMatcher::Impl {
    FcConfig* config = nullptr; // null: the current system configuration
    // True only for configurations this matcher created, so the destructor never destroys the
    // system one.
    bool owned = false;
};

FontMatcher::FontMatcher() : mImpl(std::make_unique<Impl>()) {
    FcInit();
}

FontMatcher::FontMatcher(const std::vector<std::string>& fontFiles) : mImpl(std::make_unique<Impl>()) {
    FcInit();
    mImpl->config = FcConfigCreate();
    mImpl->owned = true;
    for (const auto& file : fontFiles)
        FcConfigAppFontAddFile(mImpl->config, reinterpret_cast<const FcChar8*>(file.c_str()));
}

FontMatcher::~FontMatcher() {
    if (mImpl->owned && mImpl->config)
        FcConfigDestroy(mImpl->config);
}

FontRequest FontMatcher::requestForName(const std::string& name) {
    if (name == "Avenir-Medium")
        return {"Lato", "Medium", "Book"};
    if (name == "Avenir-Heavy")
        return {"Lato", "Heavy", "Bold"};
    // "Foo-Bold" gives family "Foo" with style and fallback style "Bold"; "Foo-Sans-Bold" splits
    // at the last dash into "Foo-Sans" and "Bold". A name with no dash, or whose only dash is
    // first, is used whole with no style.
    const auto dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0)
        return {name, "", ""};
    return {name.substr(0, dash), name.substr(dash + 1), name.substr(dash + 1)};
}

FontFileMatch FontMatcher::matchFamily(const std::string& family, const std::string& style,
                                       bool strict) const {
    FontFileMatch result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return result;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Asks for outline fonts only, since FontFace rejects faces that are not scalable.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects substitution and default filling before FcFontMatch.
    FcConfigSubstitute(mImpl->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(mImpl->config, pattern, &status);
    FcPatternDestroy(pattern);
    if (!match)
        return result;
    const std::string path = patternString(match, FC_FILE, 0);
    // fontconfig returns a closest font even for unknown families, so strict mode rejects matches
    // whose families do not include the one asked for, letting match fall through to the next
    // attempt.
    if (!path.empty() && (!strict || hasFamily(match, family))) {
        result.found = true;
        result.path = path;
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        result.index = index;
        // In strict mode the reported family is the requested name rather than the first one the
        // file lists.
        result.family = strict ? family : patternString(match, FC_FAMILY, 0);
        result.style = patternString(match, FC_STYLE, 0);
    }
    FcPatternDestroy(match);
    return result;
}

FontFileMatch FontMatcher::match(const std::string& name) const {
    const FontRequest request = requestForName(name);
    // An empty family, as from an empty name, goes straight to the fallback.
    if (!request.family.empty()) {
        if (auto found = matchFamily(request.family, request.style, true); found.found)
            return found;
    }
    if (auto found = matchFamily(kFallbackFamily, request.fallbackStyle, true); found.found)
        return found;
    // The last attempt is not strict, so it fails only when fontconfig gives no match or no file
    // path.
    return matchFamily(kFallbackFamily, "", false);
}

const FontFileMatch& FontMatcher::matchSystem(const std::string& name) {
    static FontMatcher matcher;
    static std::map<std::string, FontFileMatch> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, matcher.match(name)).first;
    return it->second;
}

} // namespace velmor
