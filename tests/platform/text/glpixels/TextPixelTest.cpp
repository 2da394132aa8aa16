/*
 * Pixel tests that draw text through a real drawing fixture and read the frame back. redInk finds
 * the bounding box of strongly red pixels on the black background and checks that no green leaks
 * in. The tests compare that box with where a glyph bitmap should land from its offsets, check
 * that a double-size font at half scale covers the same box, and check that a text texture shows
 * the layout's colour inside its drawn area.
 */
#include "platform/gfx/State.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextTexture.h"
#include "platform/text/TextureFont.h"

#include "tests/platform/gfx/gl/DrawApp.h"

#include <gtest/gtest.h>

using namespace velmor;
using velmor::test::DrawFixture;

namespace {

// Counts and bounds of the found ink; the starting extremes are set so that the first inked pixel
// replaces all four.
struct InkBox {
    int count = 0;
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
};

// Pixels where the red channel clearly shows (the text is red, the background black).
InkBox redInk(const Surface8u& s) {
    InkBox box;
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) {
            const uint8_t* p = s.pixel(x, y);
            // A red channel below 64 is treated as background or a faint edge and is left out of
            // the box.
            if (p[0] < 64)
                continue;
            // Text is pure red, so even blended edges should keep the green channel near zero.
            EXPECT_LT(p[1], 8) << x << "," << y; // tinted: no other colour leaks in
            ++box.count;
            box.x1 = std::min(box.x1, x);
            box.y1 = std::min(box.y1, y);
            box.x2 = std::max(box.x2, x);
            box.y2 = std::max(box.y2, y);
        }
    }
    return box;
}

class TextPixels : public DrawFixture {};

} // namespace

TEST_F(TextPixels, TextureFontDrawsTintedGlyphsAtTheBaseline) {
    const Font font("Avenir-Heavy", 24);
    const GlyphBitmap h = font.rasterizeGlyph(font.getGlyphIndex(U'H'));
    std::shared_ptr<gl::TextureFont> atlas;
    // The atlas is made on the first run of the callback and reused on any later run, so it is
    // created where drawFrame executes the drawing.
    const Surface8u frame = drawFrame([&] {
        if (!atlas)
            atlas = gl::TextureFont::create(font);
        gl::ScopedColor red(ColorA(1, 0, 0, 1));
        atlas->drawString("H", {10, 40});
    });
    const InkBox ink = redInk(frame);
    ASSERT_GT(ink.count, 40);
    // The ink lies where the glyph's bitmap was placed, within a texel of filtering.
    EXPECT_NEAR(ink.x1, 10 + h.left, 1);
    // The right and bottom bounds are inclusive, hence width − 1 and height − 1; the top lies top
    // pixels above the baseline at y 40.
    EXPECT_NEAR(ink.x2, 10 + h.left + h.width - 1, 1);
    EXPECT_NEAR(ink.y1, 40 - h.top, 1);
    EXPECT_NEAR(ink.y2, 40 - h.top + h.height - 1, 1);
}

TEST_F(TextPixels, DoubleSizeFontAtHalfScaleCoversTheSameArea) {
    const Font plain("Avenir-Heavy", 24);
    const Font twice("Avenir-Heavy", 48);
    // Each call builds its own atlas for the given font, then draws "Gel" at the same origin with
    // the given scale.
    auto inkOf = [&](const Font& font, float scale) {
        std::shared_ptr<gl::TextureFont> atlas;
        return redInk(drawFrame([&] {
            if (!atlas)
                atlas = gl::TextureFont::create(font);
            gl::ScopedColor red(ColorA(1, 0, 0, 1));
            atlas->drawString("Gel", {6, 36}, gl::TextureFont::DrawOptions().scale(scale));
        }));
    };
    const InkBox a = inkOf(plain, 1);
    const InkBox b = inkOf(twice, 0.5f);
    ASSERT_GT(a.count, 0);
    ASSERT_GT(b.count, 0);
    // The 48-size font drawn at scale 0.5 must cover the 24-size box to within 1 pixel on every
    // side.
    EXPECT_NEAR(b.x1, a.x1, 1);
    EXPECT_NEAR(b.x2, a.x2, 1);
    EXPECT_NEAR(b.y1, a.y1, 1);
    EXPECT_NEAR(b.y2, a.y2, 1);
}

TEST_F(TextPixels, TextTextureShowsTheLayoutsColour) {
    std::shared_ptr<gl::Texture2d> texture;
    const Surface8u frame = drawFrame([&] {
        // The texture is built once, inside the frame callback, and drawn with its top-left corner
        // at (4, 4).
        if (!texture) {
            TextLayout layout;
            layout.clear(ColorA(1, 1, 1, 0));
            layout.setFont(Font("Avenir-Heavy", 24));
            layout.setColor(ColorA(1, 0, 0, 1));
            layout.addLine("Gel");
            texture = gl::createTextTexture(layout);
        }
        gl::draw(texture, glm::vec2(4, 4));
    });
    const InkBox ink = redInk(frame);
    ASSERT_GT(ink.count, 40);
    // The ink must stay within the texture's drawn rectangle.
    EXPECT_GE(ink.x1, 4);
    EXPECT_LE(ink.x2, 4 + texture->getWidth());
    EXPECT_LE(ink.y2, 4 + texture->getHeight());
    // Transparent white around the glyphs leaves the black background untouched.
    EXPECT_EQ(frame.pixel(2, 2)[0], 0);
}
