#pragma once

#include "gel/GelView.h"
#include "model/Gel.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/RecordingBackend.h"
#include "tests/model/FragmentTestUtil.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

namespace velmor::test {

// A DNA sample of fragments of the given sizes, 50 ng each.
inline std::shared_ptr<Sample> dnaSample(std::initializer_list<int> sizes) {
    auto s = std::make_shared<Sample>();
    for (int bases : sizes)
        s->mFragments.push_back(dnaFrag(bases));
    return s;
}

// The start-up gel: 390 x 520 points, 7 lanes, wells at y 20.
inline std::shared_ptr<Gel> defaultGel() {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 7, 20);
    return gel;
}

// A gel view set up on the default gel, a root of a collection, its frame at (208, 124) as the
// application places it; everything drawn goes to a recording backend.
class GelViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The build tree holds folders named "assets" of its own: look in the sources.
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        mView = std::make_shared<GelView>();
        mView->setup(mGel);
        mCollection.addView(mView);
        mView->setFrame(Rectf(208, 124, 598, 644));
    }

    // A window point inside the gel, from a bounds-space point.
    static glm::vec2 window(glm::vec2 p) { return p + glm::vec2(208, 124); }

    void TearDown() override { resetAssetDirectories(); }

    gl::RecordingBackend mRecorder;
    gl::ScopedBackend mBackend{mRecorder};
    ViewCollection mCollection;
    std::shared_ptr<Gel> mGel = defaultGel();
    std::shared_ptr<GelView> mView;
};

} // namespace velmor::test
