/*
 * Draws sliders into a recording backend and checks the recorded primitives in order: their kind,
 * rectangle or points, radius and colour. The Bar, Block and Graph styles are covered, together
 * with disabled fading, notch dots and lines, icon tints and value text. laidOutBar and
 * laidOutBlock give fixed geometries whose numbers the expectations are worked from. ScopedFont
 * installs a font provider that records the scales asked for. glyphsOf draws the expected text
 * into a separate recorder, and expectText compares its glyph rectangles with those the slider
 * recorded.
 */
#include "platform/gfx/App.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "platform/text/Font.h"
#include "platform/text/TextureFont.h"
#include "ui/Layout.h"
#include "ui/Slider.h"
#include "ui/UIFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmor {
namespace {

using gl::PrimitiveKind;

// The two interface fonts, installed for one test and removed afterwards; records the scales
// asked for.
struct ScopedFont {
    // The 12-point font serves scale 1, and the 24-point font serves scale 2 and is drawn at half
    // size.
    std::shared_ptr<gl::TextureFont> plain = gl::TextureFont::create(Font("Avenir-Medium", 12));
    std::shared_ptr<gl::TextureFont> doubled = gl::TextureFont::create(Font("Avenir-Medium", 24));
    std::vector<int> askedScales;
    ScopedFont() {
        // The lambda captures this, so a ScopedFont must stay where it is for as long as it is
        // installed.
        setUIFontProvider([this](int scale, int* fontScale) {
            askedScales.push_back(scale);
            if (fontScale)
                *fontScale = scale == 2 ? 2 : 1;
            return scale == 2 ? doubled : plain;
        });
    }
    // Installing an empty provider leaves later tests without a font.
    ~ScopedFont() { setUIFontProvider({}); }
};

// The glyph quads that drawing text with the font at a baseline and scale records.
std::vector<gl::DrawRecord> glyphsOf(gl::TextureFont& font, const std::string& text, glm::vec2 baseline,
                                     float scale) {
    // A recorder of its own keeps the reference glyphs out of the records of the drawing under
    // test.
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    font.drawString(text, baseline, gl::TextureFont::DrawOptions().scale(scale));
    return rec.recordsOf(PrimitiveKind::Texture);
}

// The recorded glyphs are those of the text drawn at that baseline.
void expectText(const std::vector<gl::DrawRecord>& recorded, gl::TextureFont& font, const std::string& text,
                glm::vec2 baseline, float scale) {
    auto expected = glyphsOf(font, text, baseline, scale);
    // An empty reference would let any empty recording pass, so at least one glyph is required.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(recorded.size(), expected.size());
    // Only glyph rectangles are compared; colours are checked by the callers.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(recorded[i].primitive.rect, expected[i].primitive.rect) << i;
}

class SliderDraw : public ::testing::Test {
protected:
    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
};

// The in-width layout of the examples: bar from (42, 13) to (175, 13).
Slider laidOutBar() {
    // Boxes 26 wide with a 16-point gap put the bar ends at 26 + 16 = 42 and 217 - 26 - 16 = 175,
    // at half the box height, 13.
    Slider s;
    s.mIconSize[0] = s.mIconSize[1] = {20, 20};
    s.doLayoutInWidth(217, 16, {26, 26});
    return s;
}

Slider laidOutBlock() {
    // A 135x23 block whose values map to 0..200, so the label text is 200 times the value; 13 is
    // the gap left between the bar and its icons.
    Slider s;
    s.mStyle = Slider::Block;
    s.mValueMappedHi = 200;
    s.mBlockCornerRadius = 4;
    s.doLayoutFromBar({135, 23}, 13);
    return s;
}

ColorA rgba(const Color& c, float a = 1) {
    return ColorA(c, a);
}

// Colours come out of blend arithmetic, so each channel is compared within 1e-6 rather than
// exactly.
void expectColor(const ColorA& actual, const ColorA& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

TEST_F(SliderDraw, BarLineShadowAndHandle) {
    Slider s = laidOutBar();
    s.draw(-1);
    auto lines = rec.recordsOf(PrimitiveKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The bar line sits half a point below the endpoints' y of 13.
    EXPECT_EQ(lines[0].primitive.points, (std::vector<glm::vec2>{{42, 13.5f}, {175, 13.5f}}));
    expectColor(lines[0].color, rgba(kLayout.mSliderBarColor));

    auto fills = rec.recordsOf(PrimitiveKind::SolidRoundedRect);
    ASSERT_EQ(fills.size(), 2u);
    // The shadow is the handle rectangle moved 3 down and recorded before it, so the handle is
    // drawn over it.
    EXPECT_EQ(fills[0].primitive.rect, Rectf(101.5f, 6.5f, 116.5f, 25.5f)); // shadow, 3 down
    expectColor(fills[0].color, ColorA(0, 0, 0, 0.15f));
    EXPECT_EQ(fills[1].primitive.rect, Rectf(101.5f, 3.5f, 116.5f, 22.5f));
    EXPECT_EQ(fills[1].primitive.radius, 4.f);
    expectColor(fills[1].color, rgba(kLayout.mSliderHandleColor));
    auto outline = rec.recordsOf(PrimitiveKind::StrokedRoundedRect);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].primitive.rect, fills[1].primitive.rect);
    // The outline uses the same rectangle as the handle fill, in the handle colour scaled by 0.5.
    expectColor(outline[0].color, rgba(kLayout.mSliderHandleColor, 1) * 0.5f);
    // Drawing leaves the current colour as it found it.
    EXPECT_EQ(gl::getColor(), ColorA::white());
}

TEST_F(SliderDraw, DisabledBarIsFadedAndHasNoShadow) {
    Slider s = laidOutBar();
    s.mIsEnabled = false;
    s.draw(-1);
    Color bar = kLayout.mSliderBarColor;
    Color handle = kLayout.mSliderHandleColor;
    // A disabled bar line moves 75% of the way to white: a channel of 0.2 becomes 0.2 + 0.8 * 0.75
    // = 0.8.
    expectColor(
        rec.recordsOf(PrimitiveKind::Line)[0].color,
        ColorA(bar.r + (1 - bar.r) * 0.75f, bar.g + (1 - bar.g) * 0.75f, bar.b + (1 - bar.b) * 0.75f, 1));
    // A disabled handle has no shadow and is faded 50% toward white.
    auto fills = rec.recordsOf(PrimitiveKind::SolidRoundedRect);
    ASSERT_EQ(fills.size(), 1u);
    expectColor(fills[0].color, ColorA(handle.r + (1 - handle.r) * 0.5f, handle.g + (1 - handle.g) * 0.5f,
                                       handle.b + (1 - handle.b) * 0.5f, 1));
}

TEST_F(SliderDraw, BarNotchesAreRoundedPointsOnlyWithTheSnapAction) {
    Slider s = laidOutBar();
    s.mNotches = {0, 0.25f, 1};
    s.draw(-1);
    // Notches set without the snap action are not drawn.
    EXPECT_EQ(rec.count(PrimitiveKind::SolidCircle), 0u);

    s.mNotchAction = Slider::SnapToNearestWithinDist;
    s.draw(-1);
    auto dots = rec.recordsOf(PrimitiveKind::SolidCircle);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0].primitive.center, glm::vec2(42, 13));
    // A notch sits at 42 + 0.25 * 133 = 75.25 along the bar, and its centre is rounded to a whole
    // point.
    EXPECT_EQ(dots[1].primitive.center, glm::vec2(75, 13)); // 75.25 rounds to 75
    EXPECT_EQ(dots[2].primitive.center, glm::vec2(175, 13));
    EXPECT_EQ(dots[0].primitive.radius, 2.5f);
    // The dots use the bar colour at half strength.
    expectColor(dots[0].color, rgba(kLayout.mSliderBarColor * 0.5f));

    // Clears the records of the earlier draws so only the disabled draw is examined.
    rec.reset();
    s.mIsEnabled = false;
    s.draw(-1);
    // This is the half-strength colour faded 75% toward white: 0.5 * bar * 0.25 + 0.75.
    expectColor(rec.recordsOf(PrimitiveKind::SolidCircle)[0].color,
                rgba(kLayout.mSliderBarColor * 0.125f + Color::gray(0.75f)));
}

