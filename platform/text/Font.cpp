/*
 * Pairs a requested name and clamped size with a shared FreeType face found through the system
 * font matcher, and forwards metric, glyph and rendering queries to that face. Every query returns
 * zero or empty results when no face could be opened. Line layout decodes UTF-8, skips control
 * characters, and advances a pen that adds kerning with the previous glyph before placing each
 * glyph and the glyph's advance after it.
 */
#include "platform/text/Font.h"

#include "platform/text/FontFace.h"
#include "platform/text/FontMatcher.h"
#include "platform/text/Utf8.h"

#include <cmath>

namespace velmor {

namespace {

// Sizes come from layout constants times the pixel scale; keep FreeType inside sane bounds.
float sanitizeSize(float size) {
    // Written as a negated comparison so NaN is clamped to 1 as well; 0.5 gives 1 and 2000 gives
    // 1024.
    if (!(size >= 1.0f))
        return 1.0f;
    return size > 1024.0f ? 1024.0f : size;
}

} // namespace

Font::Font() : Font(FontMatcher::kFallbackFamily, 12) {}

Font::Font(const std::string& name, float size) : mName(name), mSize(sanitizeSize(size)) {
    // matchSystem caches results per name; when nothing is found, mFace stays null.
    const FontFileMatch& match = FontMatcher::matchSystem(name);
    if (match.found)
        mFace = FontFace::get(match.path, match.index, mSize);
}

std::string Font::getFamily() const {
    return mFace ? mFace->getFamily() : std::string();
}
float Font::getAscent() const {
    return mFace ? mFace->getAscent() : 0.0f;
}
float Font::getDescent() const {
    return mFace ? mFace->getDescent() : 0.0f;
}

uint32_t Font::getGlyphIndex(char32_t codePoint) const {
    return mFace ? mFace->glyphIndex(codePoint) : 0;
}
float Font::getAdvance(uint32_t glyph) const {
    return mFace ? mFace->advance(glyph) : 0.0f;
}

std::vector<PlacedGlyph> Font::layoutLine(std::string_view utf8, float* outAdvance) const {
    std::vector<PlacedGlyph> glyphs;
    float pen = 0;
    if (mFace) {
        // A previous glyph of 0 makes the first glyph's kerning zero.
        uint32_t previous = 0;
        for (char32_t cp : decodeUtf8(utf8)) {
            // Skipped characters add no advance and leave `previous` as it was, so kerning pairs
            // the glyphs on either side of them.
            if (cp < 0x20 || cp == 0x7F)
                continue;
            const uint32_t glyph = mFace->glyphIndex(cp);
            // Kerning shifts the glyph itself: with pen 10, kerning -1 and advance 6, the glyph
            // sits at 9 and the pen moves to 15.
            pen += mFace->kerning(previous, glyph);
            glyphs.push_back({glyph, pen});
            pen += mFace->advance(glyph);
            previous = glyph;
        }
    }
    if (outAdvance)
        *outAdvance = pen;
    return glyphs;
}

float Font::measureLine(std::string_view utf8) const {
    float advance = 0;
    layoutLine(utf8, &advance);
    return advance;
}

GlyphBitmap Font::rasterizeGlyph(uint32_t glyph, float dx, float dy) const {
    return mFace ? mFace->rasterize(glyph, dx, dy) : GlyphBitmap{};
}

} // namespace velmor
