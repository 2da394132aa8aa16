#pragma once
// Sample and gel file texts of chosen sizes, for the tests of what files may hold.
#include <string>

namespace velmor::test {

// A sample object of `fragments` DNA fragments, each with `weights` multimer weights of which
// the first `positive` are 1 (a band each) and the rest 0; positive -1: all of them.
inline std::string sampleJson(int fragments, int weights, int positive = -1,
                              const std::string& name = "big") {
    std::string aggregate = "[";
    for (int i = 0; i < weights; ++i)
        aggregate += std::string(i ? "," : "") + (positive < 0 || i < positive ? "1" : "0");
    aggregate += "]";
    std::string s = R"({"name": ")" + name + R"(", "Fragments": [)";
    for (int f = 0; f < fragments; ++f)
        s += std::string(f ? "," : "") + R"({"Bases": 1000, "Mass": 10, "Aggregate": )" + aggregate + "}";
    return s + "]}";
}

// A sample file's text around the sample object text.
inline std::string wrapSample(const std::string& sample) {
    return R"({ "Velmor" : { "type" : "sample", "version" : "1.0" }, "Sample" : )" + sample + "}";
}

// A gel object of `lanes` lanes, each holding the sample object text.
inline std::string gelJson(int lanes, const std::string& sample) {
    std::string s = R"({"Samples": [)";
    for (int l = 0; l < lanes; ++l)
        s += (l ? "," : "") + sample;
    return s + R"(], "Time": 1, "Voltage": 70})";
}

// An older XML sample of `fragments` fragments, each with one multimer element of the size.
inline std::string sampleXml(int fragments, int multimerSize) {
    std::string fragment = R"(<Fragment><Bases value="500"/><Mass value="5"/>)";
    if (multimerSize > 0)
        fragment += R"(<Aggregate Size=")" + std::to_string(multimerSize) + R"(" Weight="1"/>)";
    fragment += "</Fragment>";
    std::string xml = R"(<Sample name="big">)";
    for (int f = 0; f < fragments; ++f)
        xml += fragment;
    return xml + "</Sample>";
}

} // namespace velmor::test
