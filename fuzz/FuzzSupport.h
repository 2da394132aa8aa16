#pragma once

// Shared by the fuzz targets: the program's console lines are dropped so the fuzzer spends its time
// in the readers, and the gel is laid out as the application lays it out.

#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/JsonTree.h"

#include <cstddef>
#include <memory>
#include <cstdint>
#include <iostream>
#include <streambuf>
#include <string_view>

namespace velmor::fuzz {

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

inline void silenceConsole() {
    static NullBuffer null;
    std::cout.rdbuf(&null);
    std::cerr.rdbuf(&null);
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The application's gel layout.
constexpr float kGelWidth = 390, kGelHeight = 520, kGelYMargin = 20;

// What the program does with a sample it has read: put it in a lane (its bands computed), and
// save it again.
inline void useSample(std::shared_ptr<Sample> sample) {
    Gel gel;
    gel.setLayout(kGelWidth, kGelHeight, 7, kGelYMargin);
    gel.setSample(sample, 0);
    (void)sample->toJson().serialize();
}

} // namespace velmor::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::fuzz::silenceConsole();
    return 0;
}
