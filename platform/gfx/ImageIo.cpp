#include "platform/gfx/ImageIo.h"

#include "platform/core/FileIO.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

// Each format is decoded by its own library. libpng and libjpeg report errors through a callback
// that must not return, so their calls run in small functions guarded by setjmp that hold nothing
// with a destructor; C++ exceptions are thrown only outside them.

namespace velmor {

namespace {

enum class Format { Png, Jpeg, Gif };

// The most pixels one byte of encoded data can stand for at the format's best compression: a
// declared picture larger than that cannot be in the data, and is refused before anything is
// allocated. Deflate expands at most 1032 times and a 1-bit PNG row byte holds 8 pixels; an LZW
// code is at least 2 bits and stands for at most 4096 pixels; a Huffman-coded JPEG block takes at
// least one bit and covers at most 32 x 32 pixels (4 x 4 subsampling).
constexpr int64_t kMaxPixelsPerByte[] = {1032 * 8, 8 * 1024, 4 * 4096};

// A progressive JPEG can repeat cheap scans that each pass over the whole picture.
constexpr int kMaxJpegScans = 100;

[[noreturn]] void notAnImage(const std::string& why) {
    throw ImageIoException("not a PNG, JPEG or GIF image: " + why);
}

[[noreturn]] void decodingFailed(const std::string& why) {
    throw ImageIoException("image decoding failed: " + why);
}

void checkSize(Format format, int64_t w, int64_t h, size_t encodedBytes) {
    if (w <= 0 || h <= 0 || w > kMaxImageDimension || h > kMaxImageDimension || w * h > kMaxImagePixels)
        throw ImageIoException("image dimensions " + std::to_string(w) + " x " + std::to_string(h) +
                               " out of range");
    if (w * h > int64_t(encodedBytes) * kMaxPixelsPerByte[int(format)])
        decodingFailed(std::to_string(w) + " x " + std::to_string(h) + " pixels cannot be in " +
                       std::to_string(encodedBytes) + " bytes");
}

// ---- PNG

struct PngReader {
    PngReader(const uint8_t* d, size_t n) : data(d), size(n) {}
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump;
    char message[256] = {};

    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

void pngRead(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos)
        png_error(png, "data ends early");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

[[noreturn]] void pngError(png_structp png, png_const_charp msg) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", msg);
    std::longjmp(r->jump, 1);
}

void pngWarning(png_structp, png_const_charp) {}

struct PngInfo {
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
};

bool pngReadHeader(PngReader& r, PngInfo& out) {
    if (setjmp(r.jump))
        return false;
    png_set_read_fn(r.png, &r, pngRead);
    // The sizes are checked by the caller, which reports them.
    png_set_user_limits(r.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(r.png, r.info);
    out.width = png_get_image_width(r.png, r.info);
    out.height = png_get_image_height(r.png, r.info);
    int colorType = png_get_color_type(r.png, r.info);
    out.alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    return true;
}

// Converts to 8-bit RGB or RGBA, as the surface holds it, and reads the rows.
bool pngReadRows(PngReader& r, png_bytepp rows, size_t rowBytes) {
    if (setjmp(r.jump))
        return false;
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != rowBytes)
        png_error(r.png, "unexpected row layout");
    png_read_image(r.png, rows);
    return true;
}

Surface8u decodePng(const uint8_t* data, size_t size) {
    PngReader r{data, size};
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngError, pngWarning);
    if (r.png)
        r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info)
        throw std::bad_alloc();
    PngInfo info;
    if (!pngReadHeader(r, info))
        notAnImage(r.message);
    checkSize(Format::Png, info.width, info.height, size);
    Surface8u surface(int(info.width), int(info.height), info.alpha);
    std::vector<png_bytep> rows(info.height);
    for (png_uint_32 y = 0; y < info.height; ++y)
        rows[y] = surface.pixel(0, int(y));
    if (!pngReadRows(r, rows.data(), surface.getRowBytes()))
        decodingFailed(r.message);
    return surface;
}

// ---- JPEG

struct JpegReader {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool created = false;

    ~JpegReader() {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

[[noreturn]] void jpegErrorExit(j_common_ptr c) {
    auto* r = static_cast<JpegReader*>(c->client_data);
    (*c->err->format_message)(c, r->message);
    std::longjmp(r->jump, 1);
}

// Warnings about data that runs out or scans out of order end the decoding: the library would
// otherwise go on making the rest of the picture from nothing.
void jpegMessage(j_common_ptr c, int level) {
    if (level >= 0)
        return;
    int code = c->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_BOGUS_PROGRESSION)
        jpegErrorExit(c);
}

void jpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* r = static_cast<JpegReader*>(c->client_data);
        std::snprintf(r->message, sizeof r->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(r->jump, 1);
    }
}

bool jpegReadHeader(JpegReader& r, const uint8_t* data, size_t size) {
    if (setjmp(r.jump))
        return false;
    r.cinfo.err = jpeg_std_error(&r.err);
    r.err.error_exit = jpegErrorExit;
    r.err.emit_message = jpegMessage;
    r.cinfo.client_data = &r;
    jpeg_create_decompress(&r.cinfo);
    r.created = true;
    r.progress.progress_monitor = jpegProgress;
    r.cinfo.progress = &r.progress;
    jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&r.cinfo, TRUE);
    return true;
}

