// Samples the benchmarks share: the built-in 1 kb ladder from the source tree's assets, a sample
// whose every molecule has the most members one may, long 7-mers at the editor's limits and 7-mers
// just under the cover threshold, the most crowded spot the budgets admit, and a degraded spot
// just below a loupe's crowding thresholds.
#pragma once

#include "model/Gel.h"
#include "model/Sample.h"
#include "model/testing/CrowdedSample.h"
#include "platform/core/XmlTree.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <memory>

namespace velmor::bench {

inline const boost::filesystem::path kAssets = boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets";

inline std::shared_ptr<Sample> ladder() {
    return std::make_shared<Sample>(XmlTree::load(kAssets / "palette" / "1kbladder.xml"));
}

// 150 fragments that are 64-mers, at the top mass.
inline std::shared_ptr<Sample> sixtyFourMers() {
    auto s = std::make_shared<Sample>();
    s->mFragments.resize(150);
    for (size_t i = 0; i < s->mFragments.size(); ++i) {
        Sample::Fragment& f = s->mFragments[i];
        f.mBases = 500 + int(i) * 90;
        f.mMass = 175.f;
        f.mAggregate.mWeights.assign(64, 0.f);
        f.mAggregate.mWeights.back() = 1.f;
    }
    return s;
}

// Long 7-mers at the fragment editor's limits: n fragments of 14 kbp at the top mass, the
// multimer graph at its 7-mer column (every molecule a 7-mer), of the given aspect ratio; or of
// another size and mass the editor reaches.
inline std::shared_ptr<Sample> longSevenMers(int n, float aspect, int bases = 14000, float mass = 175.f) {
    auto s = std::make_shared<Sample>();
    s->mFragments.resize(size_t(n));
    for (Sample::Fragment& f : s->mFragments) {
        f.mBases = bases;
        f.mMass = mass;
        f.mAspectRatio = aspect;
        f.mAggregate.mWeights = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f};
    }
    return s;
}

// 7-mers whose cover stays just under the view's cover threshold (MolecularSim::kCoverThreshold,
// 80 view areas), so every frame draws every molecule: the costliest shapes the editors make
// below it. Aspect 16, whose thin members cost the most fill per area. At the molecule cap: 64
// fragments of 5.9 kbp at the top mass, about 78 areas in a lane view (3,011 live molecules, the
// dying on top), and 64 of 6.1 kbp, 79.8 in a loupe (467). Fewer long ones: 11 fragments of
// 14 kbp, 76 to 78.5 in a lane view at 167 ng (at the top mass a frame may pass 80), and 76.2 in
// a loupe at the top mass (99 molecules).
inline std::shared_ptr<Sample> underCoverLaneAtCap() {
    return longSevenMers(64, 16.f, 5900);
}
inline std::shared_ptr<Sample> underCoverLoupeAtCap() {
    return longSevenMers(64, 16.f, 6100);
}
inline std::shared_ptr<Sample> underCoverLaneLong() {
    return longSevenMers(11, 16.f, 14000, 167.f);
}
inline std::shared_ptr<Sample> underCoverLoupeLong() {
    return longSevenMers(11, 16.f);
}

// Beside the ladder, the most crowded spot the budgets admit: 99 fragments of 14 kbp with 1,000
// multimer weights of 1 each, whose 99,000 bands all lie at the well.
inline std::shared_ptr<Sample> worstSpotSample() {
    auto s = std::make_shared<Sample>();
    s->mFragments.resize(99);
    for (Sample::Fragment& f : s->mFragments) {
        f.mBases = 14000;
        f.mMass = 100.f;
        f.mAggregate.mWeights.assign(1000, 1.f);
    }
    return s;
}

using velmor::testing::degradedSpotSample;

// A point of the lane just below every band body there, in the middle of the lane's bands: where
// the lower smears of degradedSpotSample() meet.
inline glm::vec2 belowEveryBody(const Gel& gel, int lane) {
    glm::vec2 p(0, 0);
    for (const Band& b : gel.mBands)
        if (b.mLane == lane) {
            p.x = b.mRect.getCenter().x;
            p.y = std::max(p.y, b.mRect.y2 + 2.f);
        }
    return p;
}

} // namespace velmor::bench
