#include "platform/gfx/ImageIo.h"

#include "tests/support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace velmor;
namespace fs = boost::filesystem;

namespace {

void append(void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A gradient picture whose top-left pixel is red and bottom-left pixel is blue.
Surface8u picture(int w, int h, bool alpha) {
    Surface8u s(w, h, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s.pixel(x, y);
            p[0] = y < h / 2 ? 255 : 0;
            p[1] = uint8_t(x * 255 / std::max(w - 1, 1));
            p[2] = y < h / 2 ? 0 : 255;
            if (alpha)
                p[3] = uint8_t(100 + x);
        }
    return s;
}

std::vector<uint8_t> png(const Surface8u& s) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(append, &out, s.getWidth(), s.getHeight(), s.getChannels(), s.getData(),
                           int(s.getRowBytes()));
    return out;
}

// A PNG signature and header chunk claiming the given size (no pixel data).
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(uint8_t(v >> shift));
    b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

fs::path write(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    return dir.makeFile(name, std::string(bytes.begin(), bytes.end()));
}

} // namespace

TEST(ImageIo, PngRowsTopFirstWithAndWithoutAlpha) {
    for (bool alpha : {false, true}) {
        Surface8u src = picture(7, 4, alpha);
        std::vector<uint8_t> bytes = png(src);
        Surface8u s = loadImage(bytes.data(), bytes.size());
        ASSERT_EQ(s.getSize(), glm::ivec2(7, 4));
        EXPECT_EQ(s.hasAlpha(), alpha);
        EXPECT_TRUE(std::equal(s.getData(), s.getData() + s.getRowBytes() * 4, src.getData()));
        EXPECT_EQ(s.pixel(0, 0)[0], 255); // top row first
        EXPECT_EQ(s.pixel(0, 3)[2], 255);
    }
}

TEST(ImageIo, JpegAndGifFromFiles) {
    TempDir dir;
    std::vector<uint8_t> jpg;
    Surface8u src = picture(16, 16, false);
    stbi_write_jpg_to_func(append, &jpg, 16, 16, 3, src.getData(), 95);
    Surface8u s = loadImage(write(dir, "a.jpg", jpg));
    EXPECT_EQ(s.getSize(), glm::ivec2(16, 16));
    EXPECT_FALSE(s.hasAlpha());
    EXPECT_GT(s.pixel(0, 0)[0], 200);
    EXPECT_GT(s.pixel(0, 15)[2], 200);

    // A 1 x 1 GIF with a transparent colour.
    const std::vector<uint8_t> gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                      0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                      0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                      0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    Surface8u g = loadImage(write(dir, "a.gif", gif));
    EXPECT_EQ(g.getSize(), glm::ivec2(1, 1));
    EXPECT_TRUE(g.hasAlpha());
}

TEST(ImageIo, FailuresThrowThePlatformException) {
    TempDir dir;
    const std::vector<uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,    0x28,
                                      0,   0,   0,    1, 0, 0, 0, 1, 0, 0, 0,    1, 0, 24,   0,
                                      0,   0,   0,    0, 4, 0, 0, 0, 0, 0, 0,    0, 0, 0,    0,
                                      0,   0,   0,    0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0xFF, 0};
    std::vector<uint8_t> truncated = png(picture(8, 8, false));
    truncated.resize(truncated.size() / 2);
    const std::vector<fs::path> bad = {
        dir.path() / "missing.png",
        dir.path(), // a folder
        write(dir, "empty.png", {}),
        write(dir, "text.png", {'h', 'e', 'l', 'l', 'o'}),
        write(dir, "a.bmp", bmp), // a format the program does not take
        write(dir, "huge.png", pngHeader(kMaxImageDimension + 1, 4)),
        write(dir, "tall.png", pngHeader(4, 1u << 30)),
        write(dir, "many.png", pngHeader(kMaxImageDimension, kMaxImageDimension)), // too many pixels
        write(dir, "cut.png", truncated),
    };
    for (const fs::path& p : bad) {
        EXPECT_THROW(loadImage(p), ImageIoException) << p;
        EXPECT_THROW(loadImage(p), Exception) << p;
    }
    EXPECT_THROW(loadImage(nullptr, 0), ImageIoException);
}
