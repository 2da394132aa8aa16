/*
 * Checks how font names are mapped to installed files, and checks a Font's metrics, line layout
 * and glyph bitmaps. FontMatcher first splits a name into a family and style request, then chooses
 * among the font paths it was given, falling back to DejaVu Sans. Font builds on that mapping and
 * always ends up with a face. Tests that need particular files on disk skip when those files are
 * absent.
 */
#include "platform/text/Font.h"
#include "platform/text/FontMatcher.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace velmor;

namespace {

const std::string kLatoMedium = "/usr/share/fonts/truetype/lato/Lato-Medium.ttf";
const std::string kLatoHeavy = "/usr/share/fonts/truetype/lato/Lato-Heavy.ttf";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Used to skip tests whose font files are not present.
bool exists(const std::string& path) {
    return boost::filesystem::exists(path);
}

// Only the file name is compared, so a match may come from any directory.
std::string fileName(const std::string& path) {
    return boost::filesystem::path(path).filename().string();
}

} // namespace

// The name is split at its hyphen into family and style, and the Avenir family is requested as
// Lato. A name without a hyphen gives an empty style.
TEST(FontMatcher, RequestTable) {
    struct Case {
        std::string name, family, style;
    };
    for (const Case& c : {Case{"Avenir-Medium", "Lato", "Medium"}, Case{"Avenir-Heavy", "Lato", "Heavy"},
                          Case{"DejaVu Sans-Bold", "DejaVu Sans", "Bold"}, Case{"Lato", "Lato", ""}}) {
        const FontRequest r = FontMatcher::requestForName(c.name);
        EXPECT_EQ(r.family, c.family) << c.name;
        EXPECT_EQ(r.style, c.style) << c.name;
    }
}

TEST(FontMatcher, PicksLatoFacesWhenInstalled) {
    if (!exists(kLatoMedium) || !exists(kLatoHeavy) || !exists(kDejaVu))
        GTEST_SKIP() << "Lato or DejaVu Sans not installed";
    // DejaVu comes first in the list, yet Lato is chosen, so the order of the list does not
    // override the requested family.
    const FontMatcher matcher({kDejaVu, kLatoMedium, kLatoHeavy});
    const FontFileMatch medium = matcher.match("Avenir-Medium");
    ASSERT_TRUE(medium.found);
    EXPECT_EQ(medium.family, "Lato");
    EXPECT_EQ(fileName(medium.path), "Lato-Medium.ttf");
    const FontFileMatch heavy = matcher.match("Avenir-Heavy");
    ASSERT_TRUE(heavy.found);
    EXPECT_EQ(fileName(heavy.path), "Lato-Heavy.ttf");
}

TEST(FontMatcher, FallsBackToDejaVuWithoutLato) {
    if (!exists(kDejaVu) || !exists(kDejaVuBold))
        GTEST_SKIP() << "DejaVu Sans not installed";
    const FontMatcher matcher({kDejaVu, kDejaVuBold});
    const FontFileMatch medium = matcher.match("Avenir-Medium");
    ASSERT_TRUE(medium.found);
    EXPECT_EQ(medium.family, "DejaVu Sans");
    EXPECT_EQ(fileName(medium.path), "DejaVuSans.ttf");
    // The heavy face falls back to the bold one.
    EXPECT_EQ(fileName(matcher.match("Avenir-Heavy").path), "DejaVuSans-Bold.ttf");
    // An unknown family with an unknown style still ends at DejaVu Sans.
    EXPECT_EQ(matcher.match("No Such Family-Italic").family, "DejaVu Sans");
}

TEST(FontMatcher, NoFontsAtAllIsNotAnError) {
    // An empty list only makes match report found as false; it does not throw.
    const FontMatcher matcher(std::vector<std::string>{});
    EXPECT_FALSE(matcher.match("Avenir-Medium").found);
}

// Odd names such as an empty one, "-" or a trailing hyphen must neither throw nor leave the Font
// without a face.
TEST(Font, SystemMappingNeverThrows) {
    for (const char* name : {"Avenir-Medium", "Avenir-Heavy", "Helvetica", "", "-", "Zz-"}) {
        EXPECT_NO_THROW({
            const Font font(name, 12);
            EXPECT_TRUE(font.hasFace()) << name;
        }) << name;
    }
    if (exists(kLatoMedium)) {
        EXPECT_EQ(Font("Avenir-Medium", 12).getFamily(), "Lato");
    }
    EXPECT_EQ(Font("No Such Family", 12).getFamily(), "DejaVu Sans");
}

