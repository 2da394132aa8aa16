/*
 * Launches the app through the fixture's harness and checks its state after start-up: the window
 * title and size, where the gel view, the corner buttons and the timeline slider sit, the fonts,
 * the ladder bands drawn into lane zero, and how the gel-sim tuning file is reloaded. The tuning
 * tests share one pattern: write the file, push its write time forward, advance gClockNow, then
 * run a frame so the next scan picks up the change. Stdout is captured only around the launch or
 * frame whose log lines are checked. Pixels are checked by luminance at window points mapped from
 * the gel view's bounds.
 */
#include "AppFixture.h"

#include "gel/GelRender.h"
#include "gel/GelSettingsView.h"
#include "model/Config.h"
#include "platform/core/FileIO.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/text/TextureFont.h"
#include "ui/ButtonView.h"
#include "ui/SliderView.h"
#include "ui/UIFont.h"

#include <algorithm>
#include <fstream>
#include "tests/gel/GelRenderAccess.h"

using velmor::test::GelRenderAccess;

namespace velmor::test {
namespace {

using Harness = testing::AppHarness;

// The float point is cut to whole pixel coordinates by the ivec2 conversion, and the three
// channels are averaged, so pure white gives 1 and black gives 0.
float luminance(const Surface8u& s, glm::vec2 p) {
    ColorA c = Harness::pixel(s, glm::ivec2(p));
    return (c.r + c.g + c.b) / 3.f;
}

// The window point of a point of the gel view's bounds.
glm::vec2 toWindow(const GelView& view, glm::vec2 p) {
    // Moves p from the view's bounds space into the window: with the frame at (208, 124) and the
    // bounds starting at (0, 0), the point (10, 20) becomes (218, 144).
    return view.mFrame.getUpperLeft() + (p - view.mBounds.getUpperLeft());
}

// Copies the band rectangles in order, so a snapshot taken before a reload can be compared with
// the bands after it.
std::vector<Rectf> bandRects(const Gel& gel) {
    std::vector<Rectf> rects;
    for (const Band& b : gel.mBands)
        rects.push_back(b.mRect);
    return rects;
}

// Every edge is compared exactly and in order, so moving any band by any amount counts as a
// change; the size check comes first because std::equal reads as many elements from b as a has.
bool sameRects(const std::vector<Rectf>& a, const std::vector<Rectf>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Rectf& x, const Rectf& y) {
               return x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2;
           });
}

// One name for the main window and the panels and messages GTK shows.
TEST_F(AppFixture, TheWindowAndTheFilePanelsCarryTheProgramsName) {
    // The name is cleared before launch, so the two checks show that launch sets it.
    setProgramName("");
    launch();
    EXPECT_EQ(mHarness->app().getWindow()->getTitle(), "Velmor");
    EXPECT_EQ(getProgramName(), "Velmor");
}

