/*
 * Places a Slider's icons, bar and end points in the slider's own space and sets its end icons.
 * setIcon and loadIcons store each icon with its size in points; both layout functions read those
 * sizes, so icons are set before layout. doLayoutInWidth fits a row of a given width with an icon
 * box at each end, while doLayoutFromBar starts from a bar at the origin and puts the icons
 * outside it. calcHandleRect and calcBounds read the results for drawing, hit tests and the view's
 * frame.
 */
#include "platform/gfx/Texture.h"
#include "ui/Layout.h"
#include "ui/Slider.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

Rectf sizedRect(glm::vec2 size) {
    return Rectf(0, 0, size.x, size.y);
}

// The icon box on one axis: the caller's size when given, else the icon's own.
float boxLength(float given, float own) {
    return given > 0.f ? given : own;
}

} // namespace

void Slider::setIcon(int k, std::shared_ptr<gl::Texture2d> texture, int scale) {
    if (k < 0 || k > 1)
        return;
    // A null texture gives size 0, so layout leaves no room for that icon.
    mIconSize[k] = texture ? pointSizeOf(texture->getSize(), scale) : glm::vec2(0);
    mIcon[k] = std::move(texture);
}

void Slider::loadIcons(const boost::filesystem::path& lo, const boost::filesystem::path& hi) {
    const boost::filesystem::path* paths[2] = {&lo, &hi};
    for (int k = 0; k < 2; ++k) {
        int scale = 1;
        std::shared_ptr<gl::Texture2d> texture = kLayout.uiImageWithPath(*paths[k], -1, &scale);
        // Each end is set even when the lookup returns null, which clears an icon set before.
        setIcon(k, std::move(texture), scale);
    }
}

void Slider::doLayoutInWidth(float width, float iconGap, glm::vec2 iconSize) {
    glm::vec2 box[2];
    for (int k = 0; k < 2; ++k)
        box[k] = glm::vec2(boxLength(iconSize.x, mIconSize[k].x), boxLength(iconSize.y, mIconSize[k].y));
    // The row is as tall as the taller box; the shorter box is centred in it.
    float rowHeight = std::max(box[0].y, box[1].y);

    mIconPickRect[0] = sizedRect(box[0]) + glm::vec2(0, std::round((rowHeight - box[0].y) / 2.f));
    mIconPickRect[1] =
        sizedRect(box[1]) + glm::vec2(std::round(width - box[1].x), std::round((rowHeight - box[1].y) / 2.f));

    float barY = std::round(rowHeight / 2.f);
    // The bar runs between the boxes' inner edges, iconGap in from each; e.g. box 0 ending at x 24
    // with gap 8 puts end point 0 at x 32.
    mEndpoint[0] = glm::vec2(std::round(mIconPickRect[0].x2 + iconGap), barY);
    mEndpoint[1] = glm::vec2(std::round(mIconPickRect[1].x1 - iconGap), barY);
    // Columns grow upwards from the end points: centre them on the row.
    if (mStyle == Graph)
        mEndpoint[0].y = mEndpoint[1].y = barY + mGraphHeight / 2.f;

    for (int k = 0; k < 2; ++k) {
        Rectf icon = sizedRect(mIconSize[k]);
        // Each icon keeps its own size, centred in its box, which may differ when iconSize was
        // given.
        icon.offsetCenterTo(mIconPickRect[k].getCenter());
        mIconRect[k] = snapToPixel(icon);
        // An icon larger than its box makes the box larger.
        mIconPickRect[k].include(mIconRect[k]);
    }
}

void Slider::doLayoutFromBar(glm::vec2 barSize, float iconGap) {
    mBlockRect = sizedRect(barSize);
    mEndpoint[0] = glm::vec2(0, barSize.y / 2.f);
    mEndpoint[1] = glm::vec2(barSize.x, barSize.y / 2.f);

    glm::vec2 lo = mIconSize[0];
    glm::vec2 hi = mIconSize[1];
    // Icon 0 ends iconGap left of x 0 and icon 1 starts iconGap right of the bar; both are centred
    // on the bar's height.
    mIconRect[0] = snapToPixel(sizedRect(lo) + glm::vec2(-iconGap - lo.x, (barSize.y - lo.y) / 2.f));
    mIconRect[1] = snapToPixel(sizedRect(hi) + glm::vec2(barSize.x + iconGap, (barSize.y - hi.y) / 2.f));
    // Here the pick rectangles are exactly the drawn icons.
    mIconPickRect[0] = mIconRect[0];
    mIconPickRect[1] = mIconRect[1];
}

Rectf Slider::calcHandleRect() const {
    // The value interpolates between the end points, so 0.5 centres the handle on the bar's
    // middle.
    glm::vec2 p = mEndpoint[0] + (mEndpoint[1] - mEndpoint[0]) * mValue;
    glm::vec2 half = kLayout.mSliderHandleSize / 2.f;
    return Rectf(p - half, p + half);
}

Rectf Slider::calcBounds() const {
    Rectf r(mEndpoint[0], mEndpoint[1]);
    r.include(calcPickRect());
    r.include(mIconRect[0]);
    r.include(mIconRect[1]);
    return r;
}

} // namespace velmor
