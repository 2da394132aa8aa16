// JSON forms of samples, fragments, multimer weights and buffers.
#include "model/Budget.h"
#include "model/ColorJson.h"
#include "model/Sample.h"
#include "platform/core/JsonTree.h"

#include <charconv>
#include <cstdint>
#include <iostream>

namespace velmor {

namespace {

// The memory address of the origin sample in this run, as "0x" and hexadecimal digits.
std::string addressText(const void* p) {
    // Two hex digits per byte is the most a uintptr_t needs; the prefix is prepended on return.
    char buf[2 + 2 * sizeof(std::uintptr_t)];
    // to_chars writes no terminator; res.ptr marks the end of the digits.
    auto res = std::to_chars(buf, buf + sizeof buf, reinterpret_cast<std::uintptr_t>(p), 16);
    return "0x" + std::string(buf, res.ptr);
}

JsonTree fragmentToJson(const Sample::Fragment& f) {
    JsonTree o = JsonTree::makeObject();
    o.addChild(JsonTree("Bases", f.mBases));
    o.addChild(JsonTree("Mass", f.mMass));
    o.addChild(JsonTree("Degrade", f.mDegrade));
    // DNA and out-of-table dye indices omit the key, and so read back as mDye -1.
    if (Dye::isValid(f.mDye))
        o.addChild(JsonTree("Dye", std::string(Dye::kNames[size_t(f.mDye)])));
    o.addChild(JsonTree("AspectRatio", f.mAspectRatio));
    o.addChild(toJson(f.mColor, "Color"));
    if (f.mOriginSample) {
        // Written only as a reference: fragmentFromJson reads neither origin key back, so a loaded
        // fragment has no origin link.
        o.addChild(JsonTree("OriginSample", addressText(f.mOriginSample.get())));
        o.addChild(JsonTree("OriginSampleFrag", f.mOriginSampleFrag));
    }
    // An empty weight list omits the key, and reading then leaves mAggregate default-constructed.
    if (!f.mAggregate.mWeights.empty())
        o.addChild(f.mAggregate.toJson());
    return o;
}

Sample::Fragment fragmentFromJson(const JsonTree& node) {
    Sample::Fragment f;
    // Each key is optional; an absent one keeps the Fragment default, except the colour below.
    if (node.hasChild("Bases"))
        f.mBases = node.getChild("Bases").getValue<int>();
    if (node.hasChild("Mass"))
        f.mMass = node.getChild("Mass").getValue<float>();
    if (node.hasChild("Degrade"))
        f.mDegrade = node.getChild("Degrade").getValue<float>();
    if (node.hasChild("Dye")) {
        std::string name = node.getChild("Dye").getValue();
        // An empty name leaves the entry as DNA; an unknown name is reported, and a -1 from
        // nameToDye also reads as DNA.
        if (!name.empty()) {
            f.mDye = Dye::nameToDye(name);
            if (f.mDye == -1)
                std::cerr << "Unknown dye '" << name << "'" << std::endl;
        }
    }
    if (node.hasChild("AspectRatio"))
        f.mAspectRatio = node.getChild("AspectRatio").getValue<float>();
    // Files written without a colour, or with a malformed one, read as black, not the grey default.
    f.mColor = Color::black();
    // Colour stays black unless the key holds exactly three values.
    jsonValue(node, "Color", f.mColor);
    if (node.hasChild("Aggregate"))
        f.mAggregate = Aggregate(node.getChild("Aggregate"));
    return f;
}

} // namespace

JsonTree toJson(const Color& c, const std::string& key) {
    JsonTree a = JsonTree::makeArray(key);
    // Three unnamed values r, g, b, which jsonValue reads back by position.
    a.addChild(JsonTree("", c.r)).addChild(JsonTree("", c.g)).addChild(JsonTree("", c.b));
    return a;
}

void jsonValue(const JsonTree& node, const std::string& key, Color& c) {
    if (!node.hasChild(key))
        return;
    const JsonTree& a = node.getChild(key);
    if (a.getNumChildren() != 3)
        return;
    // All three are read into v first, so c changes only once every value has converted.
    Color v(a.getChild(size_t(0)).getValue<float>(), a.getChild(size_t(1)).getValue<float>(),
            a.getChild(size_t(2)).getValue<float>());
    c = v;
}

Aggregate::Aggregate(const JsonTree& node) {
    // Budget checks the count before any weight is read.
    Budget::checkWeightCount(int64_t(node.getNumChildren()));
    mWeights.clear();
    for (const JsonTree& w : node)
        mWeights.push_back(w.getValue<float>());
}

JsonTree Aggregate::toJson() const {
    JsonTree a = JsonTree::makeArray("Aggregate");
    for (float w : mWeights)
        a.addChild(JsonTree("", w));
    return a;
}

Buffer::Buffer(const JsonTree& node) {
    // A missing key leaves that parameter at the value mValue already holds.
    for (size_t i = 0; i < size_t(kNumParams); ++i) {
        std::string key(kBufferParamName[i]);
        if (node.hasChild(key))
            mValue[i] = node.getChild(key).getValue<float>();
    }
}

JsonTree Buffer::toJson() const {
    JsonTree o = JsonTree::makeObject("Buffer");
    for (size_t i = 0; i < size_t(kNumParams); ++i)
        o.addChild(JsonTree(std::string(kBufferParamName[i]), mValue[i]));
    return o;
}

// Delegates to Sample() first, so every absent key keeps its default, such as the TBE buffer
// preset.
Sample::Sample(const JsonTree& node) : Sample() {
    if (node.hasChild("name"))
        mName = node.getChild("name").getValue();
    if (node.hasChild("icon"))
        mIconName = node.getChild("icon").getValue();
    // Both texts are checked only after both are read.
    Budget::checkText("name", mName);
    Budget::checkText("icon name", mIconName);
    if (node.hasChild("iconScale"))
        mIconScale = node.getChild("iconScale").getValue<float>();
    if (node.hasChild("id"))
        mID = node.getChild("id").getValue<int>();
    if (node.hasChild("Fragments")) {
        const JsonTree& fragments = node.getChild("Fragments");
        // The count is checked up front, then the running tally after each fragment, so the read
        // stops at the fragment that exceeds the gel budget.
        Budget::checkFragmentCount(int64_t(fragments.getNumChildren()));
        Budget::Tally read;
        for (const JsonTree& f : fragments) {
            mFragments.push_back(fragmentFromJson(f));
            read += Budget::tally(mFragments.back());
            Budget::checkGel(read);
        }
    }
    if (node.hasChild("Buffer"))
        mBuffer = Buffer(node.getChild("Buffer"));
}

JsonTree Sample::toJson() const {
    JsonTree o = JsonTree::makeObject("Sample");
    // Every key is always written, even an empty name or an empty Fragments array, using the same
    // key names the constructor reads.
    o.addChild(JsonTree("name", mName));
    o.addChild(JsonTree("icon", mIconName));
    o.addChild(JsonTree("iconScale", mIconScale));
    o.addChild(JsonTree("id", mID));
    JsonTree frags = JsonTree::makeArray("Fragments");
    for (const Fragment& f : mFragments)
        frags.addChild(fragmentToJson(f));
    o.addChild(std::move(frags));
    o.addChild(mBuffer.toJson());
    return o;
}

} // namespace velmor