TEST_F(AppFixture, StartUpPlacesTheGelAndButtonsAndLoadsTheTuningFiles) {
    ::testing::internal::CaptureStdout();
    ClockedApp& app = launch();
    std::string out = ::testing::internal::GetCapturedStdout();
    mHarness->runFrames(1);

    EXPECT_EQ(app.getWindowSize(), glm::ivec2(1365, 768));
    // std::filesystem paths compare element by element without normalising, so the ".." must
    // appear exactly as built here.
    EXPECT_EQ(app.mOverloadedAssetPath, mRoot / "src" / ".." / "assets");
    ASSERT_TRUE(app.mGelView && app.mGelView->mGel);
    EXPECT_EQ(app.mGelView->mFrame.getUpperLeft(), glm::vec2(208, 124));
    EXPECT_EQ(app.mGelView->mGel->mNumLanes, 7);
    ASSERT_TRUE(app.mSettingsButton && app.mHelpButton);
    // One 16-point margin from the left and bottom edges: (16, 768 - 16).
    EXPECT_EQ(app.mSettingsButton->mFrame.getLowerLeft(), glm::vec2(16, 768 - 16));
    EXPECT_EQ(app.mHelpButton->mFrame.getLowerRight(), glm::vec2(1365 - 16, 768 - 16));
    // The timeline sits one margin under the gel, inside the gel view.
    std::shared_ptr<SliderView> timeline;
    for (const auto& child : app.mGelView->mChildren)
        if (auto slider = std::dynamic_pointer_cast<SliderView>(child))
            timeline = slider;
    ASSERT_TRUE(timeline);
    Slider expected = GelSettingsView::getTimelineSlider(app.mGelView);
    // The laid-out width is 390 - 26 - 3 * 16 = 316.
    expected.doLayoutInWidth(390 - 26 - 3 * 16, 16, {26, 26});
    SliderView laidOut(expected);
    EXPECT_EQ(timeline->mFrame.getUpperLeft(), laidOut.mFrame.getUpperLeft() + glm::vec2(16, 536));
    EXPECT_EQ(timeline->mFrame.getSize(), laidOut.mFrame.getSize());
    // Besides being a child of the gel view, the timeline must also be listed in the app's views.
    EXPECT_TRUE(app.mViews.isListed(timeline));
    EXPECT_TRUE(app.mUIFont && app.mUIFont2x);
    EXPECT_EQ(app.mUIFont2x->getFont().getSize(), 2 * app.mUIFont->getFont().getSize());

    // Each tuning file is loaded once at registration, from the reloadable folder.
    for (const char* name : {"molecular-sim.json", "gel-sim.json"}) {
        // The line is searched for rather than matched, since launch prints other lines too.
        std::string line =
            "FileWatch::doLoad " + quotePath(app.mOverloadedAssetPath / "tuning" / name) + "\n";
        EXPECT_NE(out.find(line), std::string::npos) << name;
    }
}

TEST_F(AppFixture, StartUpDrawsTheLadderBandsInLaneZero) {
    ClockedApp& app = launch();
    mHarness->runFrames(2);
    const Gel& gel = *app.mGelView->mGel;
    ASSERT_TRUE(gel.mSamples.at(0));
    ASSERT_FALSE(gel.mBands.empty());
    for (const Band& b : gel.mBands)
        EXPECT_EQ(b.mLane, 0);
    // Only lane zero holds a sample at start-up.
    for (int lane = 1; lane < gel.mNumLanes; ++lane)
        EXPECT_FALSE(gel.mSamples.at(size_t(lane))) << lane;

    // Every DNA band shows brighter than the same height of an empty lane.
    Surface8u pixels = mHarness->readPixels();
    int dnaBands = 0;
    for (const Band& b : gel.mBands) {
        // A dye of -1 marks a DNA band; other bands are skipped and not counted.
        if (b.mDye != -1)
            continue;
        ++dnaBands;
        glm::vec2 centre = toWindow(*app.mGelView, b.mRect.getCenter());
        // Three lane widths to the right, at the same height, lies a lane with no sample.
        glm::vec2 empty = centre + glm::vec2(3.f * gel.mLaneWidth, 0.f);
        EXPECT_GT(luminance(pixels, centre), luminance(pixels, empty) + 0.15f) << b.mBases << " bp";
    }
    // Fourteen matches the number of DNA fragments in the shipped ladder file.
    EXPECT_EQ(dnaBands, 14);
    // The window around the gel is cleared to white.
    EXPECT_EQ(luminance(pixels, {100, 40}), 1.f);
}

