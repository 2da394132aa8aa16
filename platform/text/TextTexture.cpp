/*
 * Renders the layout and uploads it; an empty surface yields null rather than a zero-sized
 * texture.
 */
#include "platform/text/TextTexture.h"

#include "platform/gfx/Texture.h"

namespace velmor::gl {

std::shared_ptr<Texture2d> createTextTexture(const TextLayout& layout) {
    const Surface8u surface = layout.render();
    if (surface.empty())
        return nullptr;
    return Texture2d::create(surface);
}

} // namespace velmor::gl
