/*
 * Tests a glyph atlas font that rasterises glyphs into one texture and draws strings as one
 * textured quad per inked glyph. Each test installs a RecordingBackend, so draws become records
 * and can be inspected by primitive kind. The tests cover the default atlas contents and layout,
 * measurement against the plain font, quad placement with and without pixel snapping and scaling,
 * adding glyphs on demand, and how a full atlas behaves.
 */
#include "platform/text/TextureFont.h"

#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/State.h"
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmor;
using gl::TextureFont;

namespace {

// Member order matters: mScope takes mRecorder, so the recorder must be declared first to be built
// before it and destroyed after it.
class TextureFontTest : public testing::Test {
protected:
    gl::RecordingBackend mRecorder;
    gl::ScopedBackend mScope{mRecorder};
    Font mFont{"Avenir-Medium", 24};
};

uint32_t glyphOf(const Font& font, char32_t cp) {
    return font.getGlyphIndex(cp);
}

} // namespace

TEST_F(TextureFontTest, AtlasHoldsTheDefaultGlyphsApart) {
    const auto font = TextureFont::create(mFont);
    ASSERT_TRUE(font->getTexture());
    // Without a Format the atlas is 1024 × 1024.
    EXPECT_EQ(font->getTexture()->getSize(), glm::ivec2(1024, 1024));
    EXPECT_TRUE(font->getTexture()->isTopDown());
    std::vector<Rectf> areas;
    // Every code point in this set must already be in the atlas after create(), with a non-empty
    // area inside the texture.
    for (char32_t cp : std::u32string(U"AZaz09.\u2026\u00B5")) {
        ASSERT_TRUE(font->hasGlyph(glyphOf(mFont, cp))) << uint32_t(cp);
        const Rectf area = font->getGlyphArea(glyphOf(mFont, cp));
        EXPECT_GT(area.getWidth(), 0);
        EXPECT_GE(area.x1, 0);
        EXPECT_LE(area.x2, 1024);
        EXPECT_LE(area.y2, 1024);
        areas.push_back(area);
    }
    // Compares each pair of glyph areas once; none may overlap, or drawing one glyph would sample
    // part of another.
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(areas[i].intersects(areas[j])) << i << " " << j;
    EXPECT_TRUE(font->hasGlyph(glyphOf(mFont, U' ')));
    // A space has an entry, but its area is zero wide because it has no ink to store.
    EXPECT_EQ(font->getGlyphArea(glyphOf(mFont, U' ')).getWidth(), 0); // no ink, no area
}

TEST_F(TextureFontTest, MeasureIsAdvanceAndLineHeightTimesScale) {
    const auto font = TextureFont::create(mFont);
    // Measurement uses the plain font's advance and ascent plus descent, with no rounding.
    const glm::vec2 size = font->measureString("1,000 bp");
    EXPECT_FLOAT_EQ(size.x, mFont.measureLine("1,000 bp"));
    EXPECT_FLOAT_EQ(size.y, mFont.getAscent() + mFont.getDescent());
    // Scale multiplies both dimensions, so 0.5 halves width and height exactly.
    const glm::vec2 half = font->measureString("1,000 bp", TextureFont::DrawOptions().scale(0.5f));
    EXPECT_FLOAT_EQ(half.x, size.x / 2);
    EXPECT_FLOAT_EQ(half.y, size.y / 2);
    EXPECT_EQ(font->measureString("").x, 0);
    // Spaces count toward the measured width even though they draw nothing.
    EXPECT_GT(font->measureString(" 1 ").x, font->measureString("1").x);
}

TEST_F(TextureFontTest, DrawsOneTintedQuadPerInkedGlyph) {
    const auto font = TextureFont::create(mFont);
    gl::color(ColorA(0.2f, 0.4f, 0.6f, 1));
    font->drawString("G e l", {10, 40});
    const auto quads = mRecorder.recordsOf(gl::PrimitiveKind::Texture);
    // "G e l" holds five glyphs, but only the three letters get quads, so quad i matches laid-out
    // glyph i × 2.
    ASSERT_EQ(quads.size(), 3u); // spaces draw nothing
    const auto glyphs = mFont.layoutLine("G e l");
    float previousX = -1;
    for (size_t i = 0; i < quads.size(); ++i) {
        const gl::DrawRecord& q = quads[i];
        EXPECT_EQ(q.primitive.texture, font->getTexture());
        EXPECT_EQ(q.color, ColorA(0.2f, 0.4f, 0.6f, 1));
        const uint32_t glyph = glyphs[i * 2].index;
        const Rectf area = font->getGlyphArea(glyph);
        EXPECT_EQ(q.primitive.texArea, area);
        EXPECT_FLOAT_EQ(q.primitive.rect.getWidth(), area.getWidth());
        EXPECT_FLOAT_EQ(q.primitive.rect.getHeight(), area.getHeight());
        // Each glyph's origin sits on a whole unit; its bitmap offset is whole too.
        const GlyphBitmap bitmap = mFont.rasterizeGlyph(glyph);
        // With snapping on by default, the pen origin is floored to a whole unit, and the quad's
        // left edge is that origin plus the whole-pixel bitmap offset.
        EXPECT_FLOAT_EQ(q.primitive.rect.x1 - float(bitmap.left), std::floor(10 + glyphs[i * 2].x));
        // The bitmap's top offset lies above the baseline, so the quad top is the baseline y (40)
        // minus top.
        EXPECT_FLOAT_EQ(q.primitive.rect.y1 + float(bitmap.top), 40);
        EXPECT_GT(q.primitive.rect.x1, previousX);
        previousX = q.primitive.rect.x1;
    }
}

