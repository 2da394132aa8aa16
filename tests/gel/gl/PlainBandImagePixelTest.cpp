#include "gel/GelView.h"
#include "gel/PlainBandCache.h"
#include "model/Gel.h"
#include "model/testing/CrowdedSample.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/testing/AppHarness.h"
#include "tests/gel/gl/PlainGelApp.h"
#include "ui/ViewCollection.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace velmor {
namespace {

// With 20 lanes, as the crowded gels below are laid out.
class CrowdedPlainApp : public PlainGelApp {
public:
    CrowdedPlainApp() : PlainGelApp(20) {}
};

// `fragments` spread sizes of two bands each, 500 ng in all, degraded in steps.
std::shared_ptr<Sample> spreadSample(int fragments) {
    auto s = velmor::testing::crowdedSample(fragments, 2);
    for (size_t i = 0; i < s->mFragments.size(); ++i)
        s->mFragments[i].mDegrade = 0.1f * float(i % 15);
    return s;
}

struct Diff {
    int mMax = 0;      // largest channel difference
    int mInnerMax = 0; // away from hard edges
    size_t mOver3 = 0; // pixels more than 3 steps off
};

// Compares two RGB images `width` pixels wide. A pixel of a hard edge (more than 32 steps from a
// neighbour above or below, or left or right, in the exact image) is where multisampling blends
// partial coverage, which the composited image does not reproduce.
Diff compare(const std::vector<uint8_t>& bounded, const std::vector<uint8_t>& exact, int width) {
    Diff d;
    const size_t w = size_t(width), n = exact.size() / 3;
    for (size_t p = 0; p < n; ++p) {
        bool edge = false;
        int diff = 0;
        for (size_t k = 0; k < 3; ++k) {
            const size_t i = p * 3 + k;
            const int e = exact[i];
            const auto far = [&](size_t j) { return std::abs(int(exact[j]) - e) > 32; };
            edge = edge || (p >= w && far(i - 3 * w)) || (p + w < n && far(i + 3 * w)) ||
                   (p % w > 0 && far(i - 3)) || (p % w + 1 < w && far(i + 3));
            diff = std::max(diff, std::abs(int(bounded[i]) - e));
        }
        d.mMax = std::max(d.mMax, diff);
        if (!edge)
            d.mInnerMax = std::max(d.mInnerMax, diff);
        d.mOver3 += diff > 3;
    }
    return d;
}

// Content scale and the window's samples per pixel.
class PlainBandImagePixels : public ::testing::TestWithParam<std::pair<float, int>> {
protected:
    void SetUp() override {
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        mHarness = std::make_unique<testing::AppHarness>(GetParam().first);
        mApp = &mHarness->launch<CrowdedPlainApp>([](App::Settings* s) {
            s->setWindowSize(1365, 768);
            s->window.msaaSamples = GetParam().second;
        });
    }
    void TearDown() override {
        mHarness.reset();
        resetAssetDirectories();
    }

    std::vector<uint8_t> gelPixels() {
        mHarness->runFrames(1);
        const Surface8u& s = mHarness->readPixels();
        const int scale = int(GetParam().first);
        std::vector<uint8_t> out;
        for (int y = 124 * scale; y < 644 * scale; ++y)
            for (int x = 208 * scale; x < 598 * scale; ++x)
                out.insert(out.end(), s.pixel(x, y), s.pixel(x, y) + 3);
        return out;
    }

    std::unique_ptr<testing::AppHarness> mHarness;
    CrowdedPlainApp* mApp = nullptr;
};

TEST_P(PlainBandImagePixels, PastTheLimitsTheCompositedImageIsCloseToTheExactOne) {
    GelView& view = *mApp->mView;
    Gel& gel = *mApp->mGel;
    // 20,040 bands: just past the band limit.
    auto sample = spreadSample(501);
    for (int lane = 0; lane < 20; ++lane)
        view.setSample(lane, sample);
    ASSERT_EQ(gel.mBands.size(), 20040u);
    for (float time : {0.2f, 0.6f, 1.f}) {
        gel.setTime(time);
        view.gelDidChange();
        const int composited = view.mPlainBandCache->imagesComposited();
        const std::vector<uint8_t> bounded = gelPixels();
        EXPECT_EQ(view.mPlainBandCache->imagesComposited(), composited + 1) << time;
        view.mPlainBandCache->setLimits(
            {std::numeric_limits<size_t>::max(), std::numeric_limits<double>::infinity()});
        view.gelDidChange();
        const std::vector<uint8_t> exact = gelPixels();
        view.mPlainBandCache->setLimits({});
        EXPECT_EQ(view.mPlainBandCache->imagesComposited(), composited + 1) << time;
        ASSERT_EQ(bounded.size(), exact.size());
        const Diff d = compare(bounded, exact, 390 * int(GetParam().first));
        if (GetParam().second <= 1) {
            // Without multisampling the driver's own sums, to a rounding step or so.
            EXPECT_LE(d.mMax, 3) << time;
        } else {
            // With it, every edge crossing a pixel is blended from partial coverage in the exact
            // image, whole in the composited one: hard edges anywhere, soft steps inside
            // crowded lanes (18 at most measured), on about 0.6% of the pixels.
            EXPECT_LE(d.mInnerMax, 24) << time;
            EXPECT_LT(d.mOver3, exact.size() / 3 / 50) << time;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndSamples, PlainBandImagePixels,
                         ::testing::Values(std::pair{1.f, 4}, std::pair{2.f, 4}, std::pair{1.f, 0}));

} // namespace
} // namespace velmor
