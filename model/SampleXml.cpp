// The older XML sample form: read only, DNA fragments only.
#include "model/Budget.h"
#include "model/Sample.h"
#include "platform/core/XmlTree.h"

#include <cstdint>
#include <iostream>

namespace velmor {

namespace {

// RRGGBB read as an unsigned hexadecimal number from the start of the text up to the first
// character that is no hexadecimal digit (so "#ff0000" reads as 0).
std::uint32_t hexPrefix(const std::string& text) {
    std::uint64_t n = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        n = std::min<std::uint64_t>((n << 4) | std::uint64_t(d), 0xffffffffu);
    }
    return std::uint32_t(n);
}

Color colorFromHex(const std::string& text) {
    std::uint32_t n = hexPrefix(text);
    return Color(float((n >> 16) & 255) / 255.f, float((n >> 8) & 255) / 255.f, float(n & 255) / 255.f);
}

void readAggregate(const XmlTree& e, Aggregate& aggregate) {
    if (!e.hasAttribute("Size") || !e.hasAttribute("Weight")) {
        std::cerr << "ERROR Sample::loadXml malformed <Aggregate> node; needs Size and Weight attributes."
                  << std::endl;
        return;
    }
    // A text that does not convert leaves the reader.
    int size = e.getAttributeValue<int>("Size");
    int weight = e.getAttributeValue<int>("Weight");
    if (size < 1 || size > Aggregate::kMaxSize) {
        std::cerr << "ERROR Sample::loadXml malformed <Aggregate> node; needs Size and Weight attributes."
                  << std::endl;
        return;
    }
    auto& w = aggregate.mWeights;
    if (int(w.size()) < size)
        w.resize(size_t(size), 0.f);
    w[size_t(size - 1)] = float(weight);
}

Sample::Fragment fragmentFromXml(const XmlTree& e) {
    Sample::Fragment f;
    if (e.hasChild("Bases"))
        f.mBases = e.getChild("Bases").getAttributeValue<int>("value", f.mBases);
    if (e.hasChild("Mass"))
        f.mMass = e.getChild("Mass").getAttributeValue<float>("value", f.mMass);
    if (e.hasChild("Degrade"))
        f.mDegrade = e.getChild("Degrade").getAttributeValue<float>("value", f.mDegrade);
    if (e.hasChild("Color"))
        f.mColor = colorFromHex(e.getChild("Color").getAttributeValue<std::string>("value", "000000"));
    for (const XmlTree* a : e.getChildren("Aggregate"))
        readAggregate(*a, f.mAggregate);
    return f;
}

} // namespace

Sample::Sample(const XmlTree& doc) : Sample() {
    if (!doc.hasChild(kRootXMLNodeName)) {
        std::cout << "Sample::loadXml no " << kRootXMLNodeName << " root node" << std::endl;
        return;
    }
    const XmlTree& root = doc.getChild(kRootXMLNodeName);
    mName = root.getAttributeValue<std::string>("name", "");
    mIconName = root.getAttributeValue<std::string>("icon", "");
    mIconScale = root.getAttributeValue<float>("iconScale", 1.f);
    Budget::checkText("name", mName);
    Budget::checkText("icon name", mIconName);
    const std::vector<const XmlTree*> fragments = root.getChildren("Fragment");
    Budget::checkFragmentCount(int64_t(fragments.size()));
    // Counted as they are read: a multimer element of the largest size makes a long weight list
    // out of a few bytes.
    Budget::Tally read;
    for (const XmlTree* f : fragments) {
        mFragments.push_back(fragmentFromXml(*f));
        read += Budget::tally(mFragments.back());
        Budget::checkGel(read);
    }
}

} // namespace velmor
