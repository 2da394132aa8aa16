#pragma once
// Shared pieces of the toolkit's pixel tests: an app that routes the window's events through a
// view collection, and a fixture that launches it at the content scale under test.

#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/testing/AppHarness.h"
#include "ui/ViewCollection.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace velmor::test {

// Ticks and draws its collection over a plain background and hands it every mouse event.
class CollectionApp : public App {
public:
    ViewCollection mViews;
    ColorA mBackground = ColorA::white();

    void update() override { mViews.tick(0.1f); }
    void draw() override {
        gl::clear(mBackground);
        mViews.draw();
    }
    void mouseDown(MouseEvent e) override { mViews.mouseDown(e); }
    void mouseUp(MouseEvent e) override { mViews.mouseUp(e); }
    void mouseMove(MouseEvent e) override { mViews.mouseMove(e); }
    void mouseDrag(MouseEvent e) override { mViews.mouseDrag(e); }
};

inline ::testing::AssertionResult near(ColorA got, Color want, float tolerance) {
    if (std::abs(got.r - want.r) < tolerance && std::abs(got.g - want.g) < tolerance &&
        std::abs(got.b - want.b) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ")";
}

// Launches AppT in a 240 x 160 point window without multisampling, at the content scale that
// is the test's parameter, and reads pixels at window points.
template <typename AppT> class ViewsPixels : public ::testing::TestWithParam<float> {
protected:
    ColorA at(glm::ivec2 point) {
        Surface8u s = mHarness->readPixels();
        return velmor::testing::AppHarness::pixel(s, glm::ivec2(glm::vec2(point) * GetParam()));
    }
    AppT& launch() {
        mHarness = std::make_unique<velmor::testing::AppHarness>(GetParam());
        auto& app = mHarness->template launch<AppT>([](App::Settings* s) {
            s->setWindowSize(240, 160);
            s->window.msaaSamples = 0;
        });
        mHarness->runFrames(1);
        return app;
    }
    std::unique_ptr<velmor::testing::AppHarness> mHarness;
};

} // namespace velmor::test
