#include "platform/gfx/ImageIo.h"

#include "platform/core/FileIO.h"

#include <cstring>
#include <memory>

// Only the formats the program accepts are compiled in, which keeps the decoder small.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace velmor {

Surface8u loadImage(const void* data, size_t size) {
    if (size == 0 || size > kMaxImageFileBytes)
        throw ImageIoException("image data is empty or too large");
    auto* bytes = static_cast<const stbi_uc*>(data);
    int len = int(size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels))
        throw ImageIoException(std::string("not a PNG, JPEG or GIF image: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxImageDimension || h > kMaxImageDimension ||
        int64_t(w) * int64_t(h) > kMaxImagePixels)
        throw ImageIoException("image dimensions " + std::to_string(w) + " x " + std::to_string(h) +
                               " out of range");
    bool alpha = channels == 2 || channels == 4;
    int want = alpha ? 4 : 3;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes, len, &w, &h, &channels, want), stbi_image_free);
    if (!pixels)
        throw ImageIoException(std::string("image decoding failed: ") + stbi_failure_reason());
    Surface8u surface(w, h, alpha);
    std::memcpy(surface.getData(), pixels.get(), surface.getRowBytes() * size_t(h));
    return surface;
}

Surface8u loadImage(const boost::filesystem::path& path) {
    std::string data;
    try {
        data = readFile(path.string(), kMaxImageFileBytes);
    } catch (const ExcFileIo& e) {
        throw ImageIoException(e.what());
    }
    try {
        return loadImage(data.data(), data.size());
    } catch (const ImageIoException& e) {
        throw ImageIoException(path.string() + ": " + e.what());
    }
}

} // namespace velmor