bool jpegReadRows(JpegReader& r, Surface8u& surface) {
    if (setjmp(r.jump))
        return false;
    j_decompress_ptr c = &r.cinfo;
    bool cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    c->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(c);
    if (int(c->output_width) != surface.getWidth() || int(c->output_height) != surface.getHeight() ||
        c->output_components != (cmyk ? 4 : 3)) {
        std::snprintf(r.message, sizeof r.message, "unexpected JPEG output layout");
        return false;
    }
    JSAMPARRAY cmykRow =
        cmyk ? (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, c->output_width * 4, 1)
             : nullptr;
    while (c->output_scanline < c->output_height) {
        uint8_t* dst = surface.pixel(0, int(c->output_scanline));
        if (!cmyk) {
            JSAMPROW row = dst;
            jpeg_read_scanlines(c, &row, 1);
            continue;
        }
        jpeg_read_scanlines(c, cmykRow, 1);
        // Stored inverted, as Adobe's programs write them.
        const uint8_t* src = cmykRow[0];
        for (JDIMENSION x = 0; x < c->output_width; ++x, src += 4, dst += 3)
            for (int i = 0; i < 3; ++i)
                dst[i] = uint8_t((src[i] * src[3] + 127) / 255);
    }
    return true;
}

Surface8u decodeJpeg(const uint8_t* data, size_t size) {
    JpegReader r;
    if (!jpegReadHeader(r, data, size))
        notAnImage(r.message);
    // Arithmetic coding can pack a block into far less than a bit, so the size check could not
    // hold; such files are very rare.
    if (r.cinfo.arith_code)
        decodingFailed("arithmetic-coded JPEG is not supported");
    checkSize(Format::Jpeg, r.cinfo.image_width, r.cinfo.image_height, size);
    // The coefficients of a progressive picture are kept whole: 2 bytes for each of up to
    // 4 components per pixel, with room for padding to whole blocks.
    r.cinfo.mem->max_memory_to_use = long(kMaxImagePixels) * 4 * 2 * 2;
    Surface8u surface(int(r.cinfo.image_width), int(r.cinfo.image_height), false);
    if (!jpegReadRows(r, surface))
        decodingFailed(r.message);
    return surface;
}

// ---- GIF (first frame)

struct GifReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

int gifRead(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    size_t k = std::min(size_t(std::max(n, 0)), r->size - r->pos);
    std::memcpy(out, r->data + r->pos, k);
    r->pos += k;
    return int(k);
}

std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown GIF error";
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int err = 0;
        DGifCloseFile(gif, &err);
    }
};

Surface8u decodeGif(const uint8_t* data, size_t size) {
    GifReader reader{data, size};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, gifRead, &err);
    if (!gif)
        notAnImage(gifError(err));
    GifCloser closer{gif};
    auto failed = [&] { decodingFailed(gifError(gif->Error)); };
    checkSize(Format::Gif, gif->SWidth, gif->SHeight, size);

    int transparent = -1;
    while (true) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            failed();
        if (type == TERMINATE_RECORD_TYPE)
            decodingFailed("no image in the file");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                failed();
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    failed();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            failed();
        const GifImageDesc& frame = gif->Image;
        if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0 ||
            frame.Left + frame.Width > gif->SWidth || frame.Top + frame.Height > gif->SHeight)
            decodingFailed("frame outside the picture");
        const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!colours)
            decodingFailed("no colour table");

        // Outside the first frame the picture is transparent.
        Surface8u surface(gif->SWidth, gif->SHeight, true);
        std::vector<GifPixelType> line(size_t(frame.Width));
        static constexpr int kPassStart[] = {0, 4, 2, 1}, kPassStep[] = {8, 8, 4, 2};
        int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            int start = frame.Interlace ? kPassStart[pass] : 0, step = frame.Interlace ? kPassStep[pass] : 1;
            for (int y = start; y < frame.Height; y += step) {
                if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                    failed();
                uint8_t* dst = surface.pixel(frame.Left, frame.Top + y);
                for (GifPixelType index : line) {
                    if (index != transparent && index < colours->ColorCount) {
                        const GifColorType& c = colours->Colors[index];
                        dst[0] = c.Red, dst[1] = c.Green, dst[2] = c.Blue, dst[3] = 255;
                    }
                    dst += 4;
                }
            }
        }
        return surface;
    }
}

} // namespace

Surface8u loadImage(const void* data, size_t size) {
    if (!data || size == 0 || size > kMaxImageFileBytes)
        throw ImageIoException("image data is empty or too large");
    auto* bytes = static_cast<const uint8_t*>(data);
    auto startsWith = [&](std::initializer_list<uint8_t> magic) {
        return size >= magic.size() && std::equal(magic.begin(), magic.end(), bytes);
    };
    if (startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return decodePng(bytes, size);
    if (startsWith({0xFF, 0xD8, 0xFF}))
        return decodeJpeg(bytes, size);
    if (startsWith({'G', 'I', 'F', '8', '7', 'a'}) || startsWith({'G', 'I', 'F', '8', '9', 'a'}))
        return decodeGif(bytes, size);
    notAnImage("unknown image type");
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
