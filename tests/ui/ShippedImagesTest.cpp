// Every shipped interface picture loads through the layout's loader at content scales 1
// and 2 without an "ERROR loading" line, the double-resolution twin at scale 2.
#include "../assets/InterfaceImages.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

using namespace velmor;

namespace {

// Each parameter value is a content scale, and the whole picture list is checked once per value.
class ShippedImages : public ::testing::TestWithParam<float> {
protected:
    gl::RecordingBackend mRecording;
    gl::ScopedBackend mScope{mRecording};
    void SetUp() override {
        // String-literal concatenation joins the VELMOR_SOURCE_DIR macro with "/assets" at compile
        // time.
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        setWindowContentScaleOverride(GetParam());
    }
    void TearDown() override {
        setWindowContentScaleOverride(0);
        resetAssetDirectories();
    }
};

TEST_P(ShippedImages, LoadWithoutErrors) {
    // At scale 2 each picture must come from its @2x twin; at any other scale it must come from
    // the plain file.
    const int wantScale = GetParam() == 2 ? 2 : 1;
    for (const test::Picture& picture : test::namedPictures()) {
        // A fresh Layout per picture means each result comes from a real load, not from the cache.
        Layout layout;
        int scale = 0;
        testing::internal::CaptureStderr();
        auto texture = layout.uiImage(picture.path, &scale);
        // An empty stderr shows that no file was tried and failed, not even the @2x name at scale
        // 2.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << picture.path;
        ASSERT_TRUE(texture) << picture.path;
        EXPECT_EQ(scale, wantScale) << picture.path;
    }
}

// Runs LoadWithoutErrors at content scales 1 and 2.
INSTANTIATE_TEST_SUITE_P(Scales, ShippedImages, ::testing::Values(1.f, 2.f));

} // namespace
