// The GL context of the benchmarks that draw on this machine's GL (under a display).
#pragma once

#include "platform/gfx/App.h"
#include "platform/gfx/testing/AppHarness.h"

namespace velmor::bench {

// One hidden window, of the size the program opens with, whose context stays current for every
// benchmark.
inline testing::AppHarness& ensureContext() {
    static testing::AppHarness* harness = [] {
        auto* h = new testing::AppHarness(1.f);
        h->launch<App>([](App::Settings* s) { s->setWindowSize(1365, 768); });
        return h;
    }();
    return *harness;
}

// The window's content scale; two frames let its framebuffer, viewport and window matrices
// follow.
inline void setContentScale(float scale) {
    ensureContext().setContentScale(scale);
    ensureContext().runFrames(2);
}

} // namespace velmor::bench