// Metrics scale linearly with size: doubling it doubles the ascent, the descent and the measured
// width, with no rounding anywhere.
TEST(Font, MetricsArePositiveUnroundedAndScale) {
    const Font small("Avenir-Medium", 12);
    const Font large("Avenir-Medium", 24);
    EXPECT_GT(small.getAscent(), 0);
    EXPECT_GT(small.getDescent(), 0);
    EXPECT_FLOAT_EQ(large.getAscent(), 2 * small.getAscent());
    EXPECT_FLOAT_EQ(large.getDescent(), 2 * small.getDescent());
    // Lato's and DejaVu's ascents at 12 pixels are not whole numbers.
    EXPECT_NE(small.getAscent(), std::round(small.getAscent()));
    EXPECT_FLOAT_EQ(large.measureLine("Buffer"), 2 * small.measureLine("Buffer"));
}

// Faces are shared by name and size, so the same pair returns the same face and a different size
// returns a different one.
TEST(Font, FacesAreShared) {
    const Font a("Avenir-Heavy", 24);
    const Font b("Avenir-Heavy", 24);
    const Font c("Avenir-Heavy", 12);
    EXPECT_EQ(a.getFace(), b.getFace());
    EXPECT_NE(a.getFace(), c.getFace());
}

// Sizes are clamped to the range 1 to 1024, and NaN becomes 1.
TEST(Font, OddSizesAreClamped) {
    EXPECT_EQ(Font("Avenir-Medium", 0).getSize(), 1);
    EXPECT_EQ(Font("Avenir-Medium", std::nanf("")).getSize(), 1);
    EXPECT_EQ(Font("Avenir-Medium", 1e9f).getSize(), 1024);
}

// The three-byte UTF-8 sequence must lay out as the single, non-zero glyph that getGlyphIndex
// gives for U+2026. Three ASCII dots stay as three separate glyphs.
TEST(Font, EllipsisIsOneGlyph) {
    const Font font("Avenir-Medium", 12);
    const auto glyphs = font.layoutLine("\xE2\x80\xA6");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_NE(glyphs[0].index, 0u);
    EXPECT_EQ(glyphs[0].index, font.getGlyphIndex(U'\u2026'));
    EXPECT_EQ(font.layoutLine("...").size(), 3u);
}

// Glyph x positions start at 0 and increase, and the returned advance reaches past the last
// glyph's x. Tabs and newlines add no width, and an empty line measures 0.
TEST(Font, LineLayoutAdvancesAndSkipsControls) {
    const Font font("Avenir-Medium", 12);
    float advance = 0;
    const auto glyphs = font.layoutLine("a b", &advance);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].x, 0);
    EXPECT_GT(glyphs[1].x, 0);
    EXPECT_GT(glyphs[2].x, glyphs[1].x);
    EXPECT_GT(advance, glyphs[2].x);
    EXPECT_FLOAT_EQ(font.measureLine("a\tb\n"), font.measureLine("ab"));
    EXPECT_EQ(font.measureLine(""), 0);
}

// The coverage buffer holds one byte per pixel, width times height in all, and at least one pixel
// must be fully covered (255). top is measured above the baseline. A space rasterizes to an empty
// buffer.
TEST(Font, RasterizedGlyphHasInk) {
    const Font font("Avenir-Heavy", 24);
    const GlyphBitmap bitmap = font.rasterizeGlyph(font.getGlyphIndex(U'H'));
    ASSERT_GT(bitmap.width, 0);
    ASSERT_GT(bitmap.height, 0);
    EXPECT_EQ(bitmap.coverage.size(), size_t(bitmap.width * bitmap.height));
    EXPECT_GT(bitmap.top, 10); // an upper-case letter stands well above the baseline
    EXPECT_NE(std::count(bitmap.coverage.begin(), bitmap.coverage.end(), uint8_t(255)), 0);
    const GlyphBitmap space = font.rasterizeGlyph(font.getGlyphIndex(U' '));
    EXPECT_TRUE(space.coverage.empty());
}
