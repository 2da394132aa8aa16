#pragma once

#include "gel/GelRender.h"
#include "platform/core/Surface.h"
#include "platform/gfx/testing/AppHarness.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>
#include <memory>

namespace velmor::test {

// A hidden window per test: its context stays current between frames, so the renderer can be
// driven directly. Members of derived fixtures go before the window (and its context) does.
class GlSuite : public ::testing::Test {
protected:
    GlSuite();

    // A renderer set up at size and scale with the shipped shaders and tuning.
    static std::unique_ptr<GelRender> makeRenderer(glm::ivec2 size, float scale = 1);
    // Loads the shader programs and tuning under folder into the renderer, through a watcher
    // that is dropped at once.
    static void loadFiles(GelRender& r, const boost::filesystem::path& folder);

    std::unique_ptr<testing::AppHarness> mHarness;
};

// A render target's pixels, rows top first, RGBA.
Surface8u readTarget(const gl::FboRef& fbo);
// The pixel at (x, y) from the top left as floats 0..1.
ColorA pixelAt(const Surface8u& s, int x, int y);
// Largest difference of one channel (RGB) between two images of the same size, in 1/255 steps.
int maxChannelDifference(const Surface8u& a, const Surface8u& b);
// Pixels with any colour: a comparison is not between two black images.
int litPixels(const Surface8u& s);

boost::filesystem::path shippedAssets();

} // namespace velmor::test
