/*
 * Keeps the one installed font provider in a function-local static and forwards each font request
 * to it.
 */
#include "ui/UIFont.h"

#include "platform/text/TextureFont.h"

namespace velmor {

namespace {

UIFontProvider& provider() {
    static UIFontProvider sProvider;
    return sProvider;
}

} // namespace

void setUIFontProvider(UIFontProvider p) {
    provider() = std::move(p);
}

std::shared_ptr<gl::TextureFont> getUIFont(int scale, int* outFontScale) {
    if (!provider()) {
        // Without a provider the scale is still stored as 1, so callers can divide by it.
        if (outFontScale)
            *outFontScale = 1;
        return nullptr;
    }
    return provider()(scale, outFontScale);
}

} // namespace velmor
