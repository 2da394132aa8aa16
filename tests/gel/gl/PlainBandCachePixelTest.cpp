#include "gel/GelView.h"
#include "gel/PlainBandCache.h"
#include "model/Gel.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/testing/AppHarness.h"
#include "tests/gel/gl/PlainGelApp.h"
#include "tests/model/FragmentTestUtil.h"
#include "ui/ViewCollection.h"

#include <functional>
#include <gtest/gtest.h>

namespace velmor {
namespace {

// Content scale and the window's samples per pixel.
class PlainBandCachePixels : public ::testing::TestWithParam<std::pair<float, int>> {
protected:
    void SetUp() override {
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        mHarness = std::make_unique<testing::AppHarness>(GetParam().first);
        mApp = &mHarness->launch<PlainGelApp>([](App::Settings* s) {
            s->setWindowSize(1365, 768);
            s->window.msaaSamples = GetParam().second;
        });
    }
    void TearDown() override {
        mHarness.reset();
        resetAssetDirectories();
    }

    // The gel and its tubes, as a frame shows them (the lane view beside the gel moves on its own).
    std::vector<uint8_t> gelPixels() {
        mHarness->runFrames(1);
        const Surface8u& s = mHarness->readPixels();
        const int scale = int(GetParam().first);
        std::vector<uint8_t> out;
        for (int y = 60 * scale; y < 644 * scale; ++y)
            for (int x = 208 * scale; x < 598 * scale; ++x)
                out.insert(out.end(), s.pixel(x, y), s.pixel(x, y) + s.getChannels());
        return out;
    }

    // A frame from the kept image, then one drawn afresh: the same bytes.
    void expectKeptEqualsFresh(const char* step) {
        const int made = mApp->mView->mPlainBandCache->imagesMade();
        const std::vector<uint8_t> kept = gelPixels();
        const std::vector<uint8_t> keptAgain = gelPixels();
        // The second frame copied the image the first one kept.
        EXPECT_LE(mApp->mView->mPlainBandCache->imagesMade(), made + 1) << step;
        mApp->mView->mCachePlainBands = false;
        const std::vector<uint8_t> fresh = gelPixels();
        mApp->mView->mCachePlainBands = true;
        EXPECT_TRUE(kept == fresh) << step;
        EXPECT_TRUE(keptAgain == fresh) << step;
    }

    std::unique_ptr<testing::AppHarness> mHarness;
    PlainGelApp* mApp = nullptr;
};

TEST_P(PlainBandCachePixels, KeptImageIsTheFreshDrawingAfterEveryEdit) {
    // The kept image has the window's samples.
    EXPECT_EQ(gl::windowTargetFormat().mSamples, GetParam().second);
    GelView& view = *mApp->mView;
    Gel& gel = *mApp->mGel;
    auto ladder = std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
    auto mixed = std::make_shared<Sample>();
    mixed->mFragments = {test::dnaFrag(700, 2000.f), test::dnaFrag(3000, 80.f), test::dnaFrag(1200, 60.f)};
    mixed->mFragments[1].mAggregate.mWeights = {1.f, 0.5f, 0.25f};
    mixed->mFragments[2].mDegrade = 1.4f;
    view.setSample(0, ladder);
    view.setSample(2, mixed);
    expectKeptEqualsFresh("start");
    ASSERT_EQ(view.mPlainBandCache->imagesMade(), 1);

    const std::pair<const char*, std::function<void()>> edits[] = {
        {"selection", [&] { *view.mSelection = SampleFragRef(mixed, 1); }},
        {"rollover",
         [&] {
             const Band* b = gel.getSlowestBandInFragment(0, 3);
             ASSERT_TRUE(b);
             mHarness->mouseMove(glm::ivec2(b->mUIRect.getCenter() + glm::vec2(208, 124)));
         }},
        {"band", [&] { view.setSample(4, ladder); }},
        {"lane count",
         [&] {
             gel.setNumLanes(12);
             view.gelDidChange();
         }},
        {"time",
         [&] {
             gel.setTime(0.55f);
             view.gelDidChange();
         }},
    };
    for (const auto& [name, apply] : edits) {
        apply();
        expectKeptEqualsFresh(name);
    }
    // Five edits, three of the bands: three more images (and none for the idle frames).
    EXPECT_EQ(view.mPlainBandCache->imagesMade(), 4);
}

INSTANTIATE_TEST_SUITE_P(ScalesAndSamples, PlainBandCachePixels,
                         ::testing::Values(std::pair{1.f, 4}, std::pair{2.f, 4}, std::pair{1.f, 0}));

} // namespace
} // namespace velmor
