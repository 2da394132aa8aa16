#pragma once
// Every interface picture the program asks for by name: the single list of them, shared by
// the tests that check the files and the ones that load them.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velmor::test {

// One named picture, relative to the asset folder, and the box (in points) its plain
// image has to fit so that the layout that shows it at its own size stays as designed;
// 0 means the picture is stretched to its place and any size will do.
struct Picture {
    std::string path;
    std::uint32_t maxWidth = 0;
    std::uint32_t maxHeight = 0;
};

inline void PrintTo(const Picture& picture, std::ostream* os) {
    *os << picture.path;
}

inline std::vector<Picture> namedPictures() {
    std::vector<Picture> pictures = {
        {"settings.png", 32, 32},      {"help.png", 32, 32}, {"new-btn.png", 32, 32},
        {"microtube1500ul.png", 0, 0}, {"brace.png", 0, 0},  {"app-settings-line.png", 0, 0},
    };
    // Slider end icons sit centred in the 26 x 26 icon box of their row.
    for (const char* stem : {"size", "concentration", "aspect", "multimer", "degrade", "gel-lanes",
                             "well-damage", "voltage", "gel-rotate", "clock"}) {
        pictures.push_back({std::string("slider-icons/") + stem + "-lo.png", 26, 26});
        pictures.push_back({std::string("slider-icons/") + stem + "-hi.png", 26, 26});
    }
    // Buffer components and dyes end block-slider rows 31 points apart.
    for (const char* name :
         {"Tris", "Borate", "Acetate", "EDTA", "Xylene", "Cresol", "Bromphenol", "Orange G"}) {
        pictures.push_back({std::string("molecules/") + name + ".png", 31, 31});
    }
    return pictures;
}

} // namespace velmor::test
