#pragma once

#include "platform/core/Rect.h"

#include <glm/vec2.hpp>

namespace velmor {

// Where the application puts its root views for a window size in points. Pure functions of the
// layout style, so the rules can be checked without a window.

// Top-left corner of the gel view: (208, 124) at the layout's window size, following a wider
// window by 0.4 of the extra width (0.8 of a loss in width) and a taller one by half the extra
// height, rounded to whole points and kept at least at (8, 64).
glm::vec2 calcGelViewPos(glm::vec2 windowSize);

// The settings button in the bottom-left corner, one margin from both edges, at its size.
Rectf calcSettingsButtonFrame(glm::vec2 windowSize, glm::vec2 buttonSize);

// The help button in the bottom-right corner, one margin from both edges, at its size.
Rectf calcHelpButtonFrame(glm::vec2 windowSize, glm::vec2 buttonSize);

} // namespace velmor
