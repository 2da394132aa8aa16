#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rand.h"
#include "ui/View.h"

#include <functional>
#include <vector>

namespace velmor {

// A grid of colour swatches bound to a model colour by getter and setter: it marks the swatch
// nearest the model's colour and sets the model's colour when a swatch is pressed or dragged over.
class ColorPaletteView : public View {
public:
    struct Palette {
        std::vector<Color> mColors; // in grid order, row by row

        Palette() = default;
        Palette(const std::vector<Color>& colors) : mColors(colors) {}
        // The colour at index (next output as a signed 32-bit value, widened to unsigned 64-bit)
        // mod count, drawn from gen or Rand::sBase; black for an empty palette.
        Color getRandomColor(Rand* gen = nullptr) const;
        // Index of the colour nearest c in RGB space, the first on ties; -1 when empty.
        int nearestIndex(const Color& c) const;
    };

    Palette mPalette;
    int mCols = 6;
    int mSelectedIndex = -1;
    float mCornerRadius = 0;
    // Inset of each swatch in its cell; a positive inset also switches the selection mark to a
    // backdrop behind the swatch.
    float mSwatchInset = 0;
    glm::vec2 mCellSize{0, 0};
    Rectf mGridRect{0, 0, 0, 0};
    std::function<void(Color)> mSetter;
    std::function<Color()> mGetter;

    // Places the grid; frame and bounds both become rect, so the view's space is its parent's.
    void layout(Rectf rect);
    void pullValueFromGetter();

    // Full rows only: a partial last row lies below the grid rect.
    int getRowCount() const;
    Rectf getCellRect(int index) const;
    Rectf getSwatchRect(int index) const;
    // The cell index at a point of the view's space, or -1 outside the grid's cells.
    int pickCell(glm::vec2 p) const;

    void draw() override;
    void tick(float dt) override;
    void mouseDown(MouseEvent event) override;
    void mouseDrag(MouseEvent event) override;

private:
    bool hasCells() const { return getRowCount() > 0; }
};

} // namespace velmor
