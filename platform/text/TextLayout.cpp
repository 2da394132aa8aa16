/*
 * Renders a TextLayout's lines into an RGBA byte surface. render lays out every line once, which
 * gives the canvas size from the widest advance and the summed line heights, then rasterizes each
 * glyph at its sub-pixel position. Each glyph's coverage is blended onto a float Canvas filled
 * with the clear colour, and the canvas is converted to bytes at the end. Right-aligned lines
 * start at the canvas width minus their own advance.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// Unpremultiplied float canvas; glyph coverage is laid over it with the "over" rule, so
// colour survives at low coverage and the clear colour survives where nothing is drawn.
class Canvas {
public:
    // Pixels are stored row-major; the size_t product keeps width * height from overflowing int
    // before the vector is sized.
    Canvas(int width, int height, const ColorA& clear)
        : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height), clear) {}

    // glyph.top is measured upward from the baseline, so bitmap row 0 lands at baselineY - top:
    // top 10 on baseline 20 starts at y 10. Rows and columns outside the canvas are clipped one by
    // one rather than rejecting the whole glyph.
    void blendGlyph(const GlyphBitmap& glyph, int originX, int baselineY, const ColorA& color) {
        for (int row = 0; row < glyph.height; ++row) {
            const int y = baselineY - glyph.top + row;
            if (y < 0 || y >= mHeight)
                continue;
            for (int col = 0; col < glyph.width; ++col) {
                const int x = originX + glyph.left + col;
                const uint8_t cover = glyph.coverage[size_t(row) * size_t(glyph.width) + size_t(col)];
                if (x < 0 || x >= mWidth || cover == 0)
                    continue;
                // Source alpha is the colour's alpha scaled by coverage: alpha 0.5 at coverage 255
                // gives 0.5, and at coverage 51 it gives 0.1.
                over(mPixels[size_t(y) * size_t(mWidth) + size_t(x)], color, color.a * float(cover) / 255.0f);
            }
        }
    }

    Surface8u toSurface() const {
        Surface8u surface(mWidth, mHeight, true);
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                const ColorA& c = mPixels[size_t(y) * size_t(mWidth) + size_t(x)];
                uint8_t* p = surface.pixel(x, y);
                p[0] = toByte(c.r);
                p[1] = toByte(c.g);
                p[2] = toByte(c.b);
                p[3] = toByte(c.a);
            }
        }
        return surface;
    }

private:
    // Unpremultiplied "over": the result alpha is sa + da(1 - sa), and the colour is a weighted
    // average. Onto a clear pixel (da 0) at sa 0.4, keep is 0 and the colour is exactly the source
    // colour at alpha 0.4, so thin edges keep their hue. When both alphas are 0, the early return
    // leaves dst untouched instead of dividing by zero.
    static void over(ColorA& dst, const ColorA& src, float srcAlpha) {
        const float outAlpha = srcAlpha + dst.a * (1.0f - srcAlpha);
        if (outAlpha <= 0.0f)
            return;
        const float keep = dst.a * (1.0f - srcAlpha);
        dst.r = (src.r * srcAlpha + dst.r * keep) / outAlpha;
        dst.g = (src.g * srcAlpha + dst.g * keep) / outAlpha;
        dst.b = (src.b * srcAlpha + dst.b * keep) / outAlpha;
        dst.a = outAlpha;
    }

    // Values are clamped to 0..1 before scaling and then rounded: 0.5 becomes 127.5, which rounds
    // to 128.
    static uint8_t toByte(float v) { return uint8_t(std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

    int mWidth;
    int mHeight;
    std::vector<ColorA> mPixels;
};

} // namespace

Surface8u TextLayout::render() const {
    // Each line is laid out once: the advances size the canvas, the glyphs are then drawn.
    float maxAdvance = 0;
    float totalHeight = 0;
    // layoutLine writes each line's advance through the pointer, so this vector must be sized
    // before the loop.
    std::vector<float> advances(mLines.size());
    std::vector<std::vector<PlacedGlyph>> glyphs;
    glyphs.reserve(mLines.size());
    for (size_t i = 0; i < mLines.size(); ++i) {
        const Line& line = mLines[i];
        glyphs.push_back(line.font.layoutLine(line.text, &advances[i]));
        maxAdvance = std::max(maxAdvance, advances[i]);
        // Line height is only ascent + descent; no extra gap is added between lines, and empty
        // lines still add height.
        totalHeight += line.font.getAscent() + line.font.getDescent();
    }
    // Rounding up keeps fractional ink: an advance of 99.2 gives a width of 100.
    const int width = int(std::ceil(maxAdvance));
    const int height = int(std::ceil(totalHeight));
    // Width is 0 when every line is empty, even though the height is positive, so the function
    // returns an empty surface instead of a blank canvas.
    if (width <= 0 || height <= 0)
        return {};

    Canvas canvas(width, height, mClearColor);
    float top = 0;
    for (size_t i = 0; i < mLines.size(); ++i) {
        const Line& line = mLines[i];
        const float baseline = top + line.font.getAscent();
        // Example: canvas width 100 and line advance 60 give a start of 40, so the line ends flush
        // with the right edge.
        const float start = line.rightAligned ? float(width) - advances[i] : 0.0f;
        // Positions are split into a whole pixel and a fraction. The fraction goes to
        // rasterizeGlyph and the whole part to blendGlyph: x 12.3 is rasterized with offset 0.3
        // and placed at column 12.
        const float baseFloor = std::floor(baseline);
        for (const PlacedGlyph& g : glyphs[i]) {
            const float x = start + g.x;
            const float xFloor = std::floor(x);
            const GlyphBitmap bitmap = line.font.rasterizeGlyph(g.index, x - xFloor, baseline - baseFloor);
            canvas.blendGlyph(bitmap, int(xFloor), int(baseFloor), line.color);
        }
        // Same step as the sizing loop, so each line's baseline matches the height reserved for
        // it.
        top += line.font.getAscent() + line.font.getDescent();
    }
    return canvas.toSurface();
}

} // namespace velmor
