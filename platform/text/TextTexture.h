#pragma once

#include "platform/text/TextLayout.h"

#include <memory>

namespace velmor::gl {

class Texture2d;

// The layout rendered and uploaded as a texture (default format, first row on top); null
// when the layout has nothing to show, such as an empty string.
std::shared_ptr<Texture2d> createTextTexture(const TextLayout& layout);

} // namespace velmor::gl
