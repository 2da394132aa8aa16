#pragma once

// Encoders that make test pictures in memory, through the same libraries the loader decodes with.

#include "platform/core/Surface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <vector>

inline std::vector<uint8_t> encodePng(const velmor::Surface8u& s) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(s.getWidth());
    image.height = png_uint_32(s.getHeight());
    image.format = s.hasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    auto stride = png_int_32(s.getRowBytes());
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, s.getData(), stride, nullptr))
        throw std::runtime_error(image.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, s.getData(), stride, nullptr))
        throw std::runtime_error(image.message);
    out.resize(size);
    return out;
}

// An RGB surface as a baseline JPEG, a progressive one, or one with the given scans.
inline std::vector<uint8_t> encodeJpeg(const velmor::Surface8u& s, int quality, bool progressive = false,
                                       const std::vector<jpeg_scan_info>& scans = {}) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(s.getWidth());
    c.image_height = JDIMENSION(s.getHeight());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    if (!scans.empty()) {
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(s.pixel(0, int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A GIF whose screen is the given size and whose one frame, at (left, top), holds the palette
// indices given row by row; index 'transparent' (when not -1) is marked transparent.
inline std::vector<uint8_t> encodeGif(int screenW, int screenH, int left, int top, int w,
                                      const std::vector<uint8_t>& indices,
                                      const std::vector<GifColorType>& palette, int transparent,
                                      bool interlace) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
            v->insert(v->end(), data, data + n);
            return n;
        },
        &err);
    if (!gif)
        throw std::runtime_error("EGifOpen failed");
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
    int h = int(indices.size()) / w;
    bool ok = EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map) != GIF_ERROR;
    if (transparent >= 0) {
        GifByteType gce[4] = {1, 0, 0, GifByteType(transparent)};
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, left, top, w, h, interlace, nullptr) != GIF_ERROR;
    // Interlaced rows are stored in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, then every 2nd from 1.
    std::vector<int> order;
    if (interlace) {
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < h; y += step)
                order.push_back(y);
    } else {
        for (int y = 0; y < h; ++y)
            order.push_back(y);
    }
    for (int y : order)
        ok = ok && EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + size_t(y) * size_t(w)), w) !=
                       GIF_ERROR;
    ok = EGifCloseFile(gif, &err) != GIF_ERROR && ok;
    GifFreeMapObject(map);
    if (!ok)
        throw std::runtime_error("GIF encoding failed");
    return out;
}
