// The interface pictures the program loads by name must ship in both resolutions, the
// double-resolution twin exactly twice the plain one, each with its SVG source beside it.
#include "InterfaceImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using velmor::test::namedPictures;
using velmor::test::Picture;

namespace fs = std::filesystem;

// The defaulted == lets EXPECT_EQ compare a parsed optional size with an expected PngSize
// directly.
struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PngSize&) const = default;
};

// Width and height from the IHDR chunk, which a valid PNG must carry first, right after
// the 8-byte signature; nullopt for anything that does not start like a PNG.
std::optional<PngSize> pngSizeFromHeader(const std::string& bytes) {
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // At least 24 bytes are needed, since the height ends at byte 23; shorter input, such as 23
    // bytes, is rejected here, so bigEndian never reads past the end.
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    // Reads four bytes most significant first; for example the bytes 00 01 23 45 give 0x12345. The
    // cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the upper bits.
    auto bigEndian = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    PngSize size{bigEndian(16), bigEndian(20)};
    // A zero width or height counts as not a PNG, so header(0, 10) is rejected.
    if (size.width == 0 || size.height == 0) {
        return std::nullopt;
    }
    return size;
}

std::optional<PngSize> pngSizeOfFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(24, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The string is cut to what was actually read, so a file shorter than 24 bytes yields a short
    // string that the header check rejects.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return pngSizeFromHeader(bytes);
}

// Every path is resolved against VELMOR_SOURCE_DIR, so the tests check the assets folder of the
// source tree.
const fs::path kAssets = fs::path(VELMOR_SOURCE_DIR) / "assets";

fs::path doubleResolutionTwin(const fs::path& plain) {
    return plain.parent_path() / (plain.stem().string() + "@2x" + plain.extension().string());
}

class InterfaceImage : public testing::TestWithParam<Picture> {};

TEST_P(InterfaceImage, ShipsInBothResolutions) {
    const fs::path plain = kAssets / GetParam().path;
    const fs::path twin = doubleResolutionTwin(plain);
    auto plainSize = pngSizeOfFile(plain);
    auto twinSize = pngSizeOfFile(twin);
    ASSERT_TRUE(plainSize) << plain << " is missing or not a PNG";
    ASSERT_TRUE(twinSize) << twin << " is missing or not a PNG";
    // The twin must be exactly twice the plain size; a 32 x 32 plain picture needs a 64 x 64 twin.
    EXPECT_EQ(twinSize->width, 2 * plainSize->width) << twin;
    EXPECT_EQ(twinSize->height, 2 * plainSize->height) << twin;
}

TEST_P(InterfaceImage, FitsItsPlace) {
    auto size = pngSizeOfFile(kAssets / GetParam().path);
    ASSERT_TRUE(size);
    // A bound of 0 means the picture is stretched, so that direction is not checked.
    if (GetParam().maxWidth > 0) {
        EXPECT_LE(size->width, GetParam().maxWidth);
    }
    if (GetParam().maxHeight > 0) {
        EXPECT_LE(size->height, GetParam().maxHeight);
    }
}

TEST_P(InterfaceImage, HasItsSvgSource) {
    fs::path source = kAssets / "src" / GetParam().path;
    // For example, molecules/Tris.png is expected to have its source at
    // assets/src/molecules/Tris.svg.
    source.replace_extension(".svg");
    EXPECT_TRUE(fs::is_regular_file(source)) << source;
}

std::string testNameOf(const testing::TestParamInfo<Picture>& info) {
    // Drops the last four characters, the ".png", and turns every other non-alphanumeric character
    // into '_' so the name is usable as a test name; molecules/Orange G.png becomes
    // molecules_Orange_G.
    std::string name = info.param.path.substr(0, info.param.path.size() - 4);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Named, InterfaceImage, testing::ValuesIn(namedPictures()), testNameOf);

// This is the reverse check: every SVG under src, named or not, needs both rendered PNGs.
TEST(InterfaceImages, EverySourceIsRendered) {
    const fs::path sources = kAssets / "src";
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        ++count;
        fs::path plain = kAssets / fs::relative(entry.path(), sources);
        plain.replace_extension(".png");
        EXPECT_TRUE(pngSizeOfFile(plain)) << entry.path() << " has no rendered " << plain;
        EXPECT_TRUE(pngSizeOfFile(doubleResolutionTwin(plain))) << entry.path() << " has no @2x twin";
    }
    // The named list is checked here as well, so there must be at least as many sources as named
    // pictures.
    EXPECT_GE(count, static_cast<int>(namedPictures().size()));
}

std::string header(std::uint32_t width, std::uint32_t height) {
    // Width and height follow as four bytes each, most significant first, giving the 24 bytes the
    // parser reads.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((v >> shift) & 0xff));
        }
    }
    return bytes;
}

TEST(PngHeader, ReadsBigEndianDimensions) {
    EXPECT_EQ(pngSizeFromHeader(header(24, 24)), (PngSize{24, 24}));
    EXPECT_EQ(pngSizeFromHeader(header(0x12345, 0x0102)), (PngSize{0x12345, 0x0102}));
}

TEST(PngHeader, RejectsWhatIsNotAPngHeader) {
    const std::string good = header(20, 50);
    std::string badSignature = good;
    badSignature[1] = 'J';
    std::string otherChunk = good;
    otherChunk.replace(12, 4, "IDAT");
    // Each case fails one check only: 23 bytes, a changed signature byte, a chunk other than IHDR,
    // a zero width and no bytes at all.
    const std::array<std::string, 5> cases = {good.substr(0, 23), badSignature, otherChunk, header(0, 10),
                                              std::string()};
    for (const auto& bytes : cases) {
        EXPECT_FALSE(pngSizeFromHeader(bytes)) << bytes.size() << " bytes";
    }
}

TEST(PngHeader, MissingFileHasNoSize) {
    EXPECT_FALSE(pngSizeOfFile(kAssets / "no-such-picture.png"));
}

} // namespace
