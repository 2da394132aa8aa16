// The GL context of the benchmarks that draw on this machine's GL (under a display).
#pragma once

#include "platform/gfx/App.h"
#include "platform/gfx/testing/AppHarness.h"

namespace velmor::bench {

// One hidden window, of the size the program opens with, whose context stays current for every
// benchmark; its harness sets its content scale and size.
inline testing::AppHarness& glHarness() {
    static testing::AppHarness* harness = [] {
        auto* h = new testing::AppHarness(1.f);
        h->launch<App>([](App::Settings* s) { s->setWindowSize(1365, 768); });
        return h;
    }();
    return *harness;
}

inline void ensureContext() {
    (void)glHarness();
}

// The window's content scale; two frames let its framebuffer, viewport and window matrices
// follow.
inline void setContentScale(float scale) {
    glHarness().setContentScale(scale);
    glHarness().runFrames(2);
}

} // namespace velmor::bench
