/*
 * Lays out a palette's colours as a grid of full rows, finds the cell under a point, and keeps a
 * selected index in step with a model colour. Each tick pulls the getter's colour and selects the
 * nearest swatch, so the selection follows the model. mouseDown and mouseDrag pick a cell, set the
 * index and push that colour through the setter. layout must run before drawing or picking,
 * because only layout sets the cell size and the grid rect.
 */
#include "ui/ColorPaletteView.h"

#include "platform/gfx/Draw.h"

#include <cmath>
#include <cstdint>

namespace velmor {

namespace {

const Color kSelectedColorStrokeColor(0, 0, 0);

} // namespace

Color ColorPaletteView::Palette::getRandomColor(Rand* gen) const {
    if (mColors.empty())
        return Color::black();
    Rand& rand = gen ? *gen : Rand::sBase;
    // Reduces the raw output modulo the colour count to get an index. The early return guarantees
    // the count is never zero here.
    return mColors[size_t(Rand::signExtendedMod(rand.nextUint(), mColors.size()))];
}

int ColorPaletteView::Palette::nearestIndex(const Color& c) const {
    int best = -1;
    // best < 0 means no candidate yet, so the first colour is taken whatever its distance. The
    // strict < below keeps the earliest index on ties.
    float bestDistance = 0;
    for (size_t i = 0; i < mColors.size(); ++i) {
        Color d = mColors[i] - c;
        float distance = std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b);
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

int ColorPaletteView::getRowCount() const {
    // Integer division drops a partial last row: 14 colours in 6 columns give 2 rows, leaving
    // colours 12 and 13 outside the grid rect.
    return mCols > 0 ? int(mPalette.mColors.size()) / mCols : 0;
}

void ColorPaletteView::layout(Rectf rect) {
    mGridRect = rect;
    int rows = getRowCount();
    // Without a full row (or with no columns) there is no grid to divide.
    if (rows > 0)
        mCellSize = {1.f / float(mCols) * rect.getWidth(), 1.f / float(rows) * rect.getHeight()};
    else
        mCellSize = {0, 0};
    setFrame(rect);
    setBounds(rect);
}

Rectf ColorPaletteView::getCellRect(int index) const {
    // Row-major order: with 6 columns, index 8 is column 2 of row 1. Requires mCols > 0.
    int col = index % mCols, row = index / mCols;
    Rectf r(glm::vec2(0), mCellSize);
    r.offset({float(col) * mCellSize.x, float(row) * mCellSize.y});
    // Offsets from the grid's upper left, so the result lies in the same space as mGridRect.
    r.offset(mGridRect.getUpperLeft());
    return r;
}

Rectf ColorPaletteView::getSwatchRect(int index) const {
    return getCellRect(index).inflated(glm::vec2(-mSwatchInset));
}

int ColorPaletteView::pickCell(glm::vec2 p) const {
    if (!hasCells() || !mGridRect.contains(p))
        return -1;
    // Truncation gives the column and row the point falls in.
    int col = int((p.x - mGridRect.x1) / mCellSize.x);
    int row = int((p.y - mGridRect.y1) / mCellSize.y);
    // The right and bottom edges belong to no cell (not to the next row's first).
    if (col >= mCols || row >= getRowCount())
        return -1;
    int index = row * mCols + col;
    // Also rejects any index past the end of the colour list.
    return index < int(mPalette.mColors.size()) ? index : -1;
}

void ColorPaletteView::pullValueFromGetter() {
    // Without a getter the selection follows black. An empty palette sets the index to -1.
    Color c = mGetter ? mGetter() : Color::black();
    mSelectedIndex = mPalette.nearestIndex(c);
}

void ColorPaletteView::draw() {
    if (!hasCells())
        return;
    int count = int(mPalette.mColors.size());
    // The index may be -1 or left over from an earlier palette, so it is range-checked before any
    // mark is drawn.
    bool selected = mSelectedIndex >= 0 && mSelectedIndex < count;
    gl::ScopedColor restore;
    // With an inset, the mark is a black backdrop 3 points larger than the selected swatch. It is
    // drawn first so the swatch covers its middle.
    if (selected && mSwatchInset > 0) {
        gl::color(kSelectedColorStrokeColor);
        fillRect(getSwatchRect(mSelectedIndex).inflated(glm::vec2(3)), mCornerRadius);
    }
    for (int i = 0; i < count; ++i) {
        gl::color(mPalette.mColors[size_t(i)]);
        fillRect(getSwatchRect(i), mCornerRadius);
    }
    // Without an inset, swatches fill their cells edge to edge, so the mark is a 4-wide outline
    // around the cell, drawn last so it lies over the neighbouring swatches.
    if (selected && mSwatchInset == 0) {
        gl::color(kSelectedColorStrokeColor);
        gl::drawStrokedRect(getCellRect(mSelectedIndex).inflated(glm::vec2(2)), 4);
    }
}

void ColorPaletteView::tick(float) {
    // Runs every tick, so after a press the selection is reset to whichever swatch is nearest the
    // colour the model then reports.
    pullValueFromGetter();
}

void ColorPaletteView::mouseDown(MouseEvent event) {
    // Events arrive in window coordinates. The root-to-child matrix maps them into the view's
    // space, where mGridRect lives.
    int index = pickCell(transformPoint(getRootToChildMatrix(), event.getPos()));
    if (index < 0)
        return;
    mSelectedIndex = index;
    if (mSetter)
        mSetter(mPalette.mColors[size_t(index)]);
}

void ColorPaletteView::mouseDrag(MouseEvent event) {
    glm::mat4 toLocal = getRootToChildMatrix();
    // A drag that began outside the cells does nothing, so sweeping in from outside selects no
    // swatch.
    if (pickCell(transformPoint(toLocal, getMouseDownLoc())) < 0)
        return;
    int index = pickCell(transformPoint(toLocal, event.getPos()));
    // Off the cells, the previous selection stays and its colour is sent again.
    if (index >= 0)
        mSelectedIndex = index;
    if (mSelectedIndex >= 0 && mSelectedIndex < int(mPalette.mColors.size()) && mSetter)
        mSetter(mPalette.mColors[size_t(mSelectedIndex)]);
}

} // namespace velmor
