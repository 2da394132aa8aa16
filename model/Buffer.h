#pragma once

#include <array>
#include <string_view>

namespace velmor {

class JsonTree;

// The running buffer: concentrations in mM of Tris, Borate, Acetate and EDTA, in that
// order. Made from a preset, copied, or read from a file (which starts from all zero).
struct Buffer {
    static constexpr int kNumParams = 4;

    std::array<float, kNumParams> mValue{};

    constexpr Buffer() = default;
    constexpr Buffer(float tris, float borate, float acetate, float edta)
        : mValue{tris, borate, acetate, edta} {}
    // Reads a buffer object: all four start at 0 and each member present is read (SampleJson.cpp).
    explicit Buffer(const JsonTree& node);
    // The buffer object keyed "Buffer".
    JsonTree toJson() const;

    // Component-wise exact equality: an edited buffer matches a preset only when every
    // component is exactly the preset's.
    constexpr bool operator==(const Buffer&) const = default;

    // All four components 0: plain water, which makes bands smear upwards and distorts the gel.
    constexpr bool isWater() const {
        return mValue[0] == 0.f && mValue[1] == 0.f && mValue[2] == 0.f && mValue[3] == 0.f;
    }
};

inline constexpr std::array<std::string_view, Buffer::kNumParams> kBufferParamName = {"Tris", "Borate",
                                                                                      "Acetate", "EDTA"};
inline constexpr std::array<std::string_view, Buffer::kNumParams> kBufferParamIconName = {"Tris", "Borate",
                                                                                          "Acetate", "EDTA"};
// Upper end of each component's slider in the buffer editor.
inline constexpr std::array<float, Buffer::kNumParams> kBufferParamMax = {200.f, 200.f, 200.f, 10.f};

inline constexpr int kNumBufferPresets = 3;
inline constexpr std::array<std::string_view, kNumBufferPresets> kBufferPresetNames = {"H2O", ".5x TBE",
                                                                                       "1x TAE"};
inline constexpr std::array<Buffer, kNumBufferPresets> kBufferPresets = {
    Buffer(0.f, 0.f, 0.f, 0.f), Buffer(44.5f, 44.5f, 0.f, 1.f), Buffer(40.f, 0.f, 20.f, 1.f)};

inline constexpr int kBufferPresetH2O = 0;
inline constexpr int kBufferPresetTBE = 1; // the default of every new sample and gel
inline constexpr int kBufferPresetTAE = 2;

} // namespace velmor
