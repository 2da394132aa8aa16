#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::test {

// Palette indices of solidGif's colours.
enum GifColour { kGifRed = 0, kGifGreen = 1, kGifBlue = 2, kGifWhite = 3 };

// An animated GIF of w x h pixels whose frames each fill the picture with one palette colour.
// The LZW stream restarts every two pixels, so every code stays 3 bits wide.
inline std::string solidGif(int w, int h, const std::vector<GifColour>& frames) {
    std::string out = "GIF89a";
    auto put16 = [&out](int v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    put16(w);
    put16(h);
    out += char(0x91); // global table of 4 colours
    out += char(0);
    out += char(0);
    for (const char* rgb : {"\xFF\x00\x00", "\x00\xFF\x00", "\x00\x00\xFF", "\xFF\xFF\xFF"})
        out.append(rgb, 3);
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop forever
    for (GifColour colour : frames) {
        out.append("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8); // 0.1 s per frame
        out += char(0x2C);
        put16(0);
        put16(0);
        put16(w);
        put16(h);
        out += char(0);
        out += char(2); // minimum code size
        std::vector<uint8_t> data;
        uint32_t bits = 0;
        int numBits = 0;
        auto code = [&](uint32_t c) {
            bits |= c << numBits;
            numBits += 3;
            while (numBits >= 8) {
                data.push_back(uint8_t(bits & 0xFF));
                bits >>= 8;
                numBits -= 8;
            }
        };
        for (int i = 0; i < w * h; ++i) {
            if (i % 2 == 0)
                code(4); // clear
            code(uint32_t(colour));
        }
        code(5); // end of information
        if (numBits > 0)
            data.push_back(uint8_t(bits & 0xFF));
        for (size_t at = 0; at < data.size(); at += 255) {
            size_t n = std::min<size_t>(255, data.size() - at);
            out += char(n);
            out.append(reinterpret_cast<const char*>(data.data() + at), n);
        }
        out += char(0);
    }
    out += char(0x3B);
    return out;
}

} // namespace velmor::test
