// Hostile files: what refusing them costs, and what the largest accepted gel file costs to read
// and lay out. Each must stay well under a second. The files at the read limit are read from disk
// as the application reads them; their peak memory is measured once in a child process.
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/Exception.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/core/XmlTree.h"
#include "platform/gfx/ImageIo.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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

// XmlTree::kMaxNodes, spelled out so the same shapes can be measured against older readers.
constexpr size_t kNodeBound = 400000;

std::string repeated(const std::string& open, const std::string& item, size_t count,
                     const std::string& close) {
    std::string text;
    text.reserve(open.size() + item.size() * count + close.size());
    text += open;
    for (size_t i = 0; i < count; ++i)
        text += item;
    return text + close;
}

// As many copies of the item as fit the read limit.
std::string toTheReadLimit(const std::string& open, const std::string& item, const std::string& close) {
    return repeated(open, item, (kMaxReadFileSize - open.size() - close.size()) / item.size(), close);
}

// As many copies as the count bound allows, each item padded with `pad` bytes of the filler so that
// together they fill the read limit.
std::string padded(const std::string& open, const std::string& before, const std::string& after, size_t count,
                   const std::string& close) {
    const size_t room = (kMaxReadFileSize - open.size() - close.size()) / count;
    return repeated(open, before + std::string(room - before.size() - after.size(), 'F') + after, count,
                    close);
}

// What a file costs the application: read from disk and built into a sample or a gel (laid out),
// or refused. Returns "read" or why it was refused.
std::string readXmlSample(const boost::filesystem::path& path) {
    try {
        Sample sample(XmlTree::load(path));
        return "read";
    } catch (const Exception& e) {
        return e.what();
    }
}

std::string readJsonFile(const boost::filesystem::path& path) {
    try {
        JsonTree tree = JsonTree::load(path);
        if (tree.hasChild("Gel")) {
            Gel gel(tree.getChild("Gel"));
            gel.setLayout(390, 520, gel.mNumLanes, 20);
        } else {
            Sample sample(tree.getChild("Sample"));
        }
        return "read";
    } catch (const Exception& e) {
        return e.what();
    }
}

long statusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// The memory one read adds to the process at its peak, in MiB, measured in a child process whose
// high-water mark is reset first (it would start at the parent's).
double peakMiB(const std::function<void()>& read) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Memory the parent freed but kept would be reused without counting.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKiB("VmRSS:");
        read();
        const double mib = double(statusKiB("VmHWM:") - before) / 1024;
        ::write(fds[1], &mib, sizeof mib);
        ::_exit(0);
    }
    ::close(fds[1]);
    double mib = -1;
    if (::read(fds[0], &mib, sizeof mib) != ssize_t(sizeof mib))
        mib = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return mib;
}

void readFileOfText(benchmark::State& state, const std::string& text,
                    const std::function<std::string(const boost::filesystem::path&)>& read) {
    const boost::filesystem::path path =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("velmor-bench-%%%%%%");
    std::ofstream(path.string(), std::ios::binary) << text;
    const double megabytes = double(text.size()) / (1 << 20);
    std::ostringstream sink;
    auto* old = std::cout.rdbuf(sink.rdbuf());
    auto* oldErr = std::cerr.rdbuf(sink.rdbuf());
    const double peak = peakMiB([&] { read(path); });
    std::string result;
    for (auto _ : state) {
        result = read(path);
        sink.str({});
    }
    std::cout.rdbuf(old);
    std::cerr.rdbuf(oldErr);
    boost::filesystem::remove(path);
    state.counters["MB"] = megabytes;
    state.counters["peak_MiB"] = peak;
    state.SetLabel(result.substr(0, 60));
}

// The sample shape that cost 11 s and 1.4 GB at 6,000,000 empty fragment elements (66 MB, now
// past the read limit): as many as the read limit holds.
void BM_XmlOfEmptyFragmentsAtTheReadLimit(benchmark::State& state) {
    readFileOfText(state, toTheReadLimit("<Sample>", "<Fragment/>", "</Sample>"), readXmlSample);
}
// The most nodes the count admits, each as long as the read limit allows: the costliest XML read.
void BM_XmlOfLongElementsAtTheNodeBound(benchmark::State& state) {
    readFileOfText(state, padded("<Sample>", "<", "/>", kNodeBound - 3, "</Sample>"), readXmlSample);
}
void BM_XmlOfLongAttributesAtTheNodeBound(benchmark::State& state) {
    readFileOfText(state, padded("<Sample", " a=\"", "\"", kNodeBound - 2, "/>"), readXmlSample);
}
void BM_XmlOfLongTextsAtTheNodeBound(benchmark::State& state) {
    readFileOfText(state, padded("<Sample>", "<a>", "</a>", (kNodeBound - 3) / 2, "</Sample>"),
                   readXmlSample);
}
// Fragment elements up to the node bound: refused by the fragment budget once the tree is built.
void BM_XmlOfEmptyFragmentsAtTheNodeBound(benchmark::State& state) {
    readFileOfText(state, repeated("<Sample>", "<Fragment/>", kNodeBound - 3, "</Sample>"), readXmlSample);
}

