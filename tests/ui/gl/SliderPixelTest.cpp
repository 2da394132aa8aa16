#include "ViewsPixelTest.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/testing/AppHarness.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

using namespace velmor;

namespace {

// A bar slider whose own origin sits at window (20, 20) (bar from x 62 to 195 at y 33) above a
// block slider whose bar covers window (60, 80, 195, 103); both bound to plain model values.
class SliderApp : public test::CollectionApp {
public:
    std::shared_ptr<View> mPanel = std::make_shared<View>();
    std::shared_ptr<SliderView> mBar;
    std::shared_ptr<SliderView> mBlock;
    float mBarModel = 0.25f;
    float mBlockModel = 0.5f;

    void setup() override {
        mPanel->setFrame({0, 0, 240, 160});
        mPanel->setBounds({0, 0, 240, 160});
        mViews.addView(mPanel);

        Slider bar;
        bar.mSetter = [this](float v) { mBarModel = v; };
        bar.mGetter = [this] { return mBarModel; };
        mBar = std::make_shared<SliderView>(bar);
        mBar->setParent(mPanel);
        SliderView::layoutSlidersInWidth({mBar}, {20, 20}, 0, 217, 16, {26, 26});

        Slider block;
        block.mStyle = Slider::Block;
        block.mBlockFillColor = ColorA(1, 0, 0, 1);
        block.mBlockBackColor = ColorA(0, 1, 0, 1);
        block.mGetter = [this] { return mBlockModel; };
        mBlock = std::make_shared<SliderView>(block);
        mBlock->setParent(mPanel);
        SliderView::layoutSlidersFromBar({mBlock}, {60, 80}, 0, {135, 23}, 13);
    }
};

::testing::AssertionResult near(ColorA got, Color want) {
    return test::near(got, want, 3.f / 255);
}

class SliderPixels : public test::ViewsPixels<SliderApp> {
protected:
    // The one-pixel bar line at y 33.5 lands on one of the two pixel rows nearest it.
    ::testing::AssertionResult barAt(int x) {
        Surface8u s = mHarness->readPixels();
        glm::ivec2 p(glm::vec2(x, 33.5f) * GetParam());
        if (near(velmor::testing::AppHarness::pixel(s, p), kLayout.mSliderBarColor))
            return ::testing::AssertionSuccess();
        return near(velmor::testing::AppHarness::pixel(s, p - glm::ivec2(0, 1)), kLayout.mSliderBarColor);
    }
};

} // namespace

TEST_P(SliderPixels, DrawsHandleBarAndBlockAndFollowsADrag) {
    SliderApp& app = launch();
    // Value 0.25: the handle is centred at x 62 + 33.25.
    EXPECT_TRUE(near(at({95, 33}), kLayout.mSliderHandleColor));
    EXPECT_TRUE(barAt(150));
    EXPECT_TRUE(near(at({150, 25}), Color::white()));
    EXPECT_TRUE(near(at({100, 91}), Color(1, 0, 0))); // block fill up to 127.5
    EXPECT_TRUE(near(at({160, 91}), Color(0, 1, 0))); // its background beyond

    // Drag the handle 66.5 points: half the bar.
    mHarness->mouseDragTo({95, 33}, {162, 33});
    mHarness->runFrames(1);
    EXPECT_NEAR(app.mBarModel, 0.25f + 67.f / 133.f, 1e-5f);
    EXPECT_TRUE(near(at({162, 33}), kLayout.mSliderHandleColor));
    EXPECT_TRUE(barAt(85));
}

INSTANTIATE_TEST_SUITE_P(Scales, SliderPixels, ::testing::Values(1.f, 2.f));
