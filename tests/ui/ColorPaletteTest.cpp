/*
 * Tests for ColorPaletteView and its Palette: how layout divides the frame into one cell per
 * colour, how a point maps to a cell index, how nearestIndex turns the model's colour into a
 * selection, how a press or drag calls the setter, the random colour draw, and what is drawn. The
 * fixture lays out 16 grays in 4 columns over a 100 x 100 frame at (173, 74), so each cell is 25 x
 * 25. Only whole rows take part in the cell size and in picking.
 */
#include "platform/gfx/RecordingBackend.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/ColorPaletteView.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

using namespace velmor;
using glm::vec2;
using velmor::test::at;
using Palette = ColorPaletteView::Palette;

namespace {

// The grays run from 0 up to (n - 1) / n and never reach white. With n = 16 the last one is 15/16.
std::vector<Color> grays(int n) {
    std::vector<Color> colors;
    for (int i = 0; i < n; ++i)
        colors.push_back(Color::gray(float(i) / float(n)));
    return colors;
}

struct PaletteFixture : ::testing::Test {
    ViewCollection collection;
    std::shared_ptr<ColorPaletteView> view = std::make_shared<ColorPaletteView>();
    std::vector<Color> set;

    void SetUp() override {
        view->mPalette = Palette(grays(16));
        view->mCols = 4;
        view->mSetter = [this](Color c) { set.push_back(c); };
        // The frame and the bounds come out equal, so cell rects and pick points are in the same
        // space as the frame.
        view->layout({173, 74, 273, 174});
        collection.addView(view);
    }
};

} // namespace

TEST_F(PaletteFixture, LayoutGivesCellsAndPicks) {
    EXPECT_EQ(view->mCellSize, vec2(25, 25));
    EXPECT_EQ(view->mFrame, Rectf(173, 74, 273, 174));
    EXPECT_EQ(view->mBounds, view->mFrame);
    // Cell 5 is row 1, column 1: (173 + 25, 74 + 25) = (198, 99).
    EXPECT_EQ(view->getCellRect(5), Rectf(198, 99, 223, 124));
    struct {
        vec2 p;
        int index;
    } cases[] = {
        {{199, 74}, 1},  {{173, 74}, 0},   {{272.9f, 173.9f}, 15}, {{198, 99}, 5},
        {{273, 80}, -1}, {{180, 174}, -1}, {{172.9f, 80}, -1},     {{180, 174.1f}, -1},
    };
    for (auto c : cases)
        EXPECT_EQ(view->pickCell(c.p), c.index) << c.p.x << "," << c.p.y;
}

TEST_F(PaletteFixture, SwatchInsetShrinksCells) {
    view->mSwatchInset = 3;
    // Cell 0 (173, 74, 198, 99), shrunk by 3 on each side.
    EXPECT_EQ(view->getSwatchRect(0), Rectf(176, 77, 195, 96));
}

TEST(Palette, PartialLastRowLiesBelowTheGrid) {
    ColorPaletteView v;
    v.mPalette = Palette(grays(7));
    v.mCols = 3;
    v.layout({0, 0, 30, 20});
    // Seven colours in 3 columns give 2 whole rows, so the 30 x 20 frame gives 10 x 10 cells. Cell
    // 6 falls in a third row below the frame, where it is laid out but cannot be picked.
    EXPECT_EQ(v.getRowCount(), 2);
    EXPECT_EQ(v.mCellSize, vec2(10, 10));
    EXPECT_EQ(v.getCellRect(6), Rectf(0, 20, 10, 30));
    EXPECT_EQ(v.pickCell({5, 25}), -1);
    EXPECT_EQ(v.pickCell({5, 20}), -1); // bottom edge: no row past the last
    EXPECT_EQ(v.pickCell({5, 19.9f}), 3);
}

