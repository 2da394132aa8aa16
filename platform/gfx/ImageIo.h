#pragma once

#include "platform/core/Exception.h"
#include "platform/core/Surface.h"

#include <boost/filesystem/path.hpp>
#include <cstddef>
#include <cstdint>

namespace velmor {

class ImageIoException : public Exception {
public:
    using Exception::Exception;
};

// Largest width or height, and largest pixel count (a small file can claim a huge picture),
// accepted; largest encoded file read.
constexpr int kMaxImageDimension = 16384;
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;
constexpr size_t kMaxImageFileBytes = size_t(256) << 20;

// Decodes a PNG, JPEG or GIF (first frame) file into an 8-bit surface, rows top first: RGBA
// when the image has alpha, else RGB. Throws ImageIoException when the file is not a regular
// file, is too large, is not one of those formats, or is larger than the caps.
Surface8u loadImage(const boost::filesystem::path& path);
Surface8u loadImage(const void* data, size_t size);

} // namespace velmor
