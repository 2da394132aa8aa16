#include "gel/GelRender.h"
#include "gel/GelTimeline.h"
#include "gel/GelView.h"
#include "model/Config.h"
#include "model/Gel.h"
#include "platform/core/FileWatch.h"
#include "platform/core/XmlTree.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/testing/AppHarness.h"
#include "tests/model/FragmentTestUtil.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include "tests/gel/GelRenderAccess.h"

using velmor::test::GelRenderAccess;

namespace velmor {
namespace {

// The gel view as the application shows it: a root view at (208, 124) on a white window.
class GelViewApp : public App {
public:
    FileWatch mWatch;
    ViewCollection mCollection;
    std::shared_ptr<Gel> mGel;
    std::shared_ptr<GelView> mView;

    void setup() override {
        mGel = std::make_shared<Gel>();
        mGel->setLayout(390, 520, 7, 20);
        mView = std::make_shared<GelView>();
        // The renderer loads the shipped shaders and tuning at once.
        mView->setRenderFiles(&mWatch, boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets");
        mView->setup(mGel);
        mCollection.addView(mView);
        mView->setFrame(Rectf(208, 124, 598, 644));
    }
    void draw() override {
        gl::clear(ColorA::white());
        mCollection.draw();
    }
    void mouseDown(MouseEvent e) override { mCollection.mouseDown(e); }
    void mouseUp(MouseEvent e) override { mCollection.mouseUp(e); }
    void mouseMove(MouseEvent e) override { mCollection.mouseMove(e); }
    void mouseDrag(MouseEvent e) override { mCollection.mouseDrag(e); }
};

class GelViewPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // The build tree holds folders named "assets" of its own: look in the sources.
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        mHarness = std::make_unique<testing::AppHarness>(1.f);
        mApp = &mHarness->launch<GelViewApp>([](App::Settings* s) {
            s->setWindowSize(1365, 768);
            s->window.msaaSamples = 0;
        });
    }

    // The pixel under a point of the gel's own space.
    glm::vec4 gelPixel(const Surface8u& s, glm::vec2 p) const {
        const glm::ivec2 at(int(std::floor(p.x + 208.f)), int(std::floor(p.y + 124.f)));
        return testing::AppHarness::pixel(s, at).toVec();
    }

    void TearDown() override {
        mHarness.reset();
        resetAssetDirectories();
    }

