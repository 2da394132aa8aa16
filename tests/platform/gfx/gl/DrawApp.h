#pragma once

#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/testing/AppHarness.h"

#include <functional>
#include <gtest/gtest.h>

namespace velmor::test {

// An app that clears to black and runs the test's drawing code every frame.
class DrawApp : public App {
public:
    std::function<void()> drawFn;
    void draw() override {
        gl::clear(ColorA::black());
        if (drawFn)
            drawFn();
    }
};

// Launches a DrawApp (no multisampling, so edges are exact) of the given size and scale,
// draws one frame with fn, and returns the frame's pixels.
class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override { mErrorsBefore = gl::detail::errorCount(); }
    // Debug builds count GL errors; none may happen.
    void TearDown() override { EXPECT_EQ(gl::detail::errorCount(), mErrorsBefore); }

    Surface8u drawFrame(const std::function<void()>& fn, glm::ivec2 size = {64, 48}, float scale = 1) {
        mHarness = std::make_unique<velmor::testing::AppHarness>(scale);
        auto& app = mHarness->launch<DrawApp>([size](App::Settings* s) {
            s->setWindowSize(size.x, size.y);
            s->window.msaaSamples = 0;
        });
        app.drawFn = fn;
        mHarness->runFrames(1);
        return mHarness->readPixels();
    }

    std::unique_ptr<velmor::testing::AppHarness> mHarness;
    unsigned mErrorsBefore = 0;
};

inline glm::vec4 px(const Surface8u& s, int x, int y) {
    return velmor::testing::AppHarness::pixel(s, {x, y}).toVec();
}

// Colour channels within one step of 8 bits. The window's alpha is not compared: blending
// writes it too, and nothing shows it.
inline ::testing::AssertionResult near(glm::vec4 got, glm::vec4 want, float tol = 1.5f / 255) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tol)
            return ::testing::AssertionFailure()
                   << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << "), want ("
                   << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
    return ::testing::AssertionSuccess();
}

inline const glm::vec4 kBlack(0, 0, 0, 1), kWhite(1, 1, 1, 1), kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1),
    kBlue(0, 0, 1, 1);

} // namespace velmor::test
