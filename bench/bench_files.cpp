// Hostile files: what refusing them costs, and what the largest accepted gel file costs to read
// and lay out. Each must stay well under a second.
#include "model/Gel.h"
#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"
#include "platform/gfx/ImageIo.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <vector>

using namespace velmor;

namespace {

std::string gelFile(int lanes, int fragments, int weights) {
    std::string aggregate = "[1";
    for (int i = 1; i < weights; ++i)
        aggregate += ",1";
    aggregate += "]";
    std::string sample = R"({"name": "big", "Fragments": [)";
    for (int f = 0; f < fragments; ++f)
        sample +=
            std::string(f ? "," : "") + R"({"Bases": 1000, "Mass": 10, "Aggregate": )" + aggregate + "}";
    sample += "]}";
    std::string s = R"({"Velmor": {"version": "1", "type": "gel"}, "Gel": {"Samples": [)";
    for (int l = 0; l < lanes; ++l)
        s += (l ? "," : "") + sample;
    return s + R"(], "Time": 1, "Voltage": 70}})";
}

// As the application reads a gel file: parse, read, lay out (computing every band).
void readGel(benchmark::State& state, const std::string& text) {
    std::ostringstream sink;
    auto* old = std::cout.rdbuf(sink.rdbuf());
    size_t bands = 0;
    for (auto _ : state) {
        try {
            JsonTree tree = JsonTree::parse(text);
            Gel gel(tree.getChild("Gel"));
            gel.setLayout(390, 520, gel.mNumLanes, 20);
            bands = gel.mBands.size();
        } catch (const Exception&) {
            bands = 0;
        }
        sink.str({});
    }
    std::cout.rdbuf(old);
    state.counters["bands"] = double(bands);
    state.counters["MB"] = double(text.size()) / (1 << 20);
}

void BM_GelFile21MBRefused(benchmark::State& state) {
    readGel(state, gelFile(7, 1500, 1000));
}
void BM_GelFileOverBandBudgetRefused(benchmark::State& state) {
    readGel(state, gelFile(7, 15, 1000));
}
void BM_GelFileAtBandBudget(benchmark::State& state) {
    readGel(state, gelFile(1, 100, 1000));
}

void decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(loadImage(bytes.data(), bytes.size()));
        } catch (const ImageIoException&) {
        }
    }
}

void BM_Gif14ByteOf16384x4096Refused(benchmark::State& state) {
    decode(state, {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x10, 0x00, 0x00, 0x00, 0x2C});
}
void BM_Jpeg9ByteRefused(benchmark::State& state) {
    decode(state, {0xFF, 0xD8, 0xFF, 0xC4, 0xDA, 0x00, 0x01, 0x3F, 0xD9});
}

} // namespace

BENCHMARK(BM_GelFile21MBRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GelFileOverBandBudgetRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GelFileAtBandBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif14ByteOf16384x4096Refused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jpeg9ByteRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
