#pragma once

#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <unordered_map>

namespace velmor {

// One FreeType face opened at one pixel size. Internal to the text layer.
class FontFace {
public:
    // Opens (or returns the cached) face of a file at a size; null when FreeType cannot.
    static std::shared_ptr<FontFace> get(const std::string& path, int index, float size);

    FontFace(std::shared_ptr<FT_LibraryRec_> library, FT_Face face, std::string path, float size);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& getPath() const { return mPath; }
    std::string getFamily() const;
    float getAscent() const { return mAscent; }
    float getDescent() const { return mDescent; }

    uint32_t glyphIndex(char32_t codePoint);
    float advance(uint32_t glyph);
    float kerning(uint32_t left, uint32_t right) const;
    GlyphBitmap rasterize(uint32_t glyph, float dx, float dy);

private:
    std::shared_ptr<FT_LibraryRec_> mLibrary; // outlives every face made from it
    FT_Face mFace = nullptr;
    std::string mPath;
    float mSize = 0;
    float mUnitsToPixels = 0;
    float mAscent = 0;
    float mDescent = 0;
    std::unordered_map<uint32_t, float> mAdvances;
};

} // namespace velmor
