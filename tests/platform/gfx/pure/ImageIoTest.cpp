/*
 * Tests image decoding from memory and from files. PNG, JPEG and GIF data comes either from the
 * support encoders or from bytes built here. Results are checked for size, alpha, row order and
 * pixel values. Every failing input, from a missing file to headers claiming huge sizes or data
 * that runs out, must throw ImageIoException, which is also catchable as the platform Exception.
 * Its message must be one line naming the reason. Helpers build PNG chunks with correct checksums,
 * JPEG headers without data, and JPEGs with chosen segments removed, so each refusal path can be
 * reached directly.
 */
#include "platform/gfx/ImageIo.h"

#include "tests/support/ImageEncode.h"
#include "tests/support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

using namespace velmor;
namespace fs = boost::filesystem;

namespace {

// A gradient picture whose top-left pixel is red and bottom-left pixel is blue.
Surface8u picture(int w, int h, bool alpha) {
    Surface8u s(w, h, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s.pixel(x, y);
            // The top half is red and the bottom half blue, so a flipped decode moves red to the
            // last row.
            p[0] = y < h / 2 ? 255 : 0;
            // max(w - 1, 1) avoids dividing by zero for one-pixel-wide pictures. For w = 7, x = 6
            // gives 255.
            p[1] = uint8_t(x * 255 / std::max(w - 1, 1));
            p[2] = y < h / 2 ? 0 : 255;
            if (alpha)
                p[3] = uint8_t(100 + x);
        }
    return s;
}

std::vector<uint8_t> png(const Surface8u& s) {
    return encodePng(s);
}

// A PNG signature and header chunk claiming the given size (no pixel data).
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    // Width and height follow as four big-endian bytes each. The header chunk gets no checksum.
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(uint8_t(v >> shift));
    b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

fs::path write(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    // Returns the path of the file written.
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
        // PNG is lossless, so every byte of the decoded rows must match the source.
        EXPECT_TRUE(std::equal(s.getData(), s.getData() + s.getRowBytes() * 4, src.getData()));
        // Rows 0 and 1 are red and rows 2 and 3 blue (h / 2 = 2), so these check that the top row
        // comes first.
        EXPECT_EQ(s.pixel(0, 0)[0], 255); // top row first
        EXPECT_EQ(s.pixel(0, 3)[2], 255);
    }
}

TEST(ImageIo, JpegAndGifFromFiles) {
    TempDir dir;
    Surface8u src = picture(16, 16, false);
    // JPEG is lossy, so only strong red and blue are checked, not exact values.
    std::vector<uint8_t> jpg = encodeJpeg(src, 95);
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
    // The transparent colour must give the result an alpha channel.
    EXPECT_TRUE(g.hasAlpha());
}

TEST(ImageIo, FailuresThrowThePlatformException) {
    TempDir dir;
    const std::vector<uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,    0x28,
                                      0,   0,   0,    1, 0, 0, 0, 1, 0, 0, 0,    1, 0, 24,   0,
                                      0,   0,   0,    0, 4, 0, 0, 0, 0, 0, 0,    0, 0, 0,    0,
                                      0,   0,   0,    0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0xFF, 0};
    std::vector<uint8_t> truncated = png(picture(8, 8, false));
    // Halving the encoded PNG cuts off part of its data.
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
        // Each bad path must fail with the image exception, and the second check shows it is also
        // caught as the platform Exception.
        EXPECT_THROW(loadImage(p), ImageIoException) << p;
        EXPECT_THROW(loadImage(p), Exception) << p;
    }
    // A null pointer with zero length must also be refused rather than read.
    EXPECT_THROW(loadImage(nullptr, 0), ImageIoException);
}

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
    // Computed bit by bit. The checksum starts with all bits set and is inverted at the end.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void putBe32(std::vector<uint8_t>& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

// A PNG chunk with its length and a correct checksum.
std::vector<uint8_t> pngChunk(const char type[5], const std::vector<uint8_t>& payload) {
    // 12 bytes = 4 of length + 4 of type + 4 of checksum, around the payload.
    std::vector<uint8_t> b(12 + payload.size());
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put(0, uint32_t(payload.size()));
    for (size_t i = 0; i < 4; ++i)
        b[4 + i] = uint8_t(type[i]);
    for (size_t i = 0; i < payload.size(); ++i)
        b[8 + i] = payload[i];
    // The checksum covers the type and payload from byte 4 on, but not the length.
    put(8 + payload.size(), crc32(b.data() + 4, payload.size() + 4));
    return b;
}

