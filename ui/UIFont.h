#pragma once

#include <functional>
#include <memory>

namespace velmor {

namespace gl {
class TextureFont;
}

// The interface fonts belong to the application; the toolkit reaches them through this provider,
// which the application installs at start-up. It gives the font for a whole pixel scale and
// stores that font's own pixel scale (2 for the double-size font, else 1).
using UIFontProvider = std::function<std::shared_ptr<gl::TextureFont>(int scale, int* outFontScale)>;

// Installs the provider; an empty one removes it (the application does so before its fonts go).
void setUIFontProvider(UIFontProvider provider);

// The interface font for the scale, or null while no provider is installed: the toolkit then
// draws no text. The font's pixel scale is stored through outFontScale when it is not null (1
// without a provider).
std::shared_ptr<gl::TextureFont> getUIFont(int scale, int* outFontScale);

} // namespace velmor
