/*
 * Builds warp images by sampling a displacement function at each pixel's fractional position and
 * storing its x and y as red and green bytes. makeWarpByFracPos does the sampling and encoding.
 * The smile, lanes-smile and dent makers only supply that function, built from smileDisplacement
 * and wellDentDisplacement.
 */
#include "gel/WarpMap.h"

#include "gel/GelRenderPlan.h"

#include <algorithm>
#include <cmath>

namespace velmor {

uint8_t encodeWarp(float d) {
    if (!std::isfinite(d))
        return 127;
    float c = std::clamp(d, -1.f, 1.f);
    // Maps -1 to 0, 0 to 127 (127.5 truncated) and 1 to 255, so a non-finite input shares the code
    // of zero displacement.
    return uint8_t((c + 1) * 127.5f);
}

std::shared_ptr<WarpMap> makeWarpByFracPos(glm::ivec2 size, const std::function<glm::vec2(glm::vec2)>& f) {
    if (size.x <= 0 || size.y <= 0)
        return std::make_shared<WarpMap>();
    auto map = std::make_shared<WarpMap>(size.x, size.y, false);
    float stepX = 1.f / float(size.x);
    // Positions are i * stepX, so the last of 4 columns samples 0.75 and never reaches 1.
    float stepY = 1.f / float(size.y);
    for (int j = 0; j < size.y; ++j) {
        for (int i = 0; i < size.x; ++i) {
            glm::vec2 d = f(glm::vec2(float(i) * stepX, float(j) * stepY));
            uint8_t* px = map->pixel(i, j);
            px[0] = encodeWarp(d.x);
            px[1] = encodeWarp(d.y);
            px[2] = 0;
        }
    }
    return map;
}

std::shared_ptr<WarpMap> makeSmileMap(int width, float a, float b, float exponent) {
    return makeWarpByFracPos({width, 1}, [&](glm::vec2 p) { return smileDisplacement(a, b, exponent, p); });
}

std::shared_ptr<WarpMap> makeLanesSmileMap(int width, const std::vector<glm::vec2>& spans, float exponent) {
    if (spans.empty())
        return std::make_shared<WarpMap>();
    // Moves the test point to the column's centre for choosing a lane only; the displacement is
    // still taken at the left edge p. Width 100 gives 0.005.
    const float halfPixel = 0.5f / float(std::max(width, 1));
    return makeWarpByFracPos({width, 1}, [&](glm::vec2 p) {
        const float centre = p.x + halfPixel;
        const glm::vec2* nearest = &spans.front();
        // The strict less-than keeps the earlier span in spans when a column lies equally far from
        // two lane middles.
        for (const glm::vec2& s : spans)
            if (std::abs(centre - 0.5f * (s.x + s.y)) < std::abs(centre - 0.5f * (nearest->x + nearest->y)))
                nearest = &s;
        return smileDisplacement(nearest->x, nearest->y, exponent, p);
    });
}

std::shared_ptr<WarpMap> makeDentMap(int width, const std::vector<WellDent>& dents) {
    return makeWarpByFracPos({width, 1},
                             [&](glm::vec2 p) { return glm::vec2(0, wellDentDisplacement(dents, p.x)); });
}

} // namespace velmor
