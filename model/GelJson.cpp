// JSON form of a gel: its lanes' samples and its run settings, not its layout or bands.
#include "model/Budget.h"
#include "model/Gel.h"
#include "platform/core/Exception.h"
#include "platform/core/JsonTree.h"

#include <algorithm>
#include <iostream>
#include <limits>

namespace velmor {

Gel::Gel(const JsonTree& node) : Gel() {
    mVoltage = 0.f;
    if (node.hasChild("Samples")) {
        const JsonTree& lanes = node.getChild("Samples");
        std::cout << lanes.getNumChildren() << std::endl;
        // Every entry is kept as a lane, shown or hidden, so their number is bounded like the
        // lane-count settings.
        Budget::checkLaneCount(int64_t(lanes.getNumChildren()));
        // The count comes from a file: it is set without the lane-width division, which the
        // clamp below performs with a count of at least the slider minimum.
        mNumLanes = int(std::min<size_t>(lanes.getNumChildren(), size_t(std::numeric_limits<int>::max())));
        growSamplesToLaneCount();
        Budget::Tally read;
        for (size_t i = 0; i < lanes.getNumChildren(); ++i) {
            const JsonTree& lane = lanes.getChild(i);
            if (lane.getNodeType() == JsonTree::NODE_OBJECT && lane.hasChildren()) {
                mSamples[i] = std::make_shared<Sample>(lane);
                read += Budget::tally(*mSamples[i]);
                Budget::checkGel(read);
            } else
                std::cout << "Gel::Gel(json), sample " << i << " is malformed or null." << std::endl;
        }
    }
    constrainNumLanesToSliderMinMax();
    if (node.hasChild("Buffer"))
        mBuffer = Buffer(node.getChild("Buffer"));
    if (node.hasChild("Time"))
        mTime = node.getChild("Time").getValue<float>();
    if (node.hasChild("Voltage"))
        mVoltage = node.getChild("Voltage").getValue<float>();
    if (node.hasChild("WellDamage"))
        mWellDamage = node.getChild("WellDamage").getValue<float>();
    syncBandsToSamples();
}

// The lanes a save writes: those shown, and further up to the last hidden lane that holds a
// sample (the lane count turned down, or a file of more lanes than the slider shows), so a save
// keeps every sample the gel holds. Reopened, the lanes past the slider's maximum are hidden again.
// A gel without hidden samples writes its shown lanes alone, as it always has.
size_t Gel::lanesToSave() const {
    size_t n = std::min(size_t(std::max(mNumLanes, 0)), mSamples.size());
    for (size_t lane = n; lane < mSamples.size(); ++lane)
        if (mSamples[lane])
            n = lane + 1;
    return n;
}

JsonTree Gel::toJson() const {
    JsonTree o = JsonTree::makeObject("Gel");
    JsonTree lanes = JsonTree::makeArray("Samples");
    const size_t saved = lanesToSave();
    for (size_t lane = 0; lane < saved; ++lane) {
        if (const auto& s = mSamples[lane]) {
            JsonTree sample = s->toJson();
            sample.setKey({});
            lanes.addChild(std::move(sample));
        } else {
            lanes.addChild(JsonTree::makeNull());
        }
    }
    o.addChild(std::move(lanes));
    o.addChild(mBuffer.toJson());
    o.addChild(JsonTree("Time", mTime));
    o.addChild(JsonTree("Voltage", mVoltage));
    o.addChild(JsonTree("WellDamage", mWellDamage));
    return o;
}

} // namespace velmor
