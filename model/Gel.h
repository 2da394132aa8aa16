#pragma once

#include "model/Band.h"
#include "model/Buffer.h"
#include "model/GelRenderGlobalWarp.h"
#include "model/GelSim.h"
#include "model/Sample.h"
#include "platform/core/Rect.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace velmor {

class JsonTree;

// The virtual gel: one sample (or none) per lane, the run settings, the layout of lanes and wells
// in the gel's own points (origin top-left, y down the lanes) and the bands of all shown lanes.
// Every setter recomputes the affected bands before it returns.
class Gel {
public:
    // One entry per lane, null for an empty lane; grows with the lane count, never shrinks.
    // Entries at or beyond mNumLanes are hidden lanes: they keep their samples, get no bands, are
    // not saved and are not found by the lane queries.
    std::vector<std::shared_ptr<Sample>> mSamples;
    Buffer mBuffer = kBufferPresets[kBufferPresetTBE];
    // Grouped by lane; a one-lane update moves that lane's bands to the end.
    std::vector<Band> mBands;
    float mTime = 1.f; // part of the run, 0..1; a new gel shows the end of its run
    float mVoltage;
    float mWellDamage = 0.f;
    glm::vec2 mGelSize = {0.f, 0.f};
    float mYMargin = 0.f; // y of the wells' centres; also kept free at the bottom
    float mLaneWidth = 0.f;
    int mNumLanes = 0;

    // No lanes, the voltage of "Slider.VoltageDefaultValue"; call setLayout next.
    Gel();
    // Reads a gel object (GelJson.cpp): voltage 0 when absent, the lane count from "Samples"
    // kept within the slider range. The caller then calls setLayout.
    explicit Gel(const JsonTree& node);
    // The gel object keyed "Gel": the shown lanes, then the hidden ones up to the last that holds
    // a sample (none for a gel without hidden samples).
    JsonTree toJson() const;
    // How many lanes toJson writes.
    size_t lanesToSave() const;

    // A lane count below 1 counts as 1.
    void setLayout(float width, float height, int numLanes, float yMargin);
    void setNumLanes(int n);
    void constrainNumLanesToSliderMinMax();

    // Stores s (or null) in the lane and replaces that lane's bands. A hidden lane keeps s
    // without bands; a lane outside mSamples is left alone.
    void setSample(std::shared_ptr<Sample> s, int lane);
    // The first shown lane holding this very object; -1 for none or for null.
    int getLaneForSample(const std::shared_ptr<Sample>& s) const;
    int getFirstEmptyLane() const;
    // After an edit of s: recomputes the bands of its lane; nothing when no shown lane holds it.
    void syncBandsToSample(const std::shared_ptr<Sample>& s);
    void syncBandsToSamples();
    // Removes the lane's bands, keeping the order of the rest; the sample stays.
    void clearSamples(int lane);
    // Appends the bands of every fragment of s for a shown lane, removing nothing first.
    void insertSample(const Sample& s, int lane);

    void setBuffer(const Buffer& b);
    void setTime(float t);
    void setVoltage(float v);
    void setWellDamage(float d);

    glm::vec2 getWellSize() const;
    Rectf getWellBounds(int lane) const;
    GelSim::Context getSimContext(const Sample& s) const;
    // The band of the fragment that has travelled least (smallest mRect.y1; the earliest wins a
    // tie), or null when the fragment has no band.
    const Band* getSlowestBandInFragment(int lane, int frag) const;
    GelRenderGlobalWarp getRenderGlobalWarp() const;

    bool isShownLane(int lane) const { return lane >= 0 && lane < mNumLanes && lane < int(mSamples.size()); }

private:
    void growSamplesToLaneCount();
    void recomputeAllBands();
};

} // namespace velmor
