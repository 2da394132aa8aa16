/*
 * Renders one line of text into a texture and builds slider labels from the layout's font
 * settings. Empty text or an empty rendered surface gives a null texture.
 */
#include "sample/TextLabel.h"

#include "platform/gfx/Texture.h"
#include "platform/text/TextLayout.h"
#include "ui/Layout.h"

#include <algorithm>

namespace velmor {

std::shared_ptr<gl::Texture2d> renderLabel(const std::string& text, const std::string& fontName, int fontSize,
                                           const Color& color, int pixelScale) {
    if (text.empty())
        return nullptr;
    TextLayout layout;
    layout.clear(ColorA(1, 1, 1, 0));
    // A pixelScale below 1 counts as 1; fontSize 12 at scale 2 renders at 24.
    layout.setFont(Font(fontName, float(fontSize * std::max(pixelScale, 1))));
    layout.setColor(ColorA(color, 1));
    layout.addRightLine(text);
    Surface8u surface = layout.render();
    if (surface.empty())
        return nullptr;
    return gl::Texture2d::create(surface);
}

std::shared_ptr<gl::Texture2d> renderSliderLabel(const std::string& text, int pixelScale) {
    return renderLabel(text, kLayout.mSliderLabelFontName, kLayout.mSliderLabelFontSize,
                       kLayout.mSliderLabelColor, pixelScale);
}

} // namespace velmor
