/*
 * Draws a small set of toolkit controls into a real window at pixel scales 1 and 2 and checks
 * sampled window pixels. It then drives a button press and a palette click through the harness.
 * ToolkitApp's setup places every control in a panel whose bounds map at scale 1 onto window (10,
 * 10, 210, 130), so each panel point is its window point minus 10. The model colour and the click
 * count held by the app are what the controls read and write.
 */
#include "ViewsPixelTest.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/testing/AppHarness.h"
#include "ui/ButtonView.h"
#include "ui/CheckboxView.h"
#include "ui/ColorPaletteView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace velmor;

namespace {

// A panel at (10, 10) holding a plain button, a picture button, a palette and a check box,
// with the window's mouse events routed through the collection.
class ToolkitApp : public test::CollectionApp {
public:
    std::shared_ptr<View> mPanel = std::make_shared<View>();
    std::shared_ptr<ButtonView> mButton = std::make_shared<ButtonView>();
    std::shared_ptr<ButtonView> mPicture = std::make_shared<ButtonView>();
    std::shared_ptr<ColorPaletteView> mPalette = std::make_shared<ColorPaletteView>();
    std::shared_ptr<CheckboxView> mCheckbox = std::make_shared<CheckboxView>();
    Color mModelColor{0, 0, 1};
    int mClicks = 0;

    void setup() override {
        mBackground = ColorA::gray(0.3f);
        mPanel->setFrame({10, 10, 210, 130});
        mPanel->setBounds({0, 0, 200, 120});
        mViews.addView(mPanel);

        mButton->setup(gl::Texture2dRef(), 1);
        // After the shift the button covers window (30, 30, 62, 62), so its frame after setup
        // spans (0, 0, 32, 32).
        mButton->setFrame(mButton->mFrame + glm::vec2(20, 20)); // window (30, 30, 62, 62)
        mButton->mClickFunction = [this] { ++mClicks; };
        mButton->setParent(mPanel);

        // uiImageWithPath reports through this variable the pixel scale of the file it loaded,
        // which setup needs to size the picture; the test data folder comes from the
        // VELMOR_TEST_DATA environment variable.
        int scale = 0;
        auto image = kLayout.uiImageWithPath(boost::filesystem::path(std::getenv("VELMOR_TEST_DATA")) / "ui" /
                                                 "images" / "both.png",
                                             -1, &scale);
        mPicture->setup(image, scale);
        mPicture->setFrame({20, 80, 50, 100}); // stretched: window (30, 90, 60, 110)
        mPicture->setParent(mPanel);

        // Four colours in two columns make a 2 by 2 grid of 20-point cells over window (70, 70,
        // 110, 110): cell 1 covers (90..110, 70..90) and cell 2 covers (70..90, 90..110).
        mPalette->mPalette = ColorPaletteView::Palette({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}});
        mPalette->mCols = 2;
        mPalette->mGetter = [this] { return mModelColor; };
        mPalette->mSetter = [this](Color c) { mModelColor = c; };
        mPalette->layout({60, 60, 100, 100}); // window (70, 70, 110, 110)
        mPalette->setParent(mPanel);

        mCheckbox->setup("On");
        // Always ticked, so the tick is drawn.
        mCheckbox->mGetter = [] { return true; };
        mCheckbox->setFrame(mCheckbox->mFrame + glm::vec2(100, 20)); // box at window (110, 30)
        mCheckbox->setParent(mPanel);
    }
};

::testing::AssertionResult near(ColorA got, Color want) {
    // Allows 2 of 255 per channel.
    return test::near(got, want, 2.f / 255);
}

class ToolkitPixels : public test::ViewsPixels<ToolkitApp> {};

} // namespace

TEST_P(ToolkitPixels, DrawsTheToolkit) {
    launch();
    EXPECT_TRUE(near(at({5, 5}), Color::gray(0.3f)));             // window background
    EXPECT_TRUE(near(at({150, 100}), Color::white()));            // the panel's base look
    EXPECT_TRUE(near(at({46, 46}), Color::gray(0.5f)));           // plain button
    EXPECT_TRUE(near(at({80, 80}), Color(1, 0, 0)));              // palette cell 0
    EXPECT_TRUE(near(at({100, 100}), Color(1, 1, 0)));            // cell 3
    EXPECT_TRUE(near(at({80, 100}), Color(0, 0, 1)));             // cell 2, the model's colour...
    EXPECT_TRUE(near(at({68, 100}), Color::black()));             // ...framed in black
    EXPECT_TRUE(near(at({118, 38}), Layout::rgb(151, 151, 151))); // the tick
    // The @2x rule: the plain fixture is green, its double-resolution twin blue.
    EXPECT_TRUE(near(at({45, 100}), GetParam() == 2 ? Color(0, 0, 1) : Color(0, 1, 0)));
}

// The pressed look appears once a frame has run, while the click count rises on release. The
// palette click at (100, 80) falls in cell 1, so the model turns green. The black frame, which
// sits 2 points outside the chosen cell as (68, 100) and (88, 80) show, moves there.
TEST_P(ToolkitPixels, PressedButtonAndPaletteClick) {
    ToolkitApp& app = launch();
    mHarness->mouseMove({46, 46});
    mHarness->mouseDown({46, 46});
    mHarness->runFrames(1);
    EXPECT_TRUE(near(at({46, 46}), Color::gray(0.7f)));
    mHarness->mouseUp({46, 46});
    EXPECT_EQ(app.mClicks, 1);
    mHarness->mouseDown({100, 80});
    mHarness->mouseUp({100, 80});
    mHarness->runFrames(1);
    EXPECT_EQ(app.mModelColor, Color(0, 1, 0));
    EXPECT_TRUE(near(at({88, 80}), Color::black())); // frame moved to cell 1
    EXPECT_TRUE(near(at({80, 100}), Color(0, 0, 1)));
}

// Each test runs once per pixel scale, which the tests read through GetParam.
INSTANTIATE_TEST_SUITE_P(Scales, ToolkitPixels, ::testing::Values(1.f, 2.f));
