/*
 * Checks the pure placement functions against fixed window sizes: the gel view's position, rounded
 * and clamped, and the frames of the two corner buttons, which keep their size and sit one margin
 * from the bottom corners.
 */
#include "app/AppPlacement.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

struct GelPosCase {
    glm::vec2 window;
    glm::vec2 expected;
};

class GelViewPosTest : public ::testing::TestWithParam<GelPosCase> {};

// The axes are compared one at a time, so a failure names the axis that is wrong.
TEST_P(GelViewPosTest, FollowsTheWindowRoundedAndClamped) {
    const GelPosCase& c = GetParam();
    glm::vec2 pos = calcGelViewPos(c.window);
    EXPECT_EQ(pos.x, c.expected.x);
    EXPECT_EQ(pos.y, c.expected.y);
}

// The cases trace x = 208 + 0.4 * (width - 1365) when wider and 208 + 0.8 * (width - 1365) when
// narrower, at least 8, and y = 124 + 0.5 * (height - 768), at least 64; for 900 wide, 208 - 0.8 *
// 465 = -164 becomes 8.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, GelViewPosTest,
    ::testing::Values(GelPosCase{{1365, 768}, {208, 124}}, // the layout's own size
                      GelPosCase{{1465, 768}, {248, 124}}, // wider: 0.4 of the extra width
                      GelPosCase{{1265, 768}, {128, 124}}, // narrower: 0.8 of the loss
                      GelPosCase{{900, 768}, {8, 124}},    // -164 clamped to the minimum
                      GelPosCase{{1366, 768}, {208, 124}}, // 208.4 rounds down
                      GelPosCase{{1367, 768}, {209, 124}}, // 208.8 rounds up
                      GelPosCase{{1365, 769}, {208, 125}}, // 124.5: half away from zero
                      GelPosCase{{1365, 868}, {208, 174}}, // taller: half the extra height
                      GelPosCase{{1365, 600}, {208, 64}},  // 40 clamped to the minimum
                      GelPosCase{{640, 480}, {8, 64}}));   // the launcher's first window

TEST(CornerButtonsTest, SettingsButtonSitsOneMarginFromTheBottomLeft) {
    Rectf f = calcSettingsButtonFrame({1365, 768}, {32, 32});
    EXPECT_EQ(f.x1, 16);
    EXPECT_EQ(f.y1, 768 - 16 - 32);
    EXPECT_EQ(f.x2, 16 + 32);
    EXPECT_EQ(f.y2, 768 - 16);
}

TEST(CornerButtonsTest, HelpButtonSitsOneMarginFromTheBottomRight) {
    Rectf f = calcHelpButtonFrame({1365, 768}, {24, 30});
    EXPECT_EQ(f.x1, 1365 - 16 - 24);
    EXPECT_EQ(f.y1, 768 - 16 - 30);
    EXPECT_EQ(f.x2, 1365 - 16);
    EXPECT_EQ(f.y2, 768 - 16);
}

TEST(CornerButtonsTest, ButtonsFollowAResizedWindowKeepingTheirSize) {
    Rectf help = calcHelpButtonFrame({800, 500}, {32, 32});
    Rectf settings = calcSettingsButtonFrame({800, 500}, {32, 32});
    // 800 - 16 - 32 = 752 and 500 - 16 - 32 = 452.
    EXPECT_EQ(help.getUpperLeft(), glm::vec2(752, 452));
    EXPECT_EQ(settings.getUpperLeft(), glm::vec2(16, 452));
    EXPECT_EQ(help.getSize(), glm::vec2(32, 32));
    EXPECT_EQ(settings.getSize(), glm::vec2(32, 32));
}

} // namespace
} // namespace velmor