// A PNG of the given declared size whose IDAT holds the given bytes.
std::vector<uint8_t> pngWithData(uint32_t w, uint32_t h, const std::vector<uint8_t>& idat) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    putBe32(ihdr, w);
    putBe32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    // The chunks are written in the order IHDR, IDAT, IEND after the signature.
    for (const auto& chunk : {pngChunk("IHDR", ihdr), pngChunk("IDAT", idat), pngChunk("IEND", {})})
        b.insert(b.end(), chunk.begin(), chunk.end());
    return b;
}

// A JPEG header of the given size, three components, with a scan header and no scan data.
std::vector<uint8_t> jpegHeaderOnly(uint16_t w, uint16_t h) {
    std::vector<uint8_t> b = {0xFF,       0xD8,
                              0xFF,       0xC0,
                              0x00,       0x11,
                              0x08,       uint8_t(h >> 8),
                              uint8_t(h), uint8_t(w >> 8),
                              uint8_t(w), 0x03,
                              0x01,       0x22,
                              0x00,       0x02,
                              0x11,       0x01,
                              0x03,       0x11,
                              0x01,       0xFF,
                              0xDA,       0x00,
                              0x0C,       0x03,
                              0x01,       0x00,
                              0x02,       0x11,
                              0x03,       0x11,
                              0x00,       0x3F,
                              0x00};
    return b;
}

const std::vector<GifColorType> kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t keep) {
    b.resize(keep);
    return b;
}

// Drops every segment with the given marker (a JPEG's tables, for instance).
std::vector<uint8_t> withoutJpegSegments(const std::vector<uint8_t>& in, uint8_t marker) {
    // The first two bytes, the start marker, are always kept.
    std::vector<uint8_t> out(in.begin(), in.begin() + 2);
    size_t i = 2;
    // Segments are walked until the start of the scan. The coded data after it has no length
    // field, so from there on everything is copied unchanged.
    while (i + 4 <= in.size() && in[i] == 0xFF && in[i + 1] != 0xDA) {
        // The big-endian length counts its own two bytes but not the marker, so the next segment
        // starts at i + 2 + len. A length of 17 skips 19 bytes.
        size_t len = size_t(in[i + 2]) << 8 | in[i + 3];
        if (in[i + 1] != marker)
            out.insert(out.end(), in.begin() + long(i), in.begin() + long(i + 2 + len));
        i += 2 + len;
    }
    out.insert(out.end(), in.begin() + long(i), in.end());
    return out;
}

} // namespace

// Progressive order only rearranges the same coefficients, so both decode to the same pixels.
TEST(ImageIo, ProgressiveJpegDecodesLikeBaseline) {
    Surface8u src = picture(32, 24, false);
    std::vector<uint8_t> baseline = encodeJpeg(src, 95), progressive = encodeJpeg(src, 95, true);
    // The two encodings must really differ, or the test would compare a file with itself.
    ASSERT_NE(baseline, progressive);
    Surface8u a = loadImage(baseline.data(), baseline.size());
    Surface8u b = loadImage(progressive.data(), progressive.size());
    ASSERT_EQ(a.getSize(), glm::ivec2(32, 24));
    ASSERT_EQ(b.getSize(), a.getSize());
    // Decoding both orders must give exactly the same pixels.
    EXPECT_TRUE(std::equal(a.getData(), a.getData() + a.getRowBytes() * 24, b.getData()));
    EXPECT_GT(b.pixel(0, 0)[0], 200);
    EXPECT_GT(b.pixel(31, 23)[2], 200);
}

TEST(ImageIo, GifFrameIsPlacedOnATransparentScreen) {
    // A 4 x 7 frame at (1, 2) of a 6 x 10 screen; index 3 is transparent.
    std::vector<uint8_t> indices;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 4; ++x)
            indices.push_back(uint8_t((x + y) % 4));
    for (bool interlace : {false, true}) {
        std::vector<uint8_t> bytes = encodeGif(6, 10, 1, 2, 4, indices, kPalette, 3, interlace);
        Surface8u s = loadImage(bytes.data(), bytes.size());
        ASSERT_EQ(s.getSize(), glm::ivec2(6, 10));
        ASSERT_TRUE(s.hasAlpha());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x) {
                const uint8_t* p = s.pixel(x, y);
                bool inFrame = x >= 1 && x < 5 && y >= 2 && y < 9;
                // Pixels outside the frame count as index 3. For (1, 2), the frame's first pixel,
                // the index is 0, red.
                int index = inFrame ? (x - 1 + y - 2) % 4 : 3;
                if (index == 3) {
                    // For transparent pixels only alpha is checked; their colour is not specified.
                    EXPECT_EQ(p[3], 0) << x << "," << y;
                    continue;
                }
                const GifColorType& c = kPalette[size_t(index)];
                // Frame pixels must carry their palette colour at full alpha, whether the rows
                // were stored interlaced or not.
                EXPECT_EQ(std::vector<int>({p[0], p[1], p[2], p[3]}),
                          std::vector<int>({c.Red, c.Green, c.Blue, 255}))
                    << x << "," << y << (interlace ? " interlaced" : "");
            }
    }
}

