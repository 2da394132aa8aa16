/*
 * Works out where the root views sit for a given window size. The gel view's corner moves with the
 * size difference from the layout's window, and the two buttons are framed one margin in from the
 * bottom corners.
 */
#include "app/AppPlacement.h"

#include "ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace velmor {

glm::vec2 calcGelViewPos(glm::vec2 windowSize) {
    glm::vec2 d = windowSize - kLayout.mWindowSize;
    // Example: 100 points narrower gives d.x = -100, so x moves 80 left; 100 wider moves it only
    // 40 right.
    float fx = d.x > 0.f ? 0.4f : 0.8f;
    float x = std::round(kLayout.mGelViewPos.x + fx * d.x);
    float y = std::round(kLayout.mGelViewPos.y + 0.5f * d.y);
    return {std::max(x, kLayout.mGelViewMinPos.x), std::max(y, kLayout.mGelViewMinPos.y)};
}

Rectf calcSettingsButtonFrame(glm::vec2 windowSize, glm::vec2 buttonSize) {
    float m = kLayout.mMargin;
    return Rectf(m, windowSize.y - m - buttonSize.y, m + buttonSize.x, windowSize.y - m);
}

Rectf calcHelpButtonFrame(glm::vec2 windowSize, glm::vec2 buttonSize) {
    float m = kLayout.mMargin;
    return Rectf(windowSize.x - m - buttonSize.x, windowSize.y - m - buttonSize.y, windowSize.x - m,
                 windowSize.y - m);
}

} // namespace velmor
