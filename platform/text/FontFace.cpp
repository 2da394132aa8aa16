/*
 * Wraps FreeType for one face of a file at one pixel size. A process-wide cache keyed by path,
 * face index and size in 26.6 fixed point lets fonts asking for the same face share one object.
 * One FreeType library is created on first use, and each face keeps a shared reference to it.
 * Ascent, descent and kerning are scaled from the face's design units, advances are loaded
 * unhinted and cached per glyph, and rasterising shifts the outline by a subpixel offset before
 * rendering an 8-bit coverage mask.
 */
#include "platform/text/FontFace.h"

#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace velmor {

namespace {

std::shared_ptr<FT_LibraryRec_> freeTypeLibrary() {
    // Initialised once; if FreeType fails to start, the empty pointer is kept and every later get
    // yields null.
    static std::shared_ptr<FT_LibraryRec_> library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return std::shared_ptr<FT_LibraryRec_>();
        // The deleter runs FT_Done_FreeType once the static and every face have released the
        // library.
        return std::shared_ptr<FT_LibraryRec_>(lib, [](FT_Library l) { FT_Done_FreeType(l); });
    }();
    return library;
}

} // namespace

std::shared_ptr<FontFace> FontFace::get(const std::string& path, int index, float size) {
    using Key = std::tuple<std::string, int, long>;
    static std::map<Key, std::shared_ptr<FontFace>> cache;
    // 26.6 fixed point: 12.3 px gives 787, so sizes closer than about 1/64 px share one cache
    // entry.
    const long size26 = std::lround(double(size) * 64.0);
    const Key key{path, index, size26};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    std::shared_ptr<FontFace> result;
    auto library = freeTypeLibrary();
    FT_Face face = nullptr;
    if (library && FT_New_Face(library.get(), path.c_str(), index, &face) == 0) {
        // Only scalable faces are kept, and the stored size is the rounded one, for example 787 /
        // 64 = 12.296875.
        if (FT_IS_SCALABLE(face) && FT_Set_Char_Size(face, 0, size26, 72, 72) == 0)
            result = std::make_shared<FontFace>(library, face, path, float(size26) / 64.0f);
        else
            FT_Done_Face(face);
    }
    // Failures are cached as null too, so a file that will not open is not retried for later
    // requests.
    cache.emplace(key, result);
    return result;
}

FontFace::FontFace(std::shared_ptr<FT_LibraryRec_> library, FT_Face face, std::string path, float size)
    : mLibrary(std::move(library)), mFace(face), mPath(std::move(path)), mSize(size) {
    // Design units to pixels: a 2048-unit em at 16 px gives 0.0078125 px per unit.
    mUnitsToPixels = mSize / float(mFace->units_per_EM);
    // The face's own metrics, not the size record's: FreeType rounds those to whole pixels.
    mAscent = float(mFace->ascender) * mUnitsToPixels;
    // FreeType's descender is negative below the baseline, so the sign flip makes it positive.
    mDescent = -float(mFace->descender) * mUnitsToPixels;
    FT_Select_Charmap(mFace, FT_ENCODING_UNICODE);
}

FontFace::~FontFace() {
    FT_Done_Face(mFace);
}

std::string FontFace::getFamily() const {
    return mFace->family_name ? mFace->family_name : "";
}

uint32_t FontFace::glyphIndex(char32_t codePoint) {
    return FT_Get_Char_Index(mFace, FT_ULong(codePoint));
}

float FontFace::advance(uint32_t glyph) {
    if (auto it = mAdvances.find(glyph); it != mAdvances.end())
        return it->second;
    float value = 0;
    // Unhinted advances keep text widths proportional to the size.
    if (FT_Load_Glyph(mFace, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
        value = float(double(mFace->glyph->linearHoriAdvance) / 65536.0);
    mAdvances.emplace(glyph, value);
    return value;
}

float FontFace::kerning(uint32_t left, uint32_t right) const {
    // Glyph 0 never kerns; unscaled kerning comes in design units and is scaled below.
    if (!FT_HAS_KERNING(mFace) || left == 0 || right == 0)
        return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(mFace, left, right, FT_KERNING_UNSCALED, &delta) != 0)
        return 0;
    return float(delta.x) * mUnitsToPixels;
}

GlyphBitmap FontFace::rasterize(uint32_t glyph, float dx, float dy) {
    GlyphBitmap out;
    if (FT_Load_Glyph(mFace, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return out;
    FT_GlyphSlot slot = mFace->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Translate(&slot->outline, std::lround(dx * 64.0f), -std::lround(dy * 64.0f));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return out;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Only 8-bit grey output is copied; any other mode returns an empty bitmap.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return out;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Output rows are packed at exactly width bytes, while source rows step by the pitch, which
    // may be wider.
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    for (int row = 0; row < out.height; ++row) {
        // With a negative pitch the rows are read from the opposite end, stepping by -pitch, so
        // the output stays top first.
        const unsigned char* src = bitmap.pitch >= 0
                                       ? bitmap.buffer + size_t(row) * size_t(bitmap.pitch)
                                       : bitmap.buffer + long(out.height - 1 - row) * -bitmap.pitch;
        if (out.width > 0)
            std::memcpy(out.coverage.data() + size_t(row) * size_t(out.width), src, size_t(out.width));
    }
    return out;
}

} // namespace velmor