const char* kSampleHeader =
    R"({"Velmor": {"version": "1.0", "type": "sample"}, "Sample": {"Fragments": [], "x": [)";
const char* kGelHeader = R"({"Velmor": {"version": "1.0", "type": "gel"}, "Gel": {"Samples": [)";

// The most values the count admits, as long as the read limit allows: the costliest JSON read.
void BM_JsonOfLongStringsAtTheValueBound(benchmark::State& state) {
    readFileOfText(state, padded(kSampleHeader, "\"", "\",", JsonTree::kMaxValues - 10, "0]}}"),
                   readJsonFile);
}
// The most members the count admits, each key distinct (jsoncpp keeps one of equal keys) and as
// long as the read limit allows: the costliest JSON read, keys being copied three times.
void BM_JsonOfLongKeysAtTheValueBound(benchmark::State& state) {
    const size_t count = JsonTree::kMaxValues - 10;
    const std::string close = "}}}";
    const size_t room = (kMaxReadFileSize - std::strlen(kSampleHeader) - close.size()) / count;
    std::string text = kSampleHeader;
    text.back() = '{'; // "x" holds an object
    text.reserve(kMaxReadFileSize);
    for (size_t i = 0; i < count; ++i) {
        std::string key = std::to_string(i);
        key.resize(room - std::strlen("\"\":0,"), 'F');
        text += (i ? ",\"" : "\"") + key + "\":0";
    }
    readFileOfText(state, text + close, readJsonFile);
}
// A gel of 100 lanes of 201 fragments as the program saves them (20,100 fragments): refused by the
// fragment budget at its last lane (at 100 x 501 fragments it cost 2 s and 142 MB).
void BM_GelFilePastTheFragmentBudget(benchmark::State& state) {
    const std::string fragment =
        R"({"Aggregate": [1], "AspectRatio": 1, "Bases": 1000, "Color": [0.5, 0.5, 0.5], "Degrade": 0, "Mass": 10})";
    std::string lane = R"({"Buffer": {"Acetate": 0, "Borate": 45, "EDTA": 1, "Tris": 45}, "Fragments": [)" +
                       repeated("", fragment + ",", 200, fragment) +
                       R"(], "icon": "", "iconScale": 1, "id": -1, "name": "x"})";
    readFileOfText(state, repeated(kGelHeader, lane + ",", 99, lane + "]}}"), readJsonFile);
}
// Fragments of five members and a colour up to the value bound (44,000 fragments, nine values
// each as the count goes).
void BM_GelFileOfFragmentObjectsAtTheValueBound(benchmark::State& state) {
    const std::string fragment =
        R"({"Bases": 1000, "Mass": 10, "Degrade": 0, "AspectRatio": 1, "Color": [0.5, 0.5, 0.5]})";
    const std::string lane = R"({"Fragments": [)" + repeated("", fragment + ",", 439, fragment) + "]}";
    readFileOfText(state, repeated(kGelHeader, lane + ",", 99, lane + "]}}"), readJsonFile);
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

// A zTXt chunk declaring 256 MB: libpng used to allocate and clear that before reading it.
void BM_Png63ByteClaiming256MBChunkRefused(benchmark::State& state) {
    decode(state,
           {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
            0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x01, 0xd1, 0x08, 0x06, 0x00, 0x00, 0x00, 0x11, 0xff, 0x5b,
            0x72, 0x00, 0x00, 0x00, 0x06, 0x62, 0x4b, 0x47, 0x44, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xa0,
            0xbc, 0xa7, 0x93, 0x10, 0x00, 0x07, 0xce, 0x7a, 0x54, 0x58, 0x74, 0x49, 0x44, 0x41, 0x54});
}

} // namespace

BENCHMARK(BM_XmlOfEmptyFragmentsAtTheReadLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlOfLongElementsAtTheNodeBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlOfLongAttributesAtTheNodeBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlOfLongTextsAtTheNodeBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlOfEmptyFragmentsAtTheNodeBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonOfLongStringsAtTheValueBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonOfLongKeysAtTheValueBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GelFilePastTheFragmentBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GelFileOfFragmentObjectsAtTheValueBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GelFile21MBRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GelFileOverBandBudgetRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GelFileAtBandBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif14ByteOf16384x4096Refused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jpeg9ByteRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Png63ByteClaiming256MBChunkRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