TEST_F(TextureFontTest, ScaleShrinksQuadsAroundTheBaseline) {
    const auto font = TextureFont::create(mFont);
    // Snapping is off here so that exact scaled positions can be compared.
    font->drawString("H", {20, 30}, TextureFont::DrawOptions().scale(0.5f).pixelSnap(false));
    const auto quads = mRecorder.recordsOf(gl::PrimitiveKind::Texture);
    ASSERT_EQ(quads.size(), 1u);
    const GlyphBitmap bitmap = mFont.rasterizeGlyph(glyphOf(mFont, U'H'));
    EXPECT_FLOAT_EQ(quads[0].primitive.rect.getWidth(), bitmap.width * 0.5f);
    // The bottom edge lies (height − top) × 0.5 below the baseline, and the left edge lies left ×
    // 0.5 right of the origin, so the quad shrinks toward the baseline point.
    EXPECT_FLOAT_EQ(quads[0].primitive.rect.y2, 30 + (bitmap.height - bitmap.top) * 0.5f);
    EXPECT_FLOAT_EQ(quads[0].primitive.rect.x1, 20 + bitmap.left * 0.5f);
}

TEST_F(TextureFontTest, PixelSnapFloorsFractionalBaselines) {
    const auto font = TextureFont::create(mFont);
    // The same glyph is drawn once snapped and once unsnapped from a fractional origin.
    font->drawString("H", {20.7f, 30.6f});
    font->drawString("H", {20.7f, 30.6f}, TextureFont::DrawOptions().pixelSnap(false));
    const auto quads = mRecorder.recordsOf(gl::PrimitiveKind::Texture);
    ASSERT_EQ(quads.size(), 2u);
    // Snapping floors 20.7 to 20 and 30.6 to 30, so the unsnapped quad sits 0.7 and 0.6 further
    // along.
    EXPECT_NEAR(quads[1].primitive.rect.x1 - quads[0].primitive.rect.x1, 0.7f, 1e-4f);
    EXPECT_NEAR(quads[1].primitive.rect.y1 - quads[0].primitive.rect.y1, 0.6f, 1e-4f);
}

TEST_F(TextureFontTest, MissingGlyphsAreAddedWhenDrawn) {
    const auto font = TextureFont::create(mFont);
    // A glyph index of 0 would mean the font lacks the character, which would make the rest of the
    // test meaningless.
    const uint32_t sharpS = glyphOf(mFont, U'\u00DF');
    ASSERT_NE(sharpS, 0u);
    // This character is not in the default atlas set.
    EXPECT_FALSE(font->hasGlyph(sharpS));
    font->drawString("\xC3\x9F", {0, 30});
    EXPECT_TRUE(font->hasGlyph(sharpS));
    EXPECT_GT(font->getGlyphArea(sharpS).getWidth(), 0);
    // Drawing adds the glyph to the atlas, gives it a real area and draws it in the same call.
    EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::Texture), 1u);
}

TEST_F(TextureFontTest, FullAtlasSkipsGlyphsWithoutThrowing) {
    const Font big("Avenir-Heavy", 60);
    std::shared_ptr<TextureFont> font;
    // A 64 × 64 atlas at size 60 cannot hold the default glyph set; create() must not throw when
    // space runs out.
    ASSERT_NO_THROW(font =
                        TextureFont::create(big, TextureFont::Format().textureWidth(64).textureHeight(64)));
    // The first inked glyphs fill the atlas long before "W" comes up.
    EXPECT_FALSE(font->hasGlyph(glyphOf(big, U'W')));
    EXPECT_NO_THROW(font->drawString("W", {0, 60}));
    // A glyph that could not be placed is skipped on draw: no quad, no exception.
    EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::Texture), 0u);
}

TEST_F(TextureFontTest, EmptyStringDrawsNothing) {
    const auto font = TextureFont::create(mFont);
    // An empty string records no texture draws.
    font->drawString("", {0, 0});
    EXPECT_EQ(mRecorder.count(gl::PrimitiveKind::Texture), 0u);
}
