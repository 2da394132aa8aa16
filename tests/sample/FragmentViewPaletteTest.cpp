/*
 * Checks FragmentView's colour palette and the number formatting it uses: twelve colours, each
 * given as 0–255 bytes divided by 255, kept in one static vector that every call returns by
 * reference. Random picks take a generator's output mod 12, and a null generator draws from the
 * shared Rand::sBase. addCommasToNumericStr is checked for grouping digits in threes from the
 * right.
 */
#include "sample/FragmentView.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(FragmentViewPalette, TwelveColoursAsBytesOverTwoFiftyFive) {
    const unsigned char bytes[12][3] = {
        {0, 102, 204}, {204, 0, 0},   {247, 67, 8}, {247, 147, 30}, {170, 170, 0}, {87, 187, 0},
        {0, 114, 0},   {3, 182, 162}, {23, 0, 222}, {115, 0, 222},  {184, 5, 108}, {51, 51, 51},
    };
    const auto& palette = FragmentView::getColorPalette();
    ASSERT_EQ(palette.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(palette[i], Color(bytes[i][0] / 255.f, bytes[i][1] / 255.f, bytes[i][2] / 255.f)) << i;
    }
}

TEST(FragmentViewPalette, FilledOnceAndSharedByReference) {
    auto& first = FragmentView::getColorPalette();
    const auto* data = first.data();
    auto& again = FragmentView::getColorPalette();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(&first, &FragmentView::sColorPalette);
    EXPECT_EQ(again.data(), data);
    EXPECT_EQ(again.size(), 12u);
}

TEST(FragmentViewPalette, RandomColourFollowsTheGenerator) {
    // Seed 214 picks palette entry 9, the same bytes as row 9 of the table above.
    Rand gen(214);
    Color c = FragmentView::getRandomColorFromPalette(&gen);
    EXPECT_EQ(c, Color(115 / 255.f, 0, 222 / 255.f));

    // The same generator state gives the same colour; the pick is output mod 12.
    Rand a(99), b(99), raw(99);
    for (int i = 0; i < 20; ++i) {
        Color ca = FragmentView::getRandomColorFromPalette(&a);
        EXPECT_EQ(ca, FragmentView::getRandomColorFromPalette(&b));
        // The raw output is narrowed to int32 and sign-extended before the mod, which is the
        // mapping the picker's results match.
        uint64_t r = uint64_t(int64_t(int32_t(raw.nextUint())));
        EXPECT_EQ(ca, FragmentView::getColorPalette()[r % 12]) << i;
    }
}

TEST(FragmentViewPalette, NullGeneratorDrawsFromTheSharedOne) {
    // The null call advances the shared generator, so it is saved and restored; the copy taken
    // beforehand replays the same state.
    Rand saved = Rand::sBase;
    Rand copy = Rand::sBase;
    Color c = FragmentView::getRandomColorFromPalette(nullptr);
    EXPECT_EQ(c, FragmentView::getRandomColorFromPalette(&copy));
    Rand::sBase = saved;
}

TEST(AddCommasToNumericStr, GroupsOfThreeFromTheRight) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Inputs of three digits or fewer come back unchanged.
    const Case cases[] = {
        {"1500", "1,500"}, {"14000", "14,000"}, {"1234567", "1,234,567"}, {"100", "100"},
        {"", ""},          {"7", "7"},          {"123456", "123,456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addCommasToNumericStr(c.in), c.out) << c.in;
}