TEST_F(AppFixture, AChangedGelSimFileRecomputesTheBandsAtTheNextScan) {
    ClockedApp& app = launch();
    mHarness->runFrames(1); // the first frame scans at once; nothing has changed
    const Gel& gel = *app.mGelView->mGel;
    std::vector<Rectf> before = bandRects(gel);

    fs::path file = tuningPath("gel-sim.json");
    // The file is overwritten with a single key, so the reload must change that one value.
    std::ofstream(file.string()) << R"({ "DeltaY" : { "CurveBase" : 0.1 } })";
    fs::last_write_time(file, fs::last_write_time(file) + 5); // whole seconds

    gClockNow += 1; // one second is not more than the interval: no scan yet
    mHarness->runFrames(1);
    EXPECT_TRUE(sameRects(bandRects(gel), before));

    // Two seconds have now passed since the first scan, and this frame's scan must load the file.
    gClockNow += 1;
    ::testing::internal::CaptureStdout();
    mHarness->runFrames(1);
    std::string out = ::testing::internal::GetCapturedStdout();
    // Exact equality: only gel-sim.json is reloaded, and molecular-sim.json is not.
    EXPECT_EQ(out,
              "FileWatch::doLoad " + quotePath(app.mOverloadedAssetPath / "tuning" / "gel-sim.json") + "\n");
    EXPECT_EQ(GelSim::kTuning.mDeltaYCurveBase, 0.1f);
    EXPECT_FALSE(sameRects(bandRects(gel), before));
    for (const Band& b : gel.mBands)
        EXPECT_EQ(b.mLane, 0);
}

TEST_F(AppFixture, AChangedGelSimFileRefreshesTheGelViewEvenWithEveryLaneEmpty) {
    ClockedApp& app = launch();
    mHarness->runFrames(1);
    GelView& view = *app.mGelView;
    // Lane zero is emptied and the view is told, so the gel has no bands at all before the file
    // changes.
    view.mGel->setSample(nullptr, 0);
    view.gelDidChange();
    ASSERT_TRUE(view.mGel->mBands.empty());
    ASSERT_TRUE(view.mGelRender);
    // Bands the renderer holds only until the gel view next hands it the gel's.
    GelRenderAccess::bands(*view.mGelRender).resize(1);

    fs::path file = tuningPath("gel-sim.json");
    std::ofstream(file.string()) << R"({ "DeltaY" : { "CurveBase" : 0.1 } })";
    fs::last_write_time(file, fs::last_write_time(file) + 5); // whole seconds
    gClockNow += 2;
    ::testing::internal::CaptureStdout();
    mHarness->runFrames(1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(GelSim::kTuning.mDeltaYCurveBase, 0.1f);
    // The renderer's extra band is gone, so after the reload the view handed the empty band list
    // to the renderer even though the gel's bands had not changed.
    EXPECT_TRUE(view.mGelRender->getBands().empty());
}

TEST_F(AppFixture, ABrokenGelSimFileKeepsTheBandsAndIsReported) {
    ClockedApp& app = launch();
    mHarness->runFrames(1);
    std::vector<Rectf> before = bandRects(*app.mGelView->mGel);
    fs::path file = tuningPath("gel-sim.json");
    // A cut-off JSON object that cannot be parsed.
    std::ofstream(file.string()) << "{ \"DeltaY\" : ";
    fs::last_write_time(file, fs::last_write_time(file) + 5); // whole seconds
    gClockNow += 2;
    ::testing::internal::CaptureStdout();
    mHarness->runFrames(1);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("loadJson, failed to load: "), std::string::npos) << out;
    // A failed load leaves every band exactly where it was.
    EXPECT_TRUE(sameRects(bandRects(*app.mGelView->mGel), before));
}

TEST_F(AppFixture, ResizingReplacesTheGelAndTheCornerButtons) {
    ClockedApp& app = launch();
    mHarness->runFrames(1);
    mHarness->resizeWindow({1465, 868});
    mHarness->runFrames(1);
    // 100 points wider and taller: x = 208 + 0.4 * 100 = 248, y = 124 + 0.5 * 100 = 174.
    EXPECT_EQ(app.mGelView->mFrame.getUpperLeft(), glm::vec2(248, 174));
    EXPECT_EQ(app.mSettingsButton->mFrame.getLowerLeft(), glm::vec2(16, 868 - 16));
    EXPECT_EQ(app.mHelpButton->mFrame.getLowerRight(), glm::vec2(1465 - 16, 868 - 16));
    // The gel view keeps its size; only its position follows the window.
    EXPECT_EQ(app.mGelView->mFrame.getSize(), glm::vec2(390, 520));
}

