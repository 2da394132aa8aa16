/*
 * Checks where the slider layouts put the icons, bar endpoints, pick and handle rectangles and
 * bounds. doLayoutInWidth fits icon boxes at both ends of a given width and puts the bar between
 * them, a gap away. doLayoutFromBar puts a bar of given size at the origin and places the icons
 * outside it. SliderView's column helpers place views row by row by moving each slider's bounds to
 * its row, and a new view takes the slider's bounds. The remaining tests cover setIcon sizing by
 * pixel scale and loadIcons from the shipped asset folder.
 */
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "ui/Layout.h"
#include "ui/Slider.h"
#include "ui/SliderView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmor {
namespace {

// Only the style and icon sizes are set; no textures are attached.
Slider withIcons(glm::vec2 lo, glm::vec2 hi, Slider::Style style = Slider::Bar) {
    Slider s;
    s.mStyle = style;
    s.mIconSize[0] = lo;
    s.mIconSize[1] = hi;
    return s;
}

TEST(SliderLayout, InWidthWithIconBoxes) {
    Slider s = withIcons({20, 20}, {20, 20});
    s.doLayoutInWidth(217, 16, {26, 26});
    // The boxes take the full 26 points at each end of the 217-point width.
    EXPECT_EQ(s.mIconPickRect[0], Rectf(0, 0, 26, 26));
    EXPECT_EQ(s.mIconPickRect[1], Rectf(191, 0, 217, 26));
    // The bar starts 16 points past the left box and ends 16 points before the right one, at the
    // box's half height.
    EXPECT_EQ(s.mEndpoint[0], glm::vec2(42, 13));
    EXPECT_EQ(s.mEndpoint[1], glm::vec2(175, 13));
    // The 20-point icons are centred in their boxes: (26 - 20) / 2 = 3.
    EXPECT_EQ(s.mIconRect[0], Rectf(3, 3, 23, 23));
    EXPECT_EQ(s.mIconRect[1], Rectf(194, 3, 214, 23));
    // The bar's pick rectangle reaches 10 points above and below it.
    EXPECT_EQ(s.calcPickRect(), Rectf(42, 3, 175, 23));
    s.mValue = 0.5f;
    // The handle is 16 wide, centred on 42 + 0.5 * 133 = 108.5.
    EXPECT_EQ(s.calcHandleRect(), Rectf(100.5f, 3, 116.5f, 23));
    // The icon boxes reach beyond the bounds; the icons themselves do not.
    EXPECT_EQ(s.calcBounds(), Rectf(3, 3, 214, 23));
}

TEST(SliderLayout, InWidthTakesTheIconsOwnSizeOnAnAxisWithoutBox) {
    // Boxes 30 x 10 and 20 x 25: the row is 25 high and its halves round away from zero.
    Slider s = withIcons({30, 10}, {20, 25});
    // A box axis of 0 takes the icon's own size on that axis.
    s.doLayoutInWidth(200, 10, {0, 0});
    EXPECT_EQ(s.mIconPickRect[0], Rectf(0, 8, 30, 18)); // (25 - 10) / 2 = 7.5 -> 8
    EXPECT_EQ(s.mIconPickRect[1], Rectf(180, 0, 200, 25));
    // 30 + 10 = 40 and 200 - 20 - 10 = 170. The bar's y is 12.5 rounded away from zero.
    EXPECT_EQ(s.mEndpoint[0], glm::vec2(40, 13));
    EXPECT_EQ(s.mEndpoint[1], glm::vec2(170, 13));

    // Only one axis given: the width comes from the box, the height from the icon.
    Slider t = withIcons({10, 12}, {10, 12});
    t.doLayoutInWidth(100, 4, {26, 0});
    EXPECT_EQ(t.mIconPickRect[0], Rectf(0, 0, 26, 12));
    // The icon is centred in the wider box: (26 - 10) / 2 = 8.
    EXPECT_EQ(t.mIconRect[0], Rectf(8, 0, 18, 12));
}

TEST(SliderLayout, InWidthGraphCentresItsColumnsOnTheRow) {
    Slider s = withIcons({20, 20}, {20, 20}, Slider::Graph);
    s.mGraphHeight = 32;
    s.doLayoutInWidth(217, 16, {26, 26});
    // The bar line moves down by half the graph height, 13 + 16 = 29, so the 32-high columns are
    // centred on the row.
    EXPECT_EQ(s.mEndpoint[0], glm::vec2(42, 29));
    EXPECT_EQ(s.mEndpoint[1], glm::vec2(175, 29));
    // A graph's pick rectangle runs from the graph height above the bar down to the bar.
    EXPECT_EQ(s.calcPickRect(), Rectf(42, -3, 175, 29));
}

TEST(SliderLayout, InWidthIconLargerThanItsBoxGrowsTheBox) {
    Slider s = withIcons({24, 24}, {0, 0});
    s.doLayoutInWidth(100, 5, {16, 16});
    // The 24-point icon is centred on the 16-point box's centre, at 8, and the box grows to match
    // it.
    EXPECT_EQ(s.mIconRect[0], Rectf(-4, -4, 20, 20));
    EXPECT_EQ(s.mIconPickRect[0], Rectf(-4, -4, 20, 20));
    // The bar still starts from the box as laid out before the growth.
    EXPECT_EQ(s.mEndpoint[0], glm::vec2(21, 8));
    // An end without icon keeps its box and a point-sized icon rectangle at its centre.
    EXPECT_EQ(s.mIconPickRect[1], Rectf(84, 0, 100, 16));
    // The right box spans 100 - 16 = 84 to 100, with a zero-size icon rectangle at its centre (92,
    // 8).
    EXPECT_EQ(s.mIconRect[1], Rectf(92, 8, 92, 8));
}

TEST(SliderLayout, FromBarPutsTheIconsOutsideTheBar) {
    Slider s = withIcons({40, 14}, {24, 24}, Slider::Block);
    s.doLayoutFromBar({135, 23}, 13);
    EXPECT_EQ(s.mBlockRect, Rectf(0, 0, 135, 23));
    // The endpoints sit at half the bar height, 11.5, without rounding.
    EXPECT_EQ(s.mEndpoint[0], glm::vec2(0, 11.5f));
    EXPECT_EQ(s.mEndpoint[1], glm::vec2(135, 11.5f));
    // The icon ends 13 points left of the bar, and its top is (23 - 14) / 2 = 4.5, rounded away
    // from zero.
    EXPECT_EQ(s.mIconRect[0], Rectf(-53, 5, -13, 19));  // 4.5 -> 5
    EXPECT_EQ(s.mIconRect[1], Rectf(148, -1, 172, 23)); // -0.5 -> -1
    EXPECT_EQ(s.mIconPickRect[0], s.mIconRect[0]);
    EXPECT_EQ(s.mIconPickRect[1], s.mIconRect[1]);
    // The bounds are the union of the block and both icon rectangles.
    EXPECT_EQ(s.calcBounds(), Rectf(-53, -1, 172, 23));
}

TEST(SliderLayout, ColumnFromBarPlacesEachBarOnItsRow) {
    std::vector<std::shared_ptr<SliderView>> views;
    for (int i = 0; i < 3; ++i)
        views.push_back(std::make_shared<SliderView>(withIcons({40, 14}, {24, 24}, Slider::Block)));
    // The arguments are the origin, the row step, the bar size and the icon gap.
    SliderView::layoutSlidersFromBar(views, {66, 41}, 31, {135, 23}, 13);
    // A frame is the slider's bounds shifted by the origin plus i row steps: x 66 - 53 = 13 and y
    // 41 - 1 = 40.
    EXPECT_EQ(views[0]->mFrame, Rectf(13, 40, 238, 64));
    EXPECT_EQ(views[1]->mFrame, Rectf(13, 71, 238, 95));
    // The views' bounds keep the slider's own coordinates.
    EXPECT_EQ(views[1]->mBounds, Rectf(-53, -1, 172, 23));
    EXPECT_EQ(views[2]->mSlider.mBlockRect, Rectf(0, 0, 135, 23));
}

TEST(SliderLayout, ColumnInWidthPutsEachSliderOriginOnItsRow) {
    std::vector<std::shared_ptr<SliderView>> views;
    for (int i = 0; i < 2; ++i)
        views.push_back(std::make_shared<SliderView>(withIcons({20, 20}, {20, 20})));
    // The arguments are the origin, the row step, the width, the gap and the icon box size.
    SliderView::layoutSlidersInWidth(views, {63, 190}, 56, 217, 16, {26, 26});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(views[i]->mBounds, Rectf(3, 3, 214, 23));
        // The bounds (3, 3, 214, 23) are shifted by (63, 190 + 56 i).
        EXPECT_EQ(views[i]->mFrame, Rectf(66, 193 + 56 * i, 277, 213 + 56 * i));
        EXPECT_EQ(views[i]->mSlider.mEndpoint[0], glm::vec2(42, 13));
    }
}

