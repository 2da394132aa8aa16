#pragma once

#include "platform/core/Events.h"

namespace velmor::test {

// A left-button mouse event at a window point, the button held.
inline MouseEvent at(int x, int y) {
    return MouseEvent({x, y}, kLeftDown, kLeftDown);
}

} // namespace velmor::test
