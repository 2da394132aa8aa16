/*
 * Tests a text layout that renders lines of text into an 8-bit RGBA surface. The helpers in the
 * anonymous namespace build a one-line layout and scan the rendered surface for ink, meaning
 * pixels with alpha above zero. The tests check several things: that surface size comes from
 * advance width and line height rounded up, that colour is stored unpremultiplied over a
 * transparent white background, that text alpha scales coverage, that an opaque background is
 * blended, that spaces keep their width, that empty input gives an empty surface, and that lines
 * stack with right alignment.
 */
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmor;

namespace {

// Clears to transparent white before drawing, so any pixel the glyphs never touch keeps alpha 0;
// the default colour (0.2, 0.4, 0.6) becomes bytes (51, 102, 153).
Surface8u renderOneLine(const std::string& text, float size, ColorA color = ColorA(0.2f, 0.4f, 0.6f, 1)) {
    TextLayout layout;
    layout.clear(ColorA(1, 1, 1, 0));
    layout.setFont(Font("Avenir-Medium", size));
    layout.setColor(color);
    layout.addLine(text);
    return layout.render();
}

// Counts pixels with any coverage at all, so faint antialiased edges count as much as solid ones.
int inkedPixels(const Surface8u& s) {
    int n = 0;
    for (int y = 0; y < s.getHeight(); ++y)
        for (int x = 0; x < s.getWidth(); ++x)
            n += s.pixel(x, y)[3] > 0;
    return n;
}

// Leftmost column holding any ink, or -1.
int firstInkColumn(const Surface8u& s) {
    for (int x = 0; x < s.getWidth(); ++x)
        for (int y = 0; y < s.getHeight(); ++y)
            if (s.pixel(x, y)[3] > 0)
                return x;
    return -1;
}

} // namespace

// Surface size must be exactly the ceiling of the measured advance and of ascent plus descent,
// checked at three sizes.
TEST(TextLayout, SizeIsAdvanceAndLineHeightRoundedUp) {
    for (float size : {12.0f, 24.0f, 36.0f}) {
        const Font font("Avenir-Medium", size);
        const Surface8u s = renderOneLine("Buffer + Dyes", size);
        EXPECT_TRUE(s.hasAlpha());
        EXPECT_EQ(s.getWidth(), int(std::ceil(font.measureLine("Buffer + Dyes")))) << size;
        EXPECT_EQ(s.getHeight(), int(std::ceil(font.getAscent() + font.getDescent()))) << size;
    }
    // Doubling the size should double both dimensions, give or take 2 pixels, because each
    // dimension is rounded up separately.
    const Surface8u s1 = renderOneLine("Sample", 12);
    const Surface8u s2 = renderOneLine("Sample", 24);
    EXPECT_NEAR(s2.getWidth(), 2 * s1.getWidth(), 2);
    EXPECT_NEAR(s2.getHeight(), 2 * s1.getHeight(), 2);
}

TEST(TextLayout, BackgroundIsTransparentWhiteAndGlyphsCarryTheColour) {
    // The two leading spaces keep the top-left corner free of ink, so it shows the cleared colour.
    const Surface8u s = renderOneLine("  Gel", 24);
    ASSERT_FALSE(s.empty());
    // The clear colour (1, 1, 1, 0) must come back as bytes (255, 255, 255, 0).
    const uint8_t* corner = s.pixel(0, 0);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[2], 255);
    EXPECT_EQ(corner[3], 0);
    int opaque = 0;
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) {
            const uint8_t* p = s.pixel(x, y);
            if (p[3] == 0)
                continue;
            // Unpremultiplied: even a faint edge pixel has the full text colour.
            ASSERT_EQ(p[0], 51) << x << "," << y;
            ASSERT_EQ(p[1], 102);
            ASSERT_EQ(p[2], 153);
            opaque += p[3] == 255;
        }
    }
    // Requiring some fully opaque pixels rules out output that is all edge pixels.
    EXPECT_GT(opaque, 20);
}

TEST(TextLayout, TextAlphaScalesCoverage) {
    // With colour alpha 0.5, full coverage becomes 0.5 × 255 = 127.5, and the test expects this to
    // round to 128.
    const Surface8u s = renderOneLine("H", 24, ColorA(0, 0, 0, 0.5f));
    int maxAlpha = 0;
    for (int y = 0; y < s.getHeight(); ++y)
        for (int x = 0; x < s.getWidth(); ++x)
            maxAlpha = std::max<int>(maxAlpha, s.pixel(x, y)[3]);
    EXPECT_EQ(maxAlpha, 128);
}

