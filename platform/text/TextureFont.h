#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Surface.h"
#include "platform/text/Font.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <unordered_map>

namespace velmor::gl {

class Texture2d;

// Size of a TextureFont's atlas texture.
struct TextureFontFormat {
    int mTextureWidth = 1024;
    int mTextureHeight = 1024;
    TextureFontFormat& textureWidth(int w) {
        mTextureWidth = w;
        return *this;
    }
    TextureFontFormat& textureHeight(int h) {
        mTextureHeight = h;
        return *this;
    }
};

// How TextureFont::drawString places glyphs.
struct TextureFontDrawOptions {
    float mScale = 1;
    bool mPixelSnap = true;
    // Multiplies every distance: a font rendered at twice the size draws at scale 0.5.
    TextureFontDrawOptions& scale(float s) {
        mScale = s;
        return *this;
    }
    // Puts each glyph's origin on a whole unit of the drawing space, for crisp glyphs.
    TextureFontDrawOptions& pixelSnap(bool snap) {
        mPixelSnap = snap;
        return *this;
    }
};

// A font's glyphs packed into one texture atlas, for strings drawn every frame. Glyphs are
// white with the coverage as alpha (not premultiplied), so drawing tints them with the
// current colour. Glyphs outside the initial set are added when first drawn while the atlas
// has room; a glyph that no longer fits is skipped.
class TextureFont {
public:
    using Format = TextureFontFormat;
    using DrawOptions = TextureFontDrawOptions;

    // Printable ASCII plus the typographic marks interface texts use ("…", "µ", "°", ...).
    static const std::string& defaultChars();

    static std::shared_ptr<TextureFont> create(const Font& font, const Format& format = Format(),
                                               const std::string& supportedChars = defaultChars());

    const Font& getFont() const { return mFont; }
    float getAscent() const { return mFont.getAscent(); }
    float getDescent() const { return mFont.getDescent(); }

    // (advance of the line, ascent + descent), both times the scale.
    glm::vec2 measureString(const std::string& text, const DrawOptions& options = DrawOptions()) const;
    // Draws one line with its baseline's left end at `baseline`, in the current colour.
    void drawString(const std::string& text, glm::vec2 baseline, const DrawOptions& options = DrawOptions());

    const std::shared_ptr<Texture2d>& getTexture() const { return mTexture; }
    // The glyph's area in the atlas (texture pixels, top-left origin); empty when it has no ink
    // or is not in the atlas.
    Rectf getGlyphArea(uint32_t glyph) const;
    bool hasGlyph(uint32_t glyph) const { return mGlyphs.count(glyph) != 0; }

private:
    struct GlyphInfo {
        int x = 0, y = 0, width = 0, height = 0; // atlas area
        int left = 0, top = 0;                   // bitmap offset from the pen origin, y up
    };

    TextureFont(const Font& font, const Format& format);
    // Rasterizes and packs a glyph; false when the atlas is full.
    bool addGlyph(uint32_t glyph);
    void uploadIfChanged();

    Font mFont;
    Surface8u mAtlas;
    std::shared_ptr<Texture2d> mTexture;
    std::unordered_map<uint32_t, GlyphInfo> mGlyphs;
    int mPenX = 0, mPenY = 0, mRowHeight = 0; // shelf packing
    bool mChanged = false;
};

using TextureFontRef = std::shared_ptr<TextureFont>;

} // namespace velmor::gl
