#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

class FontFace;

// A glyph's coverage mask, 0..255 per pixel, rows top first. (left, top) place its top-left
// pixel relative to the pen origin on the baseline, y growing upwards as in the font.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

// One glyph of a laid-out line: its index in the face and its pen x from the line's start.
struct PlacedGlyph {
    uint32_t index = 0;
    float x = 0;
};

// A typeface at a size. The size is in pixels of the output (points at 72 dpi). Names go
// through FontMatcher; a name that matches nothing still gives a usable font (the fallback),
// and a machine without any font gives an empty one that measures and draws nothing.
// Faces are shared between fonts of the same file and size.
class Font {
public:
    // The fallback family at 12 pixels.
    Font();
    Font(const std::string& name, float size);

    const std::string& getName() const { return mName; }
    float getSize() const { return mSize; }
    // Family of the face actually used.
    std::string getFamily() const;
    bool hasFace() const { return mFace != nullptr; }
    // The shared face behind this font; fonts of one file and size return the same one.
    const FontFace* getFace() const { return mFace.get(); }

    // Distances from the baseline to the top and bottom of the line, both positive and
    // unrounded.
    float getAscent() const;
    float getDescent() const;

    uint32_t getGlyphIndex(char32_t codePoint) const;
    float getAdvance(uint32_t glyph) const;
    // Glyphs of one line of UTF-8 text with their pen positions; control characters take no
    // room. `outAdvance` receives the line's full advance.
    std::vector<PlacedGlyph> layoutLine(std::string_view utf8, float* outAdvance = nullptr) const;
    float measureLine(std::string_view utf8) const;
    // Renders a glyph with its origin moved right by `dx` and down by `dy` (fractions of a
    // pixel), so glyphs can sit at fractional pen positions.
    GlyphBitmap rasterizeGlyph(uint32_t glyph, float dx = 0, float dy = 0) const;

private:
    std::string mName;
    float mSize = 12;
    std::shared_ptr<FontFace> mFace;
};

} // namespace velmor