// An opaque white clear means glyphs are blended over white rather than stored with coverage in
// alpha.
TEST(TextLayout, OpaqueClearColourIsBlendedOver) {
    TextLayout layout;
    layout.clear(ColorA(1, 1, 1, 1));
    layout.setFont(Font("Avenir-Heavy", 24));
    layout.setColor(ColorA(0, 0, 0, 1));
    layout.addLine("I");
    const Surface8u s = layout.render();
    bool sawBlack = false, sawGrey = false;
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) {
            const uint8_t* p = s.pixel(x, y);
            // Every pixel stays opaque, and because black text on white blends to equal channels,
            // each pixel must be a pure grey level.
            ASSERT_EQ(p[3], 255);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
            sawBlack |= p[0] == 0;
            // A mid grey shows that edge coverage was blended in, not thresholded to black or
            // white.
            sawGrey |= p[0] > 0 && p[0] < 255;
        }
    }
    EXPECT_TRUE(sawBlack);
    EXPECT_TRUE(sawGrey);
}

TEST(TextLayout, EllipsisRendersAsOneGlyph) {
    const Font font("Avenir-Medium", 24);
    const Surface8u one = renderOneLine("\xE2\x80\xA6", 24);
    // A single code point given as UTF-8 must lay out as one glyph, so the width equals that
    // glyph's advance rounded up.
    EXPECT_EQ(one.getWidth(), int(std::ceil(font.getAdvance(font.getGlyphIndex(U'\u2026')))));
    EXPECT_GT(inkedPixels(one), 0);
}

TEST(TextLayout, LeadingAndTrailingSpacesKeepTheirWidth) {
    const Font font("Avenir-Medium", 12);
    const float space = font.measureLine(" ");
    ASSERT_GT(space, 0);
    const Surface8u bare = renderOneLine("x", 12);
    const Surface8u padded = renderOneLine("  x  ", 12);
    // Two leading and two trailing spaces add four space advances to the width; trailing spaces
    // are not trimmed.
    EXPECT_EQ(padded.getWidth(), int(std::ceil(font.measureLine("x") + 4 * space)));
    // The ink moves right by the two leading spaces.
    EXPECT_NEAR(firstInkColumn(padded), firstInkColumn(bare) + 2 * space, 1.0f);
    // A line of only spaces still has width but no ink.
    const Surface8u blanks = renderOneLine("   ", 12);
    EXPECT_EQ(blanks.getWidth(), int(std::ceil(3 * space)));
    EXPECT_EQ(inkedPixels(blanks), 0);
}

TEST(TextLayout, EmptyTextGivesEmptySurface) {
    // Both an empty line and a layout with no lines render an empty surface.
    EXPECT_TRUE(renderOneLine("", 12).empty());
    EXPECT_TRUE(TextLayout().render().empty());
    // These raw bytes must not make rendering throw.
    EXPECT_NO_THROW(renderOneLine("\xFF\xFE", 12));
}

TEST(TextLayout, LinesStackAndRightAlign) {
    const Font font("Avenir-Medium", 24);
    TextLayout layout;
    layout.clear(ColorA(1, 1, 1, 0));
    layout.setFont(font);
    layout.setColor(ColorA(1, 0, 0, 1));
    layout.addLine("Agarose gel");
    layout.setColor(ColorA(0, 0, 1, 1));
    layout.addRightLine("I");
    const Surface8u s = layout.render();
    const float lineHeight = font.getAscent() + font.getDescent();
    // Two lines stack with no extra leading, so the height is the ceiling of twice ascent plus
    // descent.
    EXPECT_EQ(s.getHeight(), int(std::ceil(2 * lineHeight)));
    // The width follows the wider line; the right-aligned "I" adds nothing.
    EXPECT_EQ(s.getWidth(), int(std::ceil(font.measureLine("Agarose gel"))));
    // The second line is blue and sits at the right edge.
    int blueMinX = s.getWidth();
    // Rows from the rounded-up first line height down belong to the second line only.
    for (int y = int(std::ceil(lineHeight)); y < s.getHeight(); ++y)
        for (int x = 0; x < s.getWidth(); ++x)
            if (s.pixel(x, y)[3] > 0) {
                // Colour is stored unpremultiplied, so every inked pixel of the blue line has a
                // blue channel of exactly 255.
                EXPECT_EQ(s.pixel(x, y)[2], 255);
                blueMinX = std::min(blueMinX, x);
            }
    // The ink of the right-aligned line starts no further left than one "I" advance from the right
    // edge, with 1 pixel of slack.
    EXPECT_GT(blueMinX, s.getWidth() - int(std::ceil(font.measureLine("I"))) - 1);
}