    std::unique_ptr<testing::AppHarness> mHarness;
    GelViewApp* mApp = nullptr;
};

float luminance(glm::vec4 c) {
    return (c.r + c.g + c.b) / 3.f;
}

TEST_F(GelViewPixels, PlainBandsAppearWhereTheModelPutsThem) {
    auto sample = std::make_shared<Sample>();
    for (int bases : {500, 1500, 6000})
        sample->mFragments.push_back(test::dnaFrag(bases, 100.f));
    mApp->mView->enableGelRender(false);
    mApp->mView->setSample(2, sample);
    mHarness->runFrames(1);
    const Surface8u s = mHarness->readPixels();

    ASSERT_EQ(mApp->mGel->mBands.size(), 3u);
    for (const Band& b : mApp->mGel->mBands) {
        // The band's body is lit...
        EXPECT_GT(luminance(gelPixel(s, b.mRect.getCenter())), 0.3f) << b.mBases;
        // ...and the gel beside it, in the neighbouring lane, is the black slab.
        const glm::vec2 beside(b.mRect.getCenter().x + mApp->mGel->mLaneWidth, b.mRect.getCenter().y);
        EXPECT_LT(luminance(gelPixel(s, beside)), 0.05f) << b.mBases;
    }
    // Bands of different sizes are apart: between the 500 and 1500 bp bodies the gel is dark.
    const Band& small = mApp->mGel->mBands[0];
    const Band& mid = mApp->mGel->mBands[1];
    ASSERT_GT(small.mRect.y1, mid.mUIRect.y2 + 4.f);
    EXPECT_LT(luminance(gelPixel(s, {small.mRect.getCenter().x, (mid.mUIRect.y2 + small.mUIRect.y1) / 2.f})),
              0.05f);
    // Outside the gel and the tubes the window stays white.
    EXPECT_GT(luminance(testing::AppHarness::pixel(s, {100, 300}).toVec()), 0.99f);
}

TEST_F(GelViewPixels, LadderInLaneZeroWithTubeAndWells) {
    mApp->mView->enableGelRender(false);
    auto ladder = std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
    mApp->mView->setSample(0, ladder);
    mHarness->runFrames(1);
    const Surface8u s = mHarness->readPixels();
    const std::vector<Band>& bands = mApp->mGel->mBands;
    ASSERT_GE(bands.size(), 10u);
    int lit = 0;
    for (const Band& b : bands)
        if (b.mDye < 0 && luminance(gelPixel(s, b.mRect.getCenter())) > 0.2f)
            ++lit;
    // Every DNA band of the ladder is visible where the model puts it.
    EXPECT_EQ(lit, int(std::count_if(bands.begin(), bands.end(), [](const Band& b) { return b.mDye < 0; })));
    // Lane 1 holds nothing: dark at the height of the ladder's bands.
    EXPECT_LT(luminance(gelPixel(s, bands.back().mRect.getCenter() + glm::vec2(mApp->mGel->mLaneWidth, 0))),
              0.05f);
    // Every lane's well is drawn.
    for (int lane = 0; lane < 7; ++lane) {
        const Rectf well = mApp->mGel->getWellBounds(lane);
        EXPECT_GT(luminance(gelPixel(s, {well.getCenter().x, well.y1})), 0.5f) << lane;
    }
}

TEST_F(GelViewPixels, RealisticImageShowsTheBandsWhereTheModelPutsThem) {
    ASSERT_TRUE(mApp->mView->mGelRender);
    auto sample = std::make_shared<Sample>();
    sample->mFragments.push_back(test::dnaFrag(1500, 100.f));
    mApp->mView->setSample(4, sample);
    mHarness->runFrames(1);
    const Surface8u s = mHarness->readPixels();
    ASSERT_EQ(mApp->mGel->mBands.size(), 1u);
    const Band& b = mApp->mGel->mBands[0];
    EXPECT_GT(luminance(gelPixel(s, b.mRect.getCenter())), 0.3f);
    const glm::vec2 beside(b.mRect.getCenter().x - 2.f * mApp->mGel->mLaneWidth, b.mRect.getCenter().y);
    EXPECT_LT(luminance(gelPixel(s, beside)), 0.05f);
    // The wells are drawn over the image.
    const Rectf well = mApp->mGel->getWellBounds(0);
    EXPECT_GT(luminance(gelPixel(s, {well.getCenter().x, well.y1})), 0.5f);
}

TEST_F(GelViewPixels, TimelineDragBetweenTwoFramesRendersOnceForTheLastTime) {
    auto timeline = addTimelineUnderGel(mApp->mView);
    ASSERT_TRUE(timeline);
    mApp->mView->setSample(
        0, std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml")));
    mHarness->runFrames(1);
    const GelRender& render = *mApp->mView->mGelRender;
    const int before = render.getRenderCount();
    const float timeBefore = mApp->mGel->mTime;
    // The handle from the bar's right end to its left: 100 moves, each an edit of the time.
    const glm::vec2 origin = mApp->mView->mFrame.getUpperLeft() + timeline->mFrame.getUpperLeft() -
                             timeline->mBounds.getUpperLeft();
    const glm::ivec2 from(origin + timeline->mSlider.mEndpoint[1]);
    const glm::ivec2 to(origin + timeline->mSlider.mEndpoint[0]);
    mHarness->mouseDragTo(from, to, 100);
    EXPECT_EQ(render.getRenderCount(), before); // nothing rendered inside the events
    ASSERT_LT(mApp->mGel->mTime, timeBefore - 0.3f);
    mHarness->runFrames(1);
    EXPECT_EQ(render.getRenderCount(), before + 1);
    // The one render shows the gel as the last move left it.
    ASSERT_EQ(render.getBands().size(), mApp->mGel->mBands.size());
    for (size_t i = 0; i < render.getBands().size(); ++i)
        EXPECT_EQ(render.getBands()[i].mRect, mApp->mGel->mBands[i].mRect) << i;
    mHarness->runFrames(2); // frames without edits render nothing
    EXPECT_EQ(render.getRenderCount(), before + 1);
}

TEST_F(GelViewPixels, TubesStandAboveTheGelAndTheSelectedOneIsBlue) {
    mApp->mView->setSample(1, std::make_shared<Sample>());
    mApp->mView->selectMicrotube(3);
    mHarness->runFrames(1);
    const Surface8u s = mHarness->readPixels();
    // A tab's lower part, above the gel's top edge, beside the icon.
    const Rectf tube3 = mApp->mView->calcMicrotubeRect(3);
    const Rectf tube5 = mApp->mView->calcMicrotubeRect(5);
    const glm::vec4 selected = gelPixel(s, {tube3.x1 + 2.f, -4.f});
    const glm::vec4 plain = gelPixel(s, {tube5.x1 + 2.f, -4.f});
    EXPECT_NEAR(selected.r, 161.f / 255.f, 2.f / 255.f);
    EXPECT_NEAR(selected.b, 1.f, 2.f / 255.f);
    EXPECT_NEAR(plain.r, 232.f / 255.f, 2.f / 255.f);
    EXPECT_NEAR(plain.g, 242.f / 255.f, 2.f / 255.f);
    // The occupied tube shows its icon (the liquid near its foot), the empty one its tab only.
    const Rectf icon1 = mApp->mView->calcMicrotubeIconRect(mApp->mView->calcMicrotubeRect(1));
    const Rectf icon5 = mApp->mView->calcMicrotubeIconRect(tube5);
    ASSERT_TRUE(mApp->mView->mMicrotubeIcon);
    const float footY = icon1.y2 - 0.12f * icon1.getHeight();
    const glm::vec4 liquid = gelPixel(s, {icon1.getCenter().x, footY});
    const glm::vec4 emptyTube = gelPixel(s, {icon5.getCenter().x, footY});
    EXPECT_GT(std::abs(liquid.r - 232.f / 255.f) + std::abs(liquid.g - 242.f / 255.f), 0.1f);
    EXPECT_NEAR(emptyTube.r, 232.f / 255.f, 2.f / 255.f);
    // The slab hides the tabs below the gel's top edge.
    EXPECT_LT(luminance(gelPixel(s, {tube5.getCenter().x, 2.f})), 0.05f);
}

} // namespace
} // namespace velmor
