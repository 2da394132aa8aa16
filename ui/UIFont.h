#pragma once

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>

namespace velmor {

// The interface font as the toolkit needs it: one line measured and drawn, tinted by the
// current colour. The application owns the real fonts and adapts them to this.
class UIFont {
public:
    virtual ~UIFont() = default;
    // The line's advance in the font's own pixels.
    virtual float measureString(const std::string& text) const = 0;
    // Draws the line with its baseline starting at `baseline`, glyphs scaled by `scale`.
    virtual void drawString(const std::string& text, glm::vec2 baseline, float scale) const = 0;
};

// Gives the interface font for a whole pixel scale and stores the font's own pixel scale.
using UIFontProvider = std::function<std::shared_ptr<const UIFont>(int scale, int* outFontScale)>;

// The application installs its provider at start-up and removes it (empty) before its fonts go.
void setUIFontProvider(UIFontProvider provider);

// The font for the scale, or null while no provider is installed (the toolkit then draws no
// text). The font's pixel scale is stored through outFontScale when it is not null; 1 without a
// provider.
std::shared_ptr<const UIFont> getUIFont(int scale, int* outFontScale);

} // namespace velmor
