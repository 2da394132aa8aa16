#pragma once

#include "platform/core/Color.h"

#include <memory>
#include <string>

namespace velmor {

namespace gl {
class Texture2d;
}

// One right-aligned line of text as a texture in pixels, on transparent white and not
// premultiplied: the component and dye names at the low end of block sliders and the buffer
// preset names. The font size is in points; the texture is pixelScale times larger. Empty text
// gives no texture.
std::shared_ptr<gl::Texture2d> renderLabel(const std::string& text, const std::string& fontName, int fontSize,
                                           const Color& color, int pixelScale);

// A slider's low-end name in the layout's slider label font and colour.
std::shared_ptr<gl::Texture2d> renderSliderLabel(const std::string& text, int pixelScale);

} // namespace velmor
