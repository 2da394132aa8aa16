/*
 * Small geometry helpers for the slider code: a 2-D point transform, pixel snapping, content-scale
 * and texture-size conversion, and a solid fill that picks rounded or square corners.
 */
#include "ui/PixelHelpers.h"

#include "platform/gfx/Draw.h"

#include <algorithm>
#include <cmath>

namespace velmor {

glm::vec2 transformPoint(const glm::mat4& m, glm::vec2 p) {
    // Only x, y and the translation column m[3] take part, so z and perspective are ignored.
    return {m[0][0] * p.x + m[1][0] * p.y + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[3][1]};
}

Rectf snapToPixel(const Rectf& r) {
    glm::vec2 ul(std::round(r.x1), std::round(r.y1));
    return Rectf(ul, ul + r.getSize());
}

int pixelScaleOf(float contentScale) {
    // NaN fails both comparisons and gives 1; 2.5 gives 2.
    return contentScale >= 1 && contentScale < 1e6f ? int(contentScale) : 1;
}

glm::vec2 pointSizeOf(glm::ivec2 pixelSize, int scale) {
    scale = std::max(scale, 1);
    return glm::vec2(pixelSize.x / scale, pixelSize.y / scale);
}

void fillRect(const Rectf& r, float cornerRadius) {
    if (cornerRadius > 0.f)
        gl::drawSolidRoundedRect(r, cornerRadius);
    else
        gl::drawSolidRect(r);
}

} // namespace velmor
