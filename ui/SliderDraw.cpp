/*
 * Draws a laid-out Slider in its own space. draw paints the body for the style first (a line for
 * Bar, two filled rectangles for Block, columns for Graph), then notches, the handle for Bar only,
 * the end icons and the value text, so later parts cover earlier ones. A disabled slider draws
 * every part but in lighter colours or at half alpha. Colours come from kLayout and the slider's
 * colour fields; text comes from the installed interface font.
 */
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextureFont.h"
#include "ui/Layout.h"
#include "ui/Slider.h"
#include "ui/UIFont.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// Each channel moved the given part of the way to white.
ColorA towardWhite(const Color& c, float part) {
    // part 0 keeps the colour and 1 gives white; e.g. r 0.2 with part 0.75 gives 0.2 + 0.8 * 0.75
    // = 0.8. Alpha is always 1.
    return ColorA(c.r + (1.f - c.r) * part, c.g + (1.f - c.g) * part, c.b + (1.f - c.b) * part, 1.f);
}

constexpr float kHandleCornerRadius = 4.f;

} // namespace

void Slider::draw(int highlightIcon) const {
    switch (mStyle) {
    case Bar: {
        gl::ScopedColor color(mIsEnabled ? ColorA(kLayout.mSliderBarColor)
                                         : towardWhite(kLayout.mSliderBarColor, 0.75f));
        // The half-point shift puts a one-pixel line on a pixel row's centre when the end points'
        // y is whole.
        gl::drawLine(glm::vec2(mEndpoint[0].x, mEndpoint[0].y + 0.5f),
                     glm::vec2(mEndpoint[1].x, mEndpoint[1].y + 0.5f));
        break;
    }
    case Block:
        drawBlock();
        break;
    case Graph:
        drawGraph();
        break;
    }
    drawNotches();
    if (mStyle == Bar)
        drawHandle();
    drawIcons(highlightIcon);
    drawTextLabel();
}

void Slider::drawBlock() const {
    float alpha = mIsEnabled ? 1.f : 0.5f;
    float corner = mBlockCornerRadius;
    {
        gl::ScopedColor color(ColorA(mBlockBackColor.rgb(), alpha));
        // The radius is capped at half the shorter side so the rounding fits the rectangle; a
        // corner of 0 or less gives square corners.
        float radius = std::min(std::min(mBlockRect.getHeight(), mBlockRect.getWidth()) / 2.f, corner);
        fillRect(mBlockRect, corner > 0.f ? radius : 0.f);
    }
    // The fill covers the share mValue of the block from its left edge; e.g. width 200 and value
    // 0.25 give a fill 50 wide.
    Rectf fill(mBlockRect.x1, mBlockRect.y1, mBlockRect.x1 + mBlockRect.getWidth() * mValue, mBlockRect.y2);
    gl::ScopedColor color(ColorA(mBlockFillColor.rgb(), alpha));
    // The cap follows the fill, so a fill near 0 wide gets corners near 0 and fillRect then draws
    // it square.
    float radius = std::min(std::min(fill.getHeight(), fill.getWidth()) / 2.f, corner);
    fillRect(fill, radius);
}

void Slider::drawHandle() const {
    ColorA c =
        mIsEnabled ? ColorA(kLayout.mSliderHandleColor, 1.f) : towardWhite(kLayout.mSliderHandleColor, 0.5f);
    // Snapped to whole points, then pulled in by half a point on each side before the fill and
    // outline are drawn.
    Rectf r = snapToPixel(calcHandleRect()).inflated(glm::vec2(-0.5f));
    if (mIsEnabled) {
        gl::ScopedColor shadow(0, 0, 0, 0.15f);
        // A faint shadow 3 points lower, drawn first so the handle covers most of it; a disabled
        // handle has none.
        gl::drawSolidRoundedRect(r + glm::vec2(0, 3), kHandleCornerRadius);
    }
    gl::ScopedColor color(c);
    gl::drawSolidRoundedRect(r, kHandleCornerRadius);
    // gl::color changes the colour inside the ScopedColor above, which restores the previous
    // colour on return.
    gl::color(c * 0.5f);
    gl::drawStrokedRoundedRect(r, kHandleCornerRadius);
}

void Slider::drawIcons(int highlightIcon) const {
    for (int k = 0; k < 2; ++k) {
        if (!mIcon[k])
            continue;
        // Disabled wins over the highlight, so a pressed icon on a disabled slider still draws
        // pale.
        ColorA tint = !mIsEnabled          ? ColorA(0.85f, 0.85f, 0.85f, 0.5f)
                      : highlightIcon == k ? ColorA(0.5f, 0.5f, 0.5f, 1.f)
                                           : ColorA::white();
        gl::ScopedColor color(tint);
        gl::draw(mIcon[k], mIconRect[k]);
        if (kLayout.mDebugDrawLayout) {
            gl::color(kLayout.mDebugLayoutColor);
            // The pick rectangle can be larger than the drawn icon, which this outline shows.
            gl::drawStrokedRect(mIconPickRect[k]);
        }
    }
}

