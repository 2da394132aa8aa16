#pragma once

#include "platform/core/Color.h"

#include <array>
#include <string>
#include <string_view>

namespace velmor::Dye {

inline constexpr int kNumDyes = 4;

inline constexpr std::array<std::string_view, kNumDyes> kNames = {"Xylene cyanol", "Cresol red",
                                                                  "Bromphenol blue", "Orange G"};
inline constexpr std::array<Color, kNumDyes> kColors = {
    Color(0 / 255.f, 175 / 255.f, 226 / 255.f), Color(152 / 255.f, 93 / 255.f, 147 / 255.f),
    Color(179 / 255.f, 167 / 255.f, 211 / 255.f), Color(250 / 255.f, 203 / 255.f, 1 / 255.f)};
inline constexpr std::array<std::string_view, kNumDyes> kIconName = {"Xylene", "Cresol", "Bromphenol",
                                                                     "Orange G"};
// The DNA size (bp) each dye migrates like.
inline constexpr std::array<int, kNumDyes> kBPLo = {6000, 700, 300, 50};

// Index of the dye whose name equals name byte for byte, else -1.
int nameToDye(std::string_view name);

constexpr bool isValid(int dye) {
    return dye >= 0 && dye < kNumDyes;
}

} // namespace velmor::Dye