TEST(SliderLayout, ANewViewTakesTheSlidersBoundsAsFrameAndBounds) {
    Slider s = withIcons({20, 20}, {20, 20});
    s.doLayoutInWidth(217, 16, {26, 26});
    auto view = std::make_shared<SliderView>(s);
    // Frame and bounds both equal calcBounds of the laid-out slider.
    EXPECT_EQ(view->mFrame, Rectf(3, 3, 214, 23));
    EXPECT_EQ(view->mBounds, Rectf(3, 3, 214, 23));
    // A new view has no highlighted icon and no drag in progress.
    EXPECT_EQ(view->mHighlightIcon, -1);
    EXPECT_FALSE(view->mIsDraggingHandle);
}

TEST(SliderIcons, SetIconSizesByPixelScale) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    auto texture = gl::Texture2d::create(40, 27);
    struct Case {
        int scale;
        glm::vec2 size;
    };
    // The size is the texture size divided by the scale and truncated: 27 / 2 = 13.5 gives 13, and
    // 40 / 3 gives 13. A scale of 0 is taken as 1.
    for (Case c : {Case{1, {40, 27}}, Case{2, {20, 13}}, Case{3, {13, 9}}, Case{0, {40, 27}}}) {
        Slider s;
        s.setIcon(1, texture, c.scale);
        EXPECT_EQ(s.mIconSize[1], c.size) << c.scale;
        EXPECT_EQ(s.mIcon[1], texture);
        EXPECT_EQ(s.mIconSize[0], glm::vec2(0));
    }
    Slider s;
    s.setIcon(0, texture, 1);
    s.setIcon(0, nullptr, 1);
    // Setting a null texture clears the size as well as the icon.
    EXPECT_EQ(s.mIconSize[0], glm::vec2(0));
    EXPECT_EQ(s.mIcon[0], nullptr);
}

TEST(SliderIcons, LoadIconsFromTheSliderIconFolderAndToleratesAMissingOne) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    // The shipped pictures: the test data folder is tests/data of the source tree.
    const char* data = std::getenv("VELMOR_TEST_DATA");
    ASSERT_NE(data, nullptr);
    setAssetDirectories({boost::filesystem::path(data).parent_path().parent_path() / "assets"});
    Slider s;
    testing::internal::CaptureStderr();
    // Both names are built from sliderIconPath; the second file does not exist.
    s.loadIcons(kLayout.sliderIconPath() / "clock-lo.png", kLayout.sliderIconPath() / "no-such-icon.png");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(s.mIcon[0], nullptr);
    // The shipped clock-lo icon is 24x24 points.
    EXPECT_EQ(s.mIconSize[0], glm::vec2(24, 24));
    EXPECT_EQ(s.mIcon[1], nullptr);
    EXPECT_EQ(s.mIconSize[1], glm::vec2(0));
    EXPECT_NE(err.find("ERROR loading"), std::string::npos);
    // Clears the folder list for later tests.
    resetAssetDirectories();
}

} // namespace
} // namespace velmor
