// Samples the benchmarks share: the built-in 1 kb ladder from the source tree's assets, and a
// sample whose every molecule has the most members one may.
#pragma once

#include "model/Sample.h"
#include "platform/core/XmlTree.h"

#include <boost/filesystem/path.hpp>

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

} // namespace velmor::bench
