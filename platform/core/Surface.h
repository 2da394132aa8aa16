/*
 * Holds one image's pixels in a single zero-filled byte vector sized width times height times
 * channels, with negative sizes clamped to zero; pixel() finds a pixel's first byte from row and
 * column offsets.
 */
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

// An 8-bit image in memory, rows top first, RGB or RGBA, tightly packed.
class Surface8u {
public:
    Surface8u() = default;
    Surface8u(int width, int height, bool alpha)
        : mWidth(width < 0 ? 0 : width), mHeight(height < 0 ? 0 : height), mAlpha(alpha),
          mData(size_t(mWidth) * size_t(mHeight) * (alpha ? 4 : 3), 0) {}

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    glm::ivec2 getSize() const { return {mWidth, mHeight}; }
    bool hasAlpha() const { return mAlpha; }
    int getChannels() const { return mAlpha ? 4 : 3; }
    size_t getRowBytes() const { return size_t(mWidth) * getChannels(); }
    bool empty() const { return mData.empty(); }

    uint8_t* getData() { return mData.data(); }
    const uint8_t* getData() const { return mData.data(); }
    // x and y must lie inside the image; the offset is y rows of getRowBytes plus x pixels, so in
    // a 2-wide RGBA image pixel(1, 1) starts at byte 8 + 4 = 12.
    uint8_t* pixel(int x, int y) { return mData.data() + size_t(y) * getRowBytes() + size_t(x) * getChannels(); }
    const uint8_t* pixel(int x, int y) const {
        return mData.data() + size_t(y) * getRowBytes() + size_t(x) * getChannels();
    }

private:
    int mWidth = 0;
    int mHeight = 0;
    bool mAlpha = false;
    std::vector<uint8_t> mData;
};

} // namespace velmor
