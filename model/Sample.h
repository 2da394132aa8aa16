#pragma once

#include "model/Aggregate.h"
#include "model/Buffer.h"
#include "model/Dye.h"
#include "platform/core/Color.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velmor {

class JsonTree;
class XmlTree;

// What the user pipettes into one lane: DNA fragments and loading-dye entries, and the
// buffer they are dissolved in. Stored by shared_ptr; identity matters.
class Sample {
public:
    // One species of a sample. A dye entry (mDye 0..3) uses only mDye and mMass.
    struct Fragment {
        int mBases = 0;
        float mMass = 0.f;    // ng
        float mDegrade = 0.f; // 0..2
        int mDye = -1;        // -1 for DNA
        Aggregate mAggregate;
        float mAspectRatio = 1.f;
        Color mColor = Color(0.5f, 0.5f, 0.5f);
        // Where this fragment was copied from (a loupe's fragments point back to the lane's).
        std::shared_ptr<Sample> mOriginSample;
        int mOriginSampleFrag = -1;
    };

    // Largest dye amount a merge leaves in one entry.
    static constexpr float kMergedDyeMassMax = 125.f;

    std::vector<Fragment> mFragments;
    Buffer mBuffer = kBufferPresets[kBufferPresetTBE];
    std::string mName;
    int mID = -1;
    std::string mIconName;
    float mIconScale = 1.f;

    Sample() { clearDyes(); }
    // Reads a sample object (SampleJson.cpp); a loaded fragment never has an origin link.
    explicit Sample(const JsonTree& node);
    // Reads the older XML form from a parsed document holding a "Sample" element (SampleXml.cpp).
    explicit Sample(const XmlTree& doc);
    // The sample object keyed "Sample".
    JsonTree toJson() const;

    // The root element of the older XML form.
    static constexpr const char* kRootXMLNodeName = "Sample";

    // Every dye entry gets mass 0; the entries stay.
    void clearDyes();
    // The first entry of the dye gets the mass (uncapped); appends an entry when none exists.
    void setDye(int dye, float mass);
    // Mass of the first entry of the dye, 0 when none.
    float getDye(int dye) const;
    // Per dye, the sum of the masses of all its entries.
    std::array<float, Dye::kNumDyes> getDyes() const;
    // Leaves one entry per dye, at the place of its first one, holding the dye's summed mass
    // capped at kMergedDyeMassMax. Returns, for each entry as it was, its index afterwards (a
    // merged entry's is its dye's surviving entry), so references into the sample can follow.
    std::vector<int> mergeDuplicateDyes();
    // Appends a member-wise copy of fragment i (origin link included) and returns its index;
    // -1 when i is not a fragment.
    int cloneFragment(int i);
    // Moves the last fragment into slot i and drops the last slot (order not kept).
    void removeFragment(int i);

    bool isFragIndex(int i) const { return i >= 0 && i < int(mFragments.size()); }
};

} // namespace velmor
