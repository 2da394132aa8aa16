// The GL context of the benchmarks that draw on this machine's GL (under a display).
#pragma once

#include "platform/gfx/App.h"
#include "platform/gfx/testing/AppHarness.h"

namespace velmor::bench {

// One hidden window whose context stays current for every benchmark; its harness sets its
// content scale and size.
inline testing::AppHarness& glHarness() {
    static testing::AppHarness* harness = [] {
        auto* h = new testing::AppHarness(1.f);
        h->launch<App>();
        return h;
    }();
    return *harness;
}

inline void ensureContext() {
    (void)glHarness();
}

} // namespace velmor::bench
