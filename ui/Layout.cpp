/*
 * Defines the single Layout instance and its loaders. Interface images are looked up in the asset
 * folders, resolved to an @nx variant for the window's content scale, and cached by final path.
 * Text is rendered to textures with the head, subhead or UI font, sized by the pixel scale. Both
 * uiImage overloads resolve a name to an absolute path and pass it to uiImageWithPath, and all
 * three renderers go through renderText. The last two helpers turn a texture and a baseline, or a
 * panel rect, into pixel-snapped rects.
 */
#include "ui/Layout.h"

#include "platform/core/FileIO.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/ImageIo.h"
#include "platform/gfx/Texture.h"
#include "platform/text/Font.h"
#include "platform/text/TextLayout.h"
#include "ui/PixelHelpers.h"

#include <algorithm>
#include <iostream>

namespace velmor {

Layout gLayout;
// A const view of the global, so code reading the style through kLayout cannot change it.
const Layout& kLayout = gLayout;

namespace fs = boost::filesystem;

namespace {

void reportLoadError(const fs::path& path) {
    std::cerr << "ERROR loading '" << quotePath(std::filesystem::path(path.string())) << "'" << std::endl;
}

} // namespace

fs::path uiImageVariantPath(const fs::path& path, int scale) {
    fs::path name = path.stem();
    name += "@" + std::to_string(scale) + "x";
    name += path.extension();
    return path.parent_path() / name;
}

std::shared_ptr<gl::Texture2d> Layout::uiImage(const std::string& name, int* outScale) const {
    fs::path path = getAssetPath(name);
    // A name no asset folder holds must not be opened relative to the working directory.
    if (path.empty()) {
        reportLoadError(name);
        return nullptr;
    }
    return uiImageWithPath(path, -1, outScale);
}

std::shared_ptr<gl::Texture2d> Layout::uiImage(const fs::path& folder, const std::string& name,
                                               int* outScale) const {
    // When the folder lookup comes back empty, the joined folder and name are reported and nothing
    // is loaded.
    fs::path dir = getAssetPath(folder);
    if (dir.empty()) {
        reportLoadError(folder / name);
        return nullptr;
    }
    return uiImageWithPath(dir / name, -1, outScale);
}

std::shared_ptr<gl::Texture2d> Layout::uiImageWithPath(const fs::path& path, int scale, int* outScale) const {
    // Paths here are built on asset folders, which are absolute; a relative one means a folder
    // lookup came back empty, and must not be opened against the working directory.
    if (!path.is_absolute()) {
        reportLoadError(path);
        return nullptr;
    }
    if (scale == -1) {
        // Only a content scale of exactly 2 tries the @2x variant. Any other scale, or a failed
        // @2x load (which prints its own error first), falls through to the plain image at scale
        // 1.
        if (getWindowContentScale() == 2)
            if (auto image = uiImageWithPath(path, 2, outScale))
                return image;
        scale = 1;
    }
    // Scales below 1 would reach the callers' divisions.
    scale = std::max(scale, 1);
    fs::path finalPath = scale == 1 ? path : uiImageVariantPath(path, scale);
    // A cache hit skips loading but still reports the scale. The key is the final path, so the
    // plain and @2x images are cached separately.
    if (auto it = mUIImageCache.find(finalPath); it != mUIImageCache.end()) {
        if (outScale)
            *outScale = scale;
        return it->second;
    }
    try {
        if (finalPath.empty())
            throw Exception("no path");
        // Any exception from loading the image or creating the texture lands in the catch below.
        auto texture = gl::Texture2d::create(loadImage(finalPath), gl::Texture2d::Format().mipmap());
        mUIImageCache[finalPath] = texture;
        if (outScale)
            *outScale = scale;
        return texture;
    } catch (...) {
        // Not remembered: the next request tries, and reports, again.
        reportLoadError(finalPath);
        return nullptr;
    }
}

fs::path Layout::sliderIconPath() const {
    return getAssetPath("slider-icons");
}

std::shared_ptr<gl::Texture2d> Layout::renderText(const std::string& text, const Font& font,
                                                  const ColorA& color) const {
    if (text.empty())
        return nullptr;
    TextLayout layout;
    // Clears to a fully transparent background, so only the glyphs carry colour and alpha.
    layout.clear(ColorA(1, 1, 1, 0));
    layout.setFont(font);
    layout.setColor(color);
    layout.addLine(text);
    Surface8u surface = layout.render();
    // Rendering can still yield an empty surface, and no texture is made from it.
    if (surface.empty())
        return nullptr;
    return gl::Texture2d::create(surface);
}

std::shared_ptr<gl::Texture2d> Layout::renderHead(const std::string& text, int pixelScale) const {
    // The font size is multiplied by the clamped pixel scale: a 24-point heading at scale 2
    // renders at 48, and pointSizeOf later divides the texture back to points.
    float size = float(std::max(pixelScale, 1) * mHeadFontSize);
    return renderText(text, Font(mHeadFontName, size), ColorA(mHeadColor, 1));
}

std::shared_ptr<gl::Texture2d> Layout::renderSubhead(const std::string& text, int pixelScale) const {
    float size = float(std::max(pixelScale, 1) * mSubheadFontSize);
    return renderText(text, Font(mSubheadFontName, size), ColorA(mSubheadColor, 1));
}

std::shared_ptr<gl::Texture2d> Layout::renderUI(const std::string& text, int pixelScale) const {
    float size = float(std::max(pixelScale, 1) * mUIFontSize);
    return renderText(text, Font(mUIFontName, size), ColorA(mUIColor, 1));
}

Rectf Layout::layoutHeadingText(const std::shared_ptr<gl::Texture2d>& texture, glm::vec2 pos,
                                int pixelScale) const {
    // A null texture gives a zero-size rect at the baseline.
    glm::vec2 size = texture ? pointSizeOf(texture->getSize(), pixelScale) : glm::vec2(0);
    // pos is the baseline: the text's bottom lies the font's descent below it.
    float descent = Font(mHeadFontName, float(mHeadFontSize)).getDescent();
    // The rect first spans upward from pos by the text's point height, then moves down by the
    // descent, measured at the unscaled font size to match the points.
    Rectf r(pos.x, pos.y - size.y, pos.x + size.x, pos.y);
    r.offset({0, descent});
    return snapToPixel(r);
}

Rectf Layout::layoutBrace(Rectf rect) const {
    // Only the vertical centre of rect is used, and the brace always starts at x 0. A panel from y
    // 100 to 620 gives a 44 x 465 rect from y 127.5 to 592.5, which snapToPixel then adjusts.
    float centerY = (rect.y1 + rect.y2) / 2;
    return snapToPixel(Rectf(0, centerY - mBraceSize.y / 2, mBraceSize.x, centerY + mBraceSize.y / 2));
}

} // namespace velmor
