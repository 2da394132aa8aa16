/*
 * Builds and draws a glyph atlas texture. create rasterizes the requested characters into a white
 * RGBA surface whose alpha holds coverage, packs them row by row, and uploads the texture once.
 * drawString lays out a line, packs any glyphs still missing, re-uploads only when mChanged says
 * something was packed, and then draws each inked glyph's atlas area as a scaled quad.
 */
#include "platform/text/TextureFont.h"

#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace velmor::gl {

namespace {

// Empty texels between glyphs, so linear filtering never pulls in a neighbour.
constexpr int kPadding = 2;

// A requested side of 8000 becomes 4096, and 0 becomes 16.
int clampAtlasSide(int side) {
    return std::clamp(side, 16, 4096);
}

} // namespace

const std::string& TextureFont::defaultChars() {
    static const std::string chars = [] {
        std::string s;
        for (char c = 0x20; c < 0x7F; ++c)
            s.push_back(c);
        // The extra marks are appended to ASCII 0x20..0x7E as UTF-8; create decodes them back into
        // code points.
        return s + "\u2026\u00B5\u00B0\u00B1\u00D7\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u00E9";
    }();
    return chars;
}

TextureFont::TextureFont(const Font& font, const Format& format)
    : mFont(font), mAtlas(clampAtlasSide(format.mTextureWidth), clampAtlasSide(format.mTextureHeight), true) {
    // White everywhere: the coverage lives in alpha, the colour comes from the tint.
    uint8_t* p = mAtlas.getData();
    // Only RGB is set here; addGlyph writes alpha wherever a glyph is packed.
    for (size_t i = 0; i < size_t(mAtlas.getWidth()) * size_t(mAtlas.getHeight()); ++i, p += 4)
        p[0] = p[1] = p[2] = 255;
}

std::shared_ptr<TextureFont> TextureFont::create(const Font& font, const Format& format,
                                                 const std::string& supportedChars) {
    std::shared_ptr<TextureFont> result(new TextureFont(font, format));
    // Repeated characters return early in addGlyph. A false return (atlas full) is ignored, and
    // that glyph is simply absent.
    for (char32_t cp : decodeUtf8(supportedChars))
        result->addGlyph(font.getGlyphIndex(cp));
    result->mTexture = Texture2d::create(result->mAtlas);
    // The texture was just built from the packed atlas, so clearing the flag avoids a second
    // upload on the first draw.
    result->mChanged = false;
    return result;
}

bool TextureFont::addGlyph(uint32_t glyph) {
    // Also true for glyphs already stored without ink.
    if (mGlyphs.count(glyph))
        return true;
    const GlyphBitmap bitmap = mFont.rasterizeGlyph(glyph);
    GlyphInfo info;
    info.left = bitmap.left;
    info.top = bitmap.top;
    // Inkless glyphs such as a space are stored with zero width and take no atlas space.
    if (bitmap.width > 0 && bitmap.height > 0) {
        // When the glyph doesn't fit in the current row, a new row starts below the tallest glyph
        // of this one.
        if (mPenX + bitmap.width + kPadding > mAtlas.getWidth()) {
            mPenX = 0;
            mPenY += mRowHeight;
            mRowHeight = 0;
        }
        // The glyph is too wide for any row, or runs past the bottom. Nothing is stored, so a
        // later call tries again.
        if (bitmap.width + kPadding > mAtlas.getWidth() ||
            mPenY + bitmap.height + kPadding > mAtlas.getHeight())
            return false;
        // Padding precedes each glyph: a 10-wide glyph at pen 0 occupies 2..11, and the pen moves
        // to 12, so the next glyph starts at 14.
        info.x = mPenX + kPadding;
        info.y = mPenY + kPadding;
        info.width = bitmap.width;
        info.height = bitmap.height;
        for (int row = 0; row < bitmap.height; ++row)
            for (int col = 0; col < bitmap.width; ++col)
                mAtlas.pixel(info.x + col, info.y + row)[3] =
                    bitmap.coverage[size_t(row) * size_t(bitmap.width) + size_t(col)];
        mPenX += bitmap.width + kPadding;
        mRowHeight = std::max(mRowHeight, bitmap.height + kPadding);
        mChanged = true;
    }
    mGlyphs.emplace(glyph, info);
    return true;
}

void TextureFont::uploadIfChanged() {
    // During create there is no texture yet, so only the flag is cleared.
    if (mChanged && mTexture)
        mTexture->update(mAtlas);
    mChanged = false;
}

Rectf TextureFont::getGlyphArea(uint32_t glyph) const {
    auto it = mGlyphs.find(glyph);
    if (it == mGlyphs.end() || it->second.width == 0)
        return Rectf(0, 0, 0, 0);
    const GlyphInfo& g = it->second;
    return Rectf(float(g.x), float(g.y), float(g.x + g.width), float(g.y + g.height));
}

glm::vec2 TextureFont::measureString(const std::string& text, const DrawOptions& options) const {
    return glm::vec2(mFont.measureLine(text), mFont.getAscent() + mFont.getDescent()) * options.mScale;
}

void TextureFont::drawString(const std::string& text, glm::vec2 baseline, const DrawOptions& options) {
    const std::vector<PlacedGlyph> glyphs = mFont.layoutLine(text);
    // All missing glyphs are packed first so that one upload covers the whole line.
    for (const PlacedGlyph& g : glyphs)
        addGlyph(g.index);
    uploadIfChanged();
    const float scale = options.mScale;
    for (const PlacedGlyph& g : glyphs) {
        auto it = mGlyphs.find(g.index);
        // Glyphs that didn't fit or have no ink are skipped, but their advance still spaces the
        // rest.
        if (it == mGlyphs.end() || it->second.width == 0)
            continue;
        const GlyphInfo& info = it->second;
        glm::vec2 origin(baseline.x + g.x * scale, baseline.y);
        // Snapping floors the baseline point itself: (10.7, 20.4) becomes (10, 20).
        if (options.mPixelSnap)
            origin = glm::floor(origin);
        // top is measured y-up from the baseline, so it is subtracted in the y-down drawing space.
        const glm::vec2 topLeft = origin + glm::vec2(float(info.left), -float(info.top)) * scale;
        const Rectf dst(topLeft.x, topLeft.y, topLeft.x + float(info.width) * scale,
                        topLeft.y + float(info.height) * scale);
        draw(mTexture, getGlyphArea(g.index), dst);
    }
}

} // namespace velmor::gl