TEST_F(SliderDraw, BlockBackgroundFillAndNotchLines) {
    Slider s = laidOutBlock();
    s.mValue = 0.3f;
    s.mBlockBackColor = ColorA(0.8f, 0.7f, 0.6f, 0.2f); // its own alpha is ignored
    s.mNotches = {0.5f};
    s.mNotchAction = Slider::SnapToNearestWithinDist;
    s.draw(-1);
    auto fills = rec.recordsOf(PrimitiveKind::SolidRoundedRect);
    ASSERT_EQ(fills.size(), 2u);
    // The background fills the whole block with the corner radius and is drawn first.
    EXPECT_EQ(fills[0].primitive.rect, Rectf(0, 0, 135, 23));
    EXPECT_EQ(fills[0].primitive.radius, 4.f);
    expectColor(fills[0].color, ColorA(0.8f, 0.7f, 0.6f, 1));
    // The value fill is 0.3 * 135 = 40.5 wide and is drawn in gray at the value's level, 0.3.
    EXPECT_EQ(fills[1].primitive.rect, Rectf(0, 0, 40.5f, 23));
    expectColor(fills[1].color, ColorA(0.3f, 0.3f, 0.3f, 1));
    auto lines = rec.recordsOf(PrimitiveKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The notch at 0.5 is a vertical line across the block's full height at 0.5 * 135 = 67.5.
    EXPECT_EQ(lines[0].primitive.points, (std::vector<glm::vec2>{{67.5f, 0}, {67.5f, 23}})); // 67.5 -> 68
    expectColor(lines[0].color, ColorA(0.24f, 0.24f, 0.24f, 1));
    EXPECT_EQ(rec.count(PrimitiveKind::StrokedRoundedRect), 0u); // no handle
}

// The fill's corner radius is capped at half the fill's width.
TEST_F(SliderDraw, BlockCornersFollowTheFillAndDisabledHalvesAlpha) {
    Slider s = laidOutBlock();
    s.mValue = 0.02f; // a fill 2.7 points wide: radius 1.35
    s.mIsEnabled = false;
    s.draw(-1);
    auto fills = rec.recordsOf(PrimitiveKind::SolidRoundedRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_FLOAT_EQ(fills[1].primitive.radius, 1.35f);
    // Disabled halves the alpha of both fills.
    EXPECT_EQ(fills[0].color.a, 0.5f);
    EXPECT_EQ(fills[1].color.a, 0.5f);

    rec.reset();
    // With a radius of 0 both fills become plain rectangles.
    s.mBlockCornerRadius = 0;
    s.draw(-1);
    EXPECT_EQ(rec.count(PrimitiveKind::SolidRoundedRect), 0u);
    EXPECT_EQ(rec.count(PrimitiveKind::SolidRect), 2u);
}

// No graph height is set, so the 32 seen here is the default: the top guide line is at y 40 - 32 =
// 8.
TEST_F(SliderDraw, GraphColumnsAndNoNotchesOrHandle) {
    Slider s;
    s.mStyle = Slider::Graph;
    s.mEndpoint[0] = {0, 40};
    s.mEndpoint[1] = {140, 40};
    s.mGraphValues = {0.5f, 0, 1, 0.25f};
    s.mNotches = {0, 1};
    s.mNotchAction = Slider::SnapToNearestWithinDist;
    s.draw(-1);
    auto lines = rec.recordsOf(PrimitiveKind::Line);
    // One guide line plus one base line per column: 1 + 4 = 5.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].primitive.points, (std::vector<glm::vec2>{{0, 8}, {140, 8}}));
    expectColor(lines[0].color, ColorA(0.9f, 0.9f, 1, 1));
    // The four columns are 35 wide. Column 1 spans 35..70, and its base line is inset one point on
    // each side.
    EXPECT_EQ(lines[2].primitive.points, (std::vector<glm::vec2>{{36, 40}, {69, 40}}));
    expectColor(lines[2].color, rgba(kLayout.mSliderBarColor));
    auto columns = rec.recordsOf(PrimitiveKind::SolidRect);
    ASSERT_EQ(columns.size(), 4u);
    // Column 0 (value 0.5) rises 16 of the 32 points, to y 24, and is inset one point at each
    // side.
    EXPECT_EQ(columns[0].primitive.rect, Rectf(1, 24, 34, 40));
    // Column 2 (value 1) reaches the top, y 8.
    EXPECT_EQ(columns[2].primitive.rect, Rectf(71, 8, 104, 40));
    expectColor(columns[0].color, rgba(kLayout.mSliderHandleColor));
    // The graph style draws neither notch dots nor a handle, even with the snap action set.
    EXPECT_EQ(rec.count(PrimitiveKind::SolidCircle), 0u);
    EXPECT_EQ(rec.count(PrimitiveKind::SolidRoundedRect), 0u);

    rec.reset();
    s.mGraphValues.clear();
    s.draw(-1);
    // With no values only the guide line remains.
    EXPECT_EQ(rec.count(PrimitiveKind::Line), 1u);
}

TEST_F(SliderDraw, IconsAreTintedByState) {
    Slider s = laidOutBar();
    auto texture = gl::Texture2d::create(20, 20);
    s.mIcon[0] = s.mIcon[1] = texture;
    struct Case {
        bool enabled;
        int highlight;
        ColorA lo, hi;
    };
    // A highlighted icon is drawn in half gray. Disabled icons are drawn in 0.85 gray at half
    // alpha whatever the highlight.
    const ColorA white = ColorA::white(), dark(0.5f, 0.5f, 0.5f, 1), faded(0.85f, 0.85f, 0.85f, 0.5f);
    for (Case c : {Case{true, -1, white, white}, Case{true, 0, dark, white}, Case{true, 1, white, dark},
                   Case{false, 1, faded, faded}}) {
        rec.reset();
        s.mIsEnabled = c.enabled;
        s.draw(c.highlight);
        auto icons = rec.recordsOf(PrimitiveKind::Texture);
        ASSERT_EQ(icons.size(), 2u);
        // The icons are drawn in the rectangles the layout gave them, whatever their tint.
        EXPECT_EQ(icons[0].primitive.rect, Rectf(3, 3, 23, 23));
        EXPECT_EQ(icons[1].primitive.rect, Rectf(194, 3, 214, 23));
        expectColor(icons[0].color, c.lo);
        expectColor(icons[1].color, c.hi);
    }
    rec.reset();
    // An end with no icon texture draws nothing.
    s.mIcon[1] = nullptr;
    s.draw(-1);
    EXPECT_EQ(rec.count(PrimitiveKind::Texture), 1u);
}

TEST_F(SliderDraw, TextLabelNeedsATextFunctionAndAFont) {
    Slider s = laidOutBar();
    s.mMappedValueToString = [](float v) { return std::to_string(int(v * 100)); };
    // A text function without a font draws no label.
    s.draw(-1); // no font installed
    EXPECT_EQ(rec.count(PrimitiveKind::Texture), 0u);

    ScopedFont font;
    s.mMappedValueToString = nullptr;
    s.draw(-1);
    // Without a text function the font provider is not even asked.
    EXPECT_TRUE(font.askedScales.empty());
    EXPECT_EQ(rec.count(PrimitiveKind::Texture), 0u);
}

TEST_F(SliderDraw, BarTextIsCentredUnderTheHandle) {
    ScopedFont font;
    Slider s = laidOutBar();
    // The value is 0.5 here, so the text shows 0.5 * 200 = 100.
    s.mValueMappedHi = 200;
    s.mTextLabelColor = ColorA(0.1f, 0.2f, 0.3f, 1);
    s.mMappedValueToString = [](float v) { return std::to_string(int(v)); };
    s.draw(-1);
    float width = font.plain->measureString("100").x;
    ASSERT_GT(width, 0.f);
    // Handle (100.5, 3, 116.5, 23): centred under it, baseline 15 points below it.
    auto glyphs = rec.recordsOf(PrimitiveKind::Texture);
    // Centring under the handle's centre at 108.5 gives 108.5 - width / 2 = (217 - width) / 2, and
    // the baseline is 23 + 15 = 38.
    expectText(glyphs, *font.plain, "100", glm::vec2(std::round((217 - width) / 2), 38), 1);
    expectColor(glyphs[0].color, s.mTextLabelColor);
    // One label means one request, at scale 1.
    EXPECT_EQ(font.askedScales, std::vector<int>{1});
}

TEST_F(SliderDraw, BlockTextSitsBesideTheFillEnd) {
    ScopedFont font;
    Slider s = laidOutBlock();
    s.mMappedValueToString = [](float v) { return std::to_string(int(v)); };
    s.mValue = 0.3f;
    s.draw(-1);
    // The 0.3 fill ends at 40.5. The text starts 8 points past that end and sits on baseline 15.
    expectText(rec.recordsOf(PrimitiveKind::Texture), *font.plain, "60", {49, 15}, 1); // from 48.5

    rec.reset();
    s.mValue = 0.8f;
    s.draw(-1);
    // The text ends 8 points left of the fill's end at 108.
    float width = font.plain->measureString("160").x;
    // At 0.8 the fill ends at 108 and the text is placed inside it instead.
    expectText(rec.recordsOf(PrimitiveKind::Texture), *font.plain, "160", {std::round(100 - width), 15}, 1);
}

TEST_F(SliderDraw, DoubleScaleUsesTheDoubleFontAtHalfScale) {
    ScopedFont font;
    // Content scale 2 makes the slider ask the provider for scale 2.
    setWindowContentScaleOverride(2);
    Slider s = laidOutBlock();
    s.mMappedValueToString = [](float v) { return std::to_string(int(v)); };
    s.mValue = 0.8f;
    s.draw(-1);
    // Cleared before the checks, so a failing expectation cannot leave the override set for later
    // tests.
    setWindowContentScaleOverride(0);
    EXPECT_EQ(font.askedScales, std::vector<int>{2});
    // The double-size font's width in points is half its pixel width.
    float width = font.doubled->measureString("160").x / 2;
    expectText(rec.recordsOf(PrimitiveKind::Texture), *font.doubled, "160", {std::round(100 - width), 15},
               0.5f);
}

} // namespace
} // namespace velmor