// Files that once crashed the decoder, read past its tables, or made it work for seconds on a
// picture the data could not hold: each is refused with one line saying why.
TEST(ImageIo, HostileFilesAreRefusedWithOneMessage) {
    std::vector<uint8_t> gifScreen = {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x10, 0x00, 0x00, 0x00};
    std::vector<uint8_t> gif14 = gifScreen;
    gif14.push_back(0x2C);
    std::vector<uint8_t> bigGif =
        encodeGif(1024, 1024, 0, 0, 1024, std::vector<uint8_t>(1024 * 1024, 1), kPalette, -1, false);
    std::vector<uint8_t> jpeg = encodeJpeg(picture(64, 64, false), 90);
    // Cut halfway through the scan data, after the headers.
    size_t scanStart = 0;
    // Finds the first start-of-scan marker. The file is then cut halfway between it and the end,
    // so the headers are whole and the scan data is short.
    for (size_t i = 2; i + 1 < jpeg.size() && !scanStart; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            scanStart = i;
    ASSERT_GT(scanStart, 0u);

    // A progressive JPEG of one scan per AC coefficient of each component: valid, but each scan
    // passes over the whole picture.
    std::vector<jpeg_scan_info> manyScans = {{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
    for (int comp = 0; comp < 3; ++comp)
        for (int k = 1; k < 64; ++k)
            manyScans.push_back({1, {comp, 0, 0, 0}, k, k, 0, 0});
    std::vector<uint8_t> scans = encodeJpeg(picture(16, 16, false), 90, false, manyScans);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"9-byte JPEG with a broken table",
         {0xFF, 0xD8, 0xFF, 0xC4, 0xDA, 0x00, 0x01, 0x3F, 0xD9},
         "not a PNG, JPEG or GIF image"},
        {"JPEG header of 16384 x 4096 and no data", jpegHeaderOnly(16384, 4096), "cannot be in"},
        {"JPEG cut short", cut(jpeg, (scanStart + jpeg.size()) / 2), "image decoding failed"},
        {"JPEG of 190 scans", scans, "more than 100 scans"},
        {"14-byte GIF of 16384 x 4096", gif14, "cannot be in"},
        {"11-byte GIF", cut(gifScreen, 11), "not a PNG, JPEG or GIF image"},
        {"GIF whose data runs out", cut(bigGif, 200), "image decoding failed"},
        {"GIF with no frame", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, "no image"},
        {"PNG with an empty IDAT", pngWithData(4, 4, {}), "image decoding failed"},
        {"PNG of 16384 x 4096 in a few bytes", pngWithData(16384, 4096, {0x78, 0x9C}), "cannot be in"},
        {"unknown format", {'G', 'I', 'F', '8', '8', 'a', 1, 0}, "unknown image type"},
    };
    // A load that succeeds fails the case. Any exception other than ImageIoException escapes and
    // fails the test too.
    for (const Case& c : cases) {
        try {
            loadImage(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << c.name << " loaded";
        } catch (const ImageIoException& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
            // The message must hold the expected reason and no newline.
            EXPECT_EQ(what.find('\n'), std::string::npos) << c.name << ": " << what;
        }
    }
}

// A progressive JPEG whose scans use Huffman tables it never defines: the decoder must not read
// memory it never set. Either the standard tables stand in or the file is refused.
TEST(ImageIo, JpegWithoutItsHuffmanTablesIsSafe) {
    for (bool progressive : {false, true}) {
        // 0xC4 segments are removed, and the scans that use them stay.
        std::vector<uint8_t> bytes =
            withoutJpegSegments(encodeJpeg(picture(16, 16, false), 90, progressive), 0xC4);
        try {
            Surface8u s = loadImage(bytes.data(), bytes.size());
            EXPECT_EQ(s.getSize(), glm::ivec2(16, 16));
            // A second decode must give the same bytes, so the output cannot depend on memory the
            // decoder never set.
            Surface8u again = loadImage(bytes.data(), bytes.size());
            EXPECT_TRUE(std::equal(s.getData(), s.getData() + s.getRowBytes() * 16, again.getData()));
        } catch (const ImageIoException& e) {
            // A refusal is accepted only with this reason.
            EXPECT_NE(std::string(e.what()).find("image decoding failed"), std::string::npos) << e.what();
        }
    }
}