void Slider::drawGraph() const {
    gl::ScopedColor color(0.9f, 0.9f, 1.f);
    // This line marks value 1: columns grow upwards from the end points' y to at most
    // mGraphHeight.
    gl::drawLine(glm::vec2(mEndpoint[0].x, mEndpoint[0].y - mGraphHeight),
                 glm::vec2(mEndpoint[1].x, mEndpoint[1].y - mGraphHeight));
    if (mGraphValues.empty())
        return;
    float base = mEndpoint[0].y;
    // Each value gets an equal share of the bar; e.g. a bar 100 wide with 4 values gives columns
    // 25 wide, each drawn 1 point in from both sides.
    float w = (mEndpoint[1].x - mEndpoint[0].x) / float(mGraphValues.size());
    for (size_t i = 0; i < mGraphValues.size(); ++i) {
        float x = mEndpoint[0].x + float(i) * w;
        gl::color(kLayout.mSliderHandleColor);
        // The column's height is mGraphHeight times its normalised value, so 0 draws nothing above
        // the base.
        gl::drawSolidRect(Rectf(x + 1.f, base - mGraphHeight * mGraphValues[i], x + w - 1.f, base));
        gl::color(kLayout.mSliderBarColor);
        gl::drawLine(glm::vec2(x + 1.f, base), glm::vec2(x + w - 1.f, base));
    }
}

void Slider::drawNotches() const {
    // A graph slider snaps to its notches without showing them.
    if (mNotches.empty() || mNotchAction == None || mStyle == Graph)
        return;
    ColorA c;
    // Block notches darken the fill colour; Bar notches darken the bar colour when enabled and mix
    // it toward gray when disabled.
    if (mStyle == Block)
        c = ColorA(mBlockFillColor.rgb() * 0.8f, mIsEnabled ? 1.f : 0.5f);
    else if (mIsEnabled)
        c = ColorA(kLayout.mSliderBarColor * 0.5f);
    else
        c = ColorA(kLayout.mSliderBarColor * 0.125f + Color::gray(0.75f));
    gl::ScopedColor color(c);
    for (float d : mNotches) {
        // d is a normalised position along the bar, rounded below to whole points.
        glm::vec2 at = mEndpoint[0] + (mEndpoint[1] - mEndpoint[0]) * d;
        glm::vec2 p(std::round(at.x), std::round(at.y));
        if (mStyle == Block)
            gl::drawLine(glm::vec2(p.x - 0.5f, mBlockRect.y1), glm::vec2(p.x - 0.5f, mBlockRect.y2));
        else
            gl::drawSolidCircle(p, kLayout.mSliderNotchRadius);
    }
}

void Slider::drawTextLabel() const {
    if (!mMappedValueToString)
        return;
    int fontScale = 1;
    // The font is asked for at the display's whole pixel scale; its own scale then divides width
    // and drawing so text keeps its point size.
    std::shared_ptr<gl::TextureFont> font = getUIFont(pixelScaleOf(getWindowContentScale()), &fontScale);
    if (!font)
        return;
    // Keeps the divisions below from using 0 or a negative scale.
    fontScale = std::max(fontScale, 1);
    std::string text = mMappedValueToString(getMappedValue());
    float textWidth = font->measureString(text).x / float(fontScale);

    glm::vec2 pos;
    if (mStyle == Block) {
        float fillEnd = mEndpoint[0].x + (mEndpoint[1].x - mEndpoint[0].x) * mValue;
        pos.y = mBlockRect.y2 - 8.f;
        // The text sits 8 points past the fill's end while the fill covers at most half, else 8
        // points inside it, so it stays on the block.
        pos.x = mValue <= 0.5f ? fillEnd + 8.f : fillEnd - 8.f - textWidth;
    } else {
        // Under the handle; a graph's text (no owner gives one) sits under the bar's middle.
        Rectf h = calcHandleRect();
        if (mStyle == Graph)
            h.offsetCenterTo((mEndpoint[0] + mEndpoint[1]) / 2.f);
        pos.x = (h.x1 + h.x2 - textWidth) / 2.f;
        // Below the handle by three quarters of the handle's height.
        pos.y = h.y2 + h.getHeight() * 0.75f;
    }
    gl::ScopedColor color(mTextLabelColor);
    // The position is rounded to whole points and the scale undoes the font's pixel scale.
    font->drawString(text, glm::vec2(std::round(pos.x), std::round(pos.y)),
                     gl::TextureFont::DrawOptions().scale(1.f / float(fontScale)));
}

} // namespace velmor
