/*
 * Shared fixture and helpers for the GL render tests. Each fixture owns a harness that launches
 * the App, so a context exists while its renderers live. makeRenderer builds a GelRender at a size
 * and scale, then loads the shaders and tuning under the source tree's assets folder. Tests read
 * targets back as 8-bit RGBA and compare them channel by channel.
 */
#include "GelRenderGlTest.h"

#include "platform/core/FileWatch.h"
#include "platform/gfx/App.h"

#include <algorithm>
#include <cstdlib>

namespace velmor::test {

GlSuite::GlSuite() : mHarness(std::make_unique<testing::AppHarness>(1.f)) {
    mHarness->launch<App>();
}

boost::filesystem::path shippedAssets() {
    return boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets";
}

void GlSuite::loadFiles(GelRender& r, const boost::filesystem::path& folder) {
    FileWatch watch;
    r.registerFiles(watch, folder);
}

std::unique_ptr<GelRender> GlSuite::makeRenderer(glm::ivec2 size, float scale) {
    auto r = std::make_unique<GelRender>();
    // setup runs before loadFiles, so the programs are loaded into a renderer whose targets
    // already exist.
    r->setup(size, scale);
    loadFiles(*r, shippedAssets());
    return r;
}

Surface8u readTarget(const gl::FboRef& fbo) {
    return testing::AppHarness::readTarget(*fbo);
}

ColorA pixelAt(const Surface8u& s, int x, int y) {
    const uint8_t* p = s.pixel(x, y);
    return ColorA(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f);
}

// Loops over a's dimensions only, so b must be at least as large; alpha is never compared.
int maxChannelDifference(const Surface8u& a, const Surface8u& b) {
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c])));
    return worst;
}

int litPixels(const Surface8u& s) {
    int n = 0;
    for (int y = 0; y < s.getHeight(); ++y)
        for (int x = 0; x < s.getWidth(); ++x)
            n += s.pixel(x, y)[0] + s.pixel(x, y)[1] + s.pixel(x, y)[2] > 0;
    return n;
}

} // namespace velmor::test
