#pragma once

#include <string>

namespace velmor {

// Behaviour switches and numbers fixed at program start. One instance, gConfig; everything
// else reads it through kConfig.
struct Config {
    // Page the help button opens with the system's URL handler: the user guide shipped in
    // the asset folder, as a file URL.
    std::string mHelpURL = defaultHelpURL();
    std::string mFileFormatVersion = "1.0";
    bool mEnableHighDensityDisplay = true;
    bool mEnableGelRenderHighDensity = false;
    bool mEnableWindowResize = true;
    bool mEnableGelRender = true;
    bool mEnableLoupeOnHover = false;
    bool mEnableGelViewDrag = false;
    bool mBandRolloverSelectsMicrotube = false;
    bool mHoverLoupeWhileMouseDown = false;
    bool mEnableBandDragToEmptyLane = true;
    bool mEnableBufferSliders = false;
    bool mDrawReverseSolverTest = false;
    int mReverseSolverMaxIterations = 50;
    float mNewFragAspectRatioChance = 0.f;
    float mNewFragAggregateChance = 0.f;
    bool mTimelineUnderGel = true;

    // The guide in the source tree's asset folder; start-up replaces it with the one in the
    // asset folder it resolves.
    static std::string defaultHelpURL();
};

extern Config gConfig;
extern const Config& kConfig;

// "file://" URL of a local path (made absolute first), with every byte outside the
// unreserved set and '/' percent-encoded, so spaces, '#', '?', '%' and non-ASCII names survive.
std::string fileURLFromPath(const std::string& path);

} // namespace velmor