TEST_F(AppFixture, TheHelpButtonOpensTheShippedGuide) {
    std::vector<std::string> opened;
    setUrlOpener([&](const std::string& url) { opened.push_back(url); });
    ClockedApp& app = launch();
    mHarness->runFrames(1);
    glm::ivec2 centre(app.mHelpButton->mFrame.getCenter());
    mHarness->mouseDown(centre);
    mHarness->mouseUp(centre);
    // The opener is reset before the ASSERT below, which returns early on failure and would
    // otherwise leave the recording lambda installed with a reference to a dead local.
    setUrlOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], kConfig.mHelpURL);
    // rfind from position 0 succeeds only when the URL starts with the prefix.
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u);
    EXPECT_NE(opened[0].find("/assets/help/index.html"), std::string::npos);
}

// Records the step of every tick.
class TickRecorderView : public View {
public:
    std::vector<float> mSteps;
    void tick(float dt) override { mSteps.push_back(dt); }
};

TEST_F(AppFixture, ViewsTickByAFixedStepEachFrame) {
    ClockedApp& app = launch();
    auto recorder = std::make_shared<TickRecorderView>();
    // Hidden, but still expected to tick.
    recorder->setIsVisible(false);
    app.mViews.addView(recorder);
    mHarness->runFrames(3);
    // Three frames give three steps of exactly 0.1 each.
    EXPECT_EQ(recorder->mSteps, std::vector<float>(3, 0.1f));
}

TEST_F(AppFixture, WithoutTheLadderFileTheGelStartsEmptyAfterOneLine) {
    // An asset folder without "palette": the ladder is then looked for as a bare file name.
    fs::path assets = mRoot / "bare" / "assets";
    fs::create_directories(assets);
    setAssetDirectories({assets});
    fs::path oldCwd = fs::current_path();
    // With the working directory moved to a folder holding no ladder file, the bare file name
    // cannot be found.
    fs::current_path(mRoot / "bare");
    ::testing::internal::CaptureStdout();
    ClockedApp& app = launch();
    std::string out = ::testing::internal::GetCapturedStdout();
    // The working directory is restored right after launch, before any ASSERT can end the test
    // early.
    fs::current_path(oldCwd);
    mHarness->runFrames(1);
    EXPECT_NE(out.find("Failed to load .xml '\"1kbladder.xml\"'\n"), std::string::npos) << out;
    ASSERT_TRUE(app.mGelView && app.mGelView->mGel);
    EXPECT_FALSE(app.mGelView->mGel->mSamples.at(0));
    EXPECT_TRUE(app.mGelView->mGel->mBands.empty());
}

TEST_F(AppFixture, AtContentScaleTwoTheDoubleFontAndImagesAreUsed) {
    // A harness with content scale 2 replaces the fixture's own one, and the app is launched
    // directly with its usual settings.
    mHarness = std::make_unique<testing::AppHarness>(2.f);
    auto& app = mHarness->launch<ClockedApp>([](App::Settings* s) { VelmorApp::prepareSettings(s); });
    mHarness->runFrames(1);
    int scale = 0;
    // getUIFont returns the font for a scale and writes the scale it chose through the pointer.
    EXPECT_EQ(getUIFont(2, &scale), app.mUIFont2x); // what the toolkit is handed
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(getUIFont(1, &scale), app.mUIFont);
    EXPECT_EQ(scale, 1);
    // The double-size button image keeps the button's size in points.
    EXPECT_EQ(app.mHelpButton->mFrame.getLowerRight(), glm::vec2(1365 - 16, 768 - 16));
    EXPECT_EQ(app.mHelpButton->mFrame.getSize(), app.mSettingsButton->mFrame.getSize());
    EXPECT_EQ(app.mHelpButton->mFrame.getSize(), glm::vec2(32, 32)); // 64 pixels at scale 2
}

} // namespace
} // namespace velmor::test
