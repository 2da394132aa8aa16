#include "gel/GelView.h"
#include "gel/PlainBandCache.h"
#include "model/Gel.h"
#include "model/testing/CrowdedSample.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/testing/AppHarness.h"
#include "sample/SampleView.h"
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

// `fragments` spread sizes of five bands each at Degrade 1.5.
std::shared_ptr<Sample> degradedSample(int fragments) {
    auto s = velmor::testing::crowdedSample(fragments, 5);
    for (Sample::Fragment& f : s->mFragments)
        f.mDegrade = 1.5f;
    return s;
}

using velmor::testing::bandBenchmarkSample;

struct Diff {
    int mMax = 0;          // largest channel difference
    size_t mDiffering = 0; // pixels that differ at all
};

Diff compare(const std::vector<uint8_t>& bounded, const std::vector<uint8_t>& exact) {
    Diff d;
    for (size_t p = 0; p < exact.size() / 3; ++p) {
        int diff = 0;
        for (size_t k = 0; k < 3; ++k)
            diff = std::max(diff, std::abs(int(bounded[p * 3 + k]) - int(exact[p * 3 + k])));
        d.mMax = std::max(d.mMax, diff);
        d.mDiffering += diff > 0;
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

    // The gel's image composited, then drawn as quads: both as a frame shows them.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> compositedAndQuads(const PlainBandLimits& past) {
        GelView& view = *mApp->mView;
        const int composited = view.mPlainBandCache->imagesComposited();
        view.mPlainBandCache->setLimits(past);
        view.gelDidChange();
        std::vector<uint8_t> bounded = gelPixels();
        EXPECT_EQ(view.mPlainBandCache->imagesComposited(), composited + 1);
        view.mPlainBandCache->setLimits(
            {std::numeric_limits<size_t>::max(), std::numeric_limits<double>::infinity()});
        view.gelDidChange();
        std::vector<uint8_t> exact = gelPixels();
        view.mPlainBandCache->setLimits({});
        EXPECT_EQ(view.mPlainBandCache->imagesComposited(), composited + 1);
        return {std::move(bounded), std::move(exact)};
    }

    // Coverage is the driver's at every pixel, with and without multisampling, and so are the
    // colours: the same bytes.
    void expectCompositedIsTheQuads(const PlainBandLimits& past, float time) {
        const auto [bounded, exact] = compositedAndQuads(past);
        ASSERT_EQ(bounded.size(), exact.size());
        const Diff d = compare(bounded, exact);
        EXPECT_EQ(d.mMax, 0) << time;
        EXPECT_EQ(d.mDiffering, 0u) << time;
    }

    std::unique_ptr<testing::AppHarness> mHarness;
    CrowdedPlainApp* mApp = nullptr;
};

TEST_P(PlainBandImagePixels, PastTheLimitsTheCompositedImageIsTheQuadsOne) {
    GelView& view = *mApp->mView;
    Gel& gel = *mApp->mGel;
    // 20,040 bands: just past the band limit.
    auto sample = spreadSample(501);
    for (int lane = 0; lane < 20; ++lane)
        view.setSample(lane, sample);
    ASSERT_EQ(gel.mBands.size(), 20040u);
    for (float time : {0.2f, 0.6f, 1.f}) {
        gel.setTime(time);
        expectCompositedIsTheQuads({}, time);
    }
}

TEST_P(PlainBandImagePixels, AGelOfThePlusButtonAndTheEditorComposesColumnForColumnAsItsQuads) {
    GelView& view = *mApp->mView;
    Gel& gel = *mApp->mGel;
    gel.setNumLanes(7);
    view.gelDidChange();
    // 7 lanes of 75 random fragments from the + button, each given 7 multimers and Degrade 1
    // in the editor: 3,675 bands whose edges fall anywhere in a pixel.
    for (int lane = 0; lane < 7; ++lane) {
        view.selectMicrotube(lane);
        ASSERT_TRUE(view.mSampleView);
        view.mSampleView->mRand.seed(uint32_t(lane + 1)); // the same fragments whatever ran before
        for (int i = 0; i < 75; ++i)
            ASSERT_TRUE(view.mSampleView->newFragment());
        for (Sample::Fragment& f : view.mSampleView->mSample->mFragments) {
            f.mDegrade = 1.f;
            f.mAggregate.mWeights.assign(7, 1.f);
        }
        view.sampleDidChange(view.mSampleView->mSample);
    }
    view.selectMicrotube(-1);
    ASSERT_EQ(gel.mBands.size(), 3675u);
    for (float time : {0.3f, 0.7f, 1.f}) {
        gel.setTime(time);
        expectCompositedIsTheQuads({0, 0.0}, time);
    }
}

// 20 lanes of so many degraded fragments of five bands (0: the band benchmark's full gel), and
// whether they are composited at content scale 1 and at scale 2.
struct PathCase {
    int mFragments;
    bool mAtScale1, mAtScale2;
};

TEST_P(PlainBandImagePixels, TheDrawingTakesThePathItsPixelsCall) {
    GelView& view = *mApp->mView;
    Gel& gel = *mApp->mGel;
    const bool atScale2 = GetParam().first > 1.f;
    const PathCase cases[] = {{0, false, false}, {75, true, false}, {140, true, true}};
    for (const PathCase& c : cases) {
        for (int lane = 0; lane < 20; ++lane)
            view.setSample(lane, c.mFragments > 0 ? degradedSample(c.mFragments) : bandBenchmarkSample(lane));
        gel.setTime(1.f);
        const int composited = view.mPlainBandCache->imagesComposited();
        const int made = view.mPlainBandCache->imagesMade();
        view.gelDidChange();
        gelPixels();
        EXPECT_EQ(view.mPlainBandCache->imagesMade(), made + 1);
        EXPECT_EQ(view.mPlainBandCache->imagesComposited() - composited,
                  int(atScale2 ? c.mAtScale2 : c.mAtScale1))
            << c.mFragments;
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndSamples, PlainBandImagePixels,
                         ::testing::Values(std::pair{1.f, 4}, std::pair{2.f, 4}, std::pair{1.f, 0}));

} // namespace
} // namespace velmor
