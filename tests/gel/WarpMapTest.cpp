/*
 * Checks the warp maps. encodeWarp packs a displacement into one byte, makeWarpByFracPos fills a
 * map by calling a function at each pixel's fractional position, and makeLanesSmileMap joins
 * per-lane smile maps into one row.
 */
#include "gel/WarpMap.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace velmor;

// Displacements in [-1, 1] scale to 0..255 and are truncated: 0.5 gives 1.5 x 127.5 = 191.25,
// stored as 191, and 0 gives 127. Values beyond ±1 clip to 0 or 255, and infinities and NaN store
// the neutral 127.
TEST(WarpMap, EncodesByTruncationAndClips) {
    struct Case {
        float d;
        int stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Case> cases = {{-1, 0},     {0, 127},    {1, 255},   {-5, 0},     {7, 255},
                               {0.5f, 191}, {-0.5f, 63}, {inf, 127}, {-inf, 127}, {nan, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(encodeWarp(c.d), c.stored) << "d = " << c.d;
}

TEST(WarpMap, ZeroFunctionStoresNeutralEverywhere) {
    // Channels 0 and 1 hold the encoded x and y displacements, channel 2 stays 0, and the map has
    // no alpha.
    auto map = makeWarpByFracPos({7, 3}, [](glm::vec2) { return glm::vec2(0); });
    ASSERT_EQ(map->getSize(), glm::ivec2(7, 3));
    EXPECT_FALSE(map->hasAlpha());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 7; ++i) {
            const uint8_t* p = map->pixel(i, j);
            EXPECT_EQ(p[0], 127);
            EXPECT_EQ(p[1], 127);
            EXPECT_EQ(p[2], 0);
        }
}

TEST(WarpMap, PixelHoldsFunctionAtItsTopLeftFraction) {
    std::vector<glm::vec2> seen;
    // The function is called once per pixel at (i / width, j / height), row by row: on a 4 x 2
    // map, column 1 is 0.25 and row 1 is 0.5.
    auto map = makeWarpByFracPos({4, 2}, [&](glm::vec2 p) {
        seen.push_back(p);
        return glm::vec2(p.x * 2 - 1, -p.y);
    });
    // Rows from the top, columns from the left.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0], glm::vec2(0, 0));
    EXPECT_EQ(seen[1], glm::vec2(0.25f, 0));
    EXPECT_EQ(seen[4], glm::vec2(0, 0.5f));
    EXPECT_EQ(map->pixel(0, 0)[0], 0);   // x = 0 -> dx -1
    EXPECT_EQ(map->pixel(2, 0)[0], 127); // x = 0.5 -> dx 0
    EXPECT_EQ(map->pixel(3, 1)[0], 191); // x = 0.75 -> dx 0.5
    EXPECT_EQ(map->pixel(3, 1)[1], 63);  // y = 0.5 -> dy -0.5
}

TEST(WarpMap, OneRowMapHasYZero) {
    float maxY = -1;
    // With one row, j / height is 0 for every pixel.
    makeWarpByFracPos({50, 1}, [&](glm::vec2 p) {
        maxY = std::max(maxY, p.y);
        return glm::vec2(0);
    });
    EXPECT_EQ(maxY, 0);
}

TEST(WarpMap, EmptySizeGivesEmptyMap) {
    bool called = false;
    // A zero width yields an empty map without calling the function.
    auto map = makeWarpByFracPos({0, 5}, [&](glm::vec2) {
        called = true;
        return glm::vec2(0);
    });
    EXPECT_TRUE(map->empty());
    EXPECT_FALSE(called);
}

// Bands of several lanes drawn as one: within each lane's columns the map is that lane's own,
// whatever lies between the lanes.
TEST(WarpMap, LanesSmileMapBendsEachLanesColumnsAsItsOwn) {
    const int width = 390;
    const std::vector<glm::vec2> spans = {{0.02f, 0.06f}, {0.07f, 0.11f}, {0.5f, 0.6f}};
    const auto lanes = makeLanesSmileMap(width, spans, 4.f);
    ASSERT_EQ(lanes->getSize(), glm::ivec2(width, 1));
    int checked = 0;
    for (const glm::vec2& s : spans) {
        const auto own = makeSmileMap(width, s.x, s.y, 4.f);
        for (int i = 0; i < width; ++i) {
            const float centre = (float(i) + 0.5f) / float(width);
            // Only columns whose centres fall inside a span are compared; the columns between
            // spans may differ.
            if (centre < s.x || centre > s.y)
                continue;
            EXPECT_EQ(lanes->pixel(i, 0)[1], own->pixel(i, 0)[1]) << "column " << i;
            EXPECT_EQ(lanes->pixel(i, 0)[0], own->pixel(i, 0)[0]) << "column " << i;
            ++checked;
        }
    }
    // The three spans cover about 16 + 16 + 39 of the 390 columns, so the loop did compare
    // something. No spans give a 0 x 0 map.
    EXPECT_GT(checked, 50);
    EXPECT_EQ(makeLanesSmileMap(width, {}, 4.f)->getSize(), glm::ivec2(0, 0));
}