TEST(Palette, FewerColoursThanColumnsHasNoCells) {
    ColorPaletteView v;
    v.mPalette = Palette(grays(4));
    v.layout({0, 0, 60, 10});
    // With the default columns, 4 colours make no whole row, so the cells are empty. A column
    // count of 0 also picks nothing.
    EXPECT_EQ(v.getRowCount(), 0);
    EXPECT_EQ(v.mCellSize, vec2(0, 0));
    EXPECT_EQ(v.pickCell({1, 1}), -1);
    v.mCols = 0;
    v.layout({0, 0, 60, 10});
    EXPECT_EQ(v.pickCell({1, 1}), -1);
}

TEST(Palette, NearestColourFirstOnTies) {
    Palette p({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    struct {
        Color c;
        int index;
    } cases[] = {
        {{0.5f, 0, 0}, 0},    // equally near black and red
        {{0.6f, 0.6f, 0}, 1}, // red and green tie; the duplicate red never wins
        {{0.9f, 0.2f, 0}, 1}, {{0.1f, 0.8f, 0.1f}, 2}, {{0, 0, 0}, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(p.nearestIndex(c.c), c.index);
    // An empty palette has no nearest index.
    EXPECT_EQ(Palette().nearestIndex({0, 0, 0}), -1);
}

TEST_F(PaletteFixture, TickFollowsTheModel) {
    Color model = Color::gray(0.49f);
    view->mGetter = [&] { return model; };
    view->tick(0.1f);
    // Gray 0.49 is 0.01 from 8/16 and about 0.05 from 7/16, so index 8 is selected. Gray 1 is
    // nearest to 15/16.
    EXPECT_EQ(view->mSelectedIndex, 8);
    model = Color::gray(1);
    view->pullValueFromGetter();
    EXPECT_EQ(view->mSelectedIndex, 15);
    view->mGetter = nullptr;
    view->tick(0.1f);
    EXPECT_EQ(view->mSelectedIndex, 0); // black without a getter
}

TEST_F(PaletteFixture, PressSelectsAndSets) {
    collection.mouseDown(at(199, 74));
    EXPECT_EQ(view->mSelectedIndex, 1);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0], view->mPalette.mColors[1]);
    collection.mouseUp(at(199, 74));
    // The press is handed to the view but hits no cell, so the selection and the setter are left
    // alone.
    collection.mouseDown(at(273, 100)); // right edge picks nothing
    EXPECT_EQ(view->mSelectedIndex, 1);
    EXPECT_EQ(set.size(), 1u);
}

TEST_F(PaletteFixture, DragOutsideRepeatsLastSelection) {
    collection.mouseDown(at(180, 80));
    // (230, 130) is column 2 and row 2 of the grid, so cell 10.
    collection.mouseDrag(at(230, 130));
    EXPECT_EQ(view->mSelectedIndex, 10);
    // A drag off the grid repeats the last selection, calling the setter again with the same
    // colour each time.
    collection.mouseDrag(at(400, 400));
    collection.mouseDrag(at(500, 400));
    EXPECT_EQ(view->mSelectedIndex, 10);
    auto c10 = view->mPalette.mColors[10];
    EXPECT_EQ(set, (std::vector<Color>{view->mPalette.mColors[0], c10, c10, c10}));
}

TEST_F(PaletteFixture, DragFromOutsideDoesNothing) {
    // A view larger than its grid, so the collection hands it a press outside the grid.
    view->setFrame({0, 0, 500, 500});
    view->setBounds({0, 0, 500, 500});
    collection.mouseDown(at(400, 400));
    // The drag never selects because the press hit no cell.
    collection.mouseDrag(at(180, 80));
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(view->mSelectedIndex, -1);
}

TEST(Palette, RandomColourMatchesReferenceGenerator) {
    Palette p(grays(7));
    Rand gen;
    std::mt19937 ref(214);
    for (int i = 0; i < 200; ++i) {
        uint32_t u = ref();
        // The output read as a signed value, widened to 64 bits: negatives wrap to 2^64 + value.
        uint64_t r = u < 0x80000000u ? uint64_t(u) : uint64_t(u) + 0xFFFFFFFF00000000ull;
        EXPECT_EQ(p.getRandomColor(&gen), p.mColors[r % 7]) << i;
    }
    // An empty palette yields black.
    EXPECT_EQ(Palette().getRandomColor(&gen), Color::black());
}

TEST(Palette, RandomColourDefaultsToSharedGenerator) {
    Palette p(grays(7));
    // A copy taken before the draw reproduces it, which shows the call without a generator uses
    // Rand::sBase.
    Rand copy = Rand::sBase;
    Color a = p.getRandomColor();
    EXPECT_EQ(a, p.getRandomColor(&copy));
}

namespace {

struct Drawn {
    std::vector<gl::DrawRecord> solid, rounded, stroked;
};

Drawn drawPalette(ColorPaletteView& v) {
    // A scoped recorder catches only this one draw call.
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    v.draw();
    return {rec.recordsOf(gl::PrimitiveKind::SolidRect), rec.recordsOf(gl::PrimitiveKind::SolidRoundedRect),
            rec.recordsOf(gl::PrimitiveKind::StrokedRect)};
}

} // namespace

TEST_F(PaletteFixture, SelectionFrameWithoutInset) {
    view->mSelectedIndex = 5;
    Drawn d = drawPalette(*view);
    ASSERT_EQ(d.solid.size(), 16u);
    EXPECT_EQ(d.solid[5].primitive.rect, Rectf(198, 99, 223, 124));
    EXPECT_EQ(d.solid[5].color, ColorA(view->mPalette.mColors[5]));
    ASSERT_EQ(d.stroked.size(), 1u);
    // The selection frame is the cell grown by 2, drawn black with a line width of 4.
    EXPECT_EQ(d.stroked[0].primitive.rect, Rectf(196, 97, 225, 126));
    EXPECT_EQ(d.stroked[0].primitive.lineWidth, 4);
    EXPECT_EQ(d.stroked[0].color, ColorA(0, 0, 0, 1));
}

TEST_F(PaletteFixture, SelectionBackdropWithInsetAndCorners) {
    view->mSelectedIndex = 0;
    view->mSwatchInset = 2;
    view->mCornerRadius = 3;
    Drawn d = drawPalette(*view);
    EXPECT_TRUE(d.stroked.empty());
    EXPECT_TRUE(d.solid.empty());
    // With an inset and a corner radius, everything is drawn rounded: first a black backdrop
    // behind the selected swatch, then the 16 swatches.
    ASSERT_EQ(d.rounded.size(), 17u);
    EXPECT_EQ(d.rounded[0].primitive.rect, Rectf(172, 73, 199, 100)); // swatch (175, 76, 196, 97) + 3
    EXPECT_EQ(d.rounded[0].color, ColorA(0, 0, 0, 1));
    EXPECT_EQ(d.rounded[0].primitive.radius, 3);
    EXPECT_EQ(d.rounded[1].primitive.rect, Rectf(175, 76, 196, 97));
}

TEST(Palette, DrawsPartialRowButNothingWithoutAFullRow) {
    ColorPaletteView v;
    v.mPalette = Palette(grays(7));
    v.mCols = 3;
    v.layout({0, 0, 30, 20});
    Drawn d = drawPalette(v);
    ASSERT_EQ(d.solid.size(), 7u);
    EXPECT_EQ(d.solid[6].primitive.rect, Rectf(0, 20, 10, 30));
    // Two colours make no whole row, so even with a selection nothing is drawn.
    v.mPalette = Palette(grays(2));
    v.layout({0, 0, 30, 20});
    v.mSelectedIndex = 1;
    d = drawPalette(v);
    EXPECT_TRUE(d.solid.empty() && d.stroked.empty());
}
