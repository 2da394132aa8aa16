#include "ui/SliderView.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "ui/ViewCollection.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmor {
namespace {

using gl::PrimitiveKind;

// A slider view inside a panel at (100, 50) of the window, laid out like the fragment editor's
// rows: bar from (42, 13) to (175, 13) of slider space, 133 points long, icon boxes of 26 at
// both ends, its origin at (10, 20) of the panel. The panel shows `zoom` window points per
// point of its own.
struct Fixture {
    ViewCollection views;
    std::shared_ptr<View> panel = std::make_shared<View>();
    std::shared_ptr<SliderView> slider;
    std::vector<float> pushed;
    float model = 0.25f;

    float zoom;

    explicit Fixture(Slider::Style style = Slider::Bar, float zoom = 1) : zoom(zoom) {
        panel->setFrame(Rectf(100, 50, 100 + 300 * zoom, 50 + 200 * zoom));
        panel->setBounds(Rectf(0, 0, 300, 200));
        Slider s;
        s.mStyle = style;
        s.mIconSize[0] = s.mIconSize[1] = {20, 20};
        s.mSetter = [this](float v) {
            pushed.push_back(v);
            model = v;
        };
        s.mGetter = [this] { return model; };
        s.pullValueFromGetter();
        slider = std::make_shared<SliderView>(s);
        slider->setParent(panel);
        SliderView::layoutSlidersInWidth({slider}, {10, 20}, 56, 217, 16, {26, 26});
        views.addView(panel);
    }
    Fixture(const Fixture&) = delete;

    // Events carry whole window points: the tests pick slider points that map to whole ones.
    glm::ivec2 window(glm::vec2 sliderPoint) const {
        glm::vec2 w = glm::vec2(100, 50) + (sliderPoint + glm::vec2(10, 20)) * zoom;
        EXPECT_EQ(w, glm::round(w)) << "not a whole window point";
        return glm::ivec2(w);
    }
    Slider& s() { return slider->mSlider; }

    // The event sequence of a real pointer: it moves there, presses, drags, releases.
    void press(glm::vec2 p) {
        views.mouseMove(MouseEvent(window(p), 0, 0));
        views.mouseDown(MouseEvent(window(p), kLeftDown, kLeftDown));
    }
    void drag(glm::vec2 p) { views.mouseDrag(MouseEvent(window(p), 0, kLeftDown)); }
    void release(glm::vec2 p) { views.mouseUp(MouseEvent(window(p), kLeftDown, 0)); }
    void click(glm::vec2 p) {
        press(p);
        release(p);
    }
};

TEST(SliderViewEvents, ClickOnTheBarPushesTheSameValueAtPressAndRelease) {
    Fixture f;
    f.click({75, 13});
    ASSERT_EQ(f.pushed.size(), 2u);
    EXPECT_FLOAT_EQ(f.pushed[0], 33.f / 133.f);
    EXPECT_EQ(f.pushed[1], f.pushed[0]);

    // Grazing the bar's pick area: 10 points above the bar line.
    f.pushed.clear();
    f.click({141, 3});
    ASSERT_EQ(f.pushed.size(), 2u);
    EXPECT_FLOAT_EQ(f.pushed[1], 99.f / 133.f);
    EXPECT_EQ(f.slider->mHighlightIcon, -1);
}

TEST(SliderViewEvents, PressAndReleaseOnAnIconSetsTheLimit) {
    Fixture f;
    f.press({204, 13});
    EXPECT_EQ(f.slider->mHighlightIcon, 1);
    EXPECT_TRUE(f.pushed.empty());
    f.release({205, 14});
    ASSERT_EQ(f.pushed.size(), 1u);
    EXPECT_FLOAT_EQ(f.pushed[0], 1.f);
    EXPECT_EQ(f.slider->mHighlightIcon, -1);

    f.click({12, 12});
    ASSERT_EQ(f.pushed.size(), 2u);
    EXPECT_FLOAT_EQ(f.pushed[1], 0.f);
}

TEST(SliderViewEvents, AnIconPressReleasedElsewhereChangesNothing) {
    // Released over the other icon.
    Fixture f;
    f.press({12, 12});
    f.release({204, 13});
    // Dragged away across the bar and released off the icon: the drag edits nothing either.
    f.press({12, 12});
    f.drag({60, 13});
    f.drag({120, 13});
    f.release({120, 13});
    EXPECT_TRUE(f.pushed.empty());
    EXPECT_FLOAT_EQ(f.s().mValue, 0.25f);
    EXPECT_EQ(f.slider->mHighlightIcon, -1);
}

TEST(SliderViewEvents, HandleDragFollowsThePointerFromTheValueBeforeThePress) {
    // Zoomed four times, so that whole window points reach quarter slider points.
    Fixture f(Slider::Bar, 4);
    // The handle of value 0.25 is centred at x = 75.25; press 3 points right of its centre, which
    // moves the value to the pointer at once.
    f.press({78.25f, 13});
    EXPECT_TRUE(f.slider->mIsDraggingHandle);
    EXPECT_FLOAT_EQ(f.slider->mDragStartValue, 0.25f);
    EXPECT_FLOAT_EQ(f.pushed.back(), 36.25f / 133.f);
    f.drag({95.25f, 13});
    f.drag({111.5f, 16});
    // 33.25 points along a 133-point bar: a quarter more than before the press.
    EXPECT_FLOAT_EQ(f.s().mValue, 0.5f);
    EXPECT_FLOAT_EQ(f.pushed.back(), 0.5f);
    f.release({111.5f, 16});
    EXPECT_FLOAT_EQ(f.s().mValue, 0.5f);
}

TEST(SliderViewEvents, ABarPressKeepsEditingWhenDraggedOffTheBar) {
    Fixture f;
    f.press({150, 13});
    EXPECT_FALSE(f.slider->mIsDraggingHandle);
    f.drag({10, 80});
    EXPECT_FLOAT_EQ(f.s().mValue, 0.f);
    f.drag({500, -40});
    EXPECT_FLOAT_EQ(f.s().mValue, 1.f);
}

TEST(SliderViewEvents, ADragWithoutMovementChangesNothing) {
    Fixture f;
    f.press({78, 13});
    f.drag({111, 13});
    size_t pushes = f.pushed.size();
    f.model = 0.9f;
    f.slider->tick(0.1f);
    // Same position as the last event: no movement, no edit.
    f.drag({111, 13});
    EXPECT_EQ(f.pushed.size(), pushes);
    EXPECT_FLOAT_EQ(f.s().mValue, 0.9f);
}

TEST(SliderViewEvents, DisabledSliderIgnoresTheMouseButFollowsTheModel) {
    Fixture f;
    f.s().mIsEnabled = false;
    f.press({150, 13});
    f.drag({160, 13});
    f.release({160, 13});
    f.click({204, 13});
    EXPECT_TRUE(f.pushed.empty());
    EXPECT_EQ(f.slider->mHighlightIcon, -1);
    f.model = 0.75f;
    f.views.tick(0.1f);
    EXPECT_FLOAT_EQ(f.s().mValue, 0.75f);
    EXPECT_EQ(f.s().calcHandleRect().getCenter(), glm::vec2(141.75f, 13));
}

TEST(SliderViewEvents, GraphPressLowInTheMiddleColumnEditsColumnsNotAHiddenHandle) {
    Fixture f(Slider::Graph);
    std::vector<std::vector<float>> graphPushed;
    f.s().mGraphValues = std::vector<float>(7, 0.f);
    f.s().mGraphSetter = [&](std::vector<float> v) { graphPushed.push_back(v); };
    f.s().mSetter = nullptr;
    f.s().mGetter = nullptr;
    f.s().mValue = 0.5f;
    // Bar line at y = 29; the middle column (3) spans x 99..118. A point 2 above the line lies
    // inside the handle a Bar would have at value 0.5.
    float line = f.s().mEndpoint[0].y;
    ASSERT_EQ(line, 29.f);
    ASSERT_TRUE(f.s().calcHandleRect().contains({108, line - 2}));
    f.press({108, line - 2});
    EXPECT_FALSE(f.slider->mIsDraggingHandle);
    ASSERT_EQ(graphPushed.size(), 1u);
    EXPECT_FLOAT_EQ(graphPushed[0][3], 2.f / 32.f);
    // Dragged up and into the next column: that column follows the pointer.
    f.drag({127, line - 16});
    ASSERT_EQ(graphPushed.size(), 2u);
    EXPECT_FLOAT_EQ(graphPushed[1][4], 0.5f);
    EXPECT_FLOAT_EQ(graphPushed[1][3], 2.f / 32.f);
    EXPECT_FLOAT_EQ(f.s().mValue, 0.5f);
}

TEST(SliderViewEvents, ACollapsedBarNeverPushesANonFiniteValue) {
    // Icon boxes that leave no room: both ends of the bar at x 42.
    ViewCollection views;
    std::vector<float> pushed;
    Slider s;
    s.mSetter = [&](float v) { pushed.push_back(v); };
    auto view = std::make_shared<SliderView>(s);
    SliderView::layoutSlidersInWidth({view}, {0, 0}, 0, 84, 16, {26, 26});
    ASSERT_EQ(view->mSlider.mEndpoint[0], view->mSlider.mEndpoint[1]);
    views.addView(view);
    for (glm::ivec2 press : {glm::ivec2(42, 13), glm::ivec2(45, 13)}) {
        views.mouseMove(MouseEvent(press, 0, 0));
        views.mouseDown(MouseEvent(press, kLeftDown, kLeftDown));
        for (int x : {50, 30, 42})
            views.mouseDrag(MouseEvent({x, 13}, 0, kLeftDown));
        views.mouseUp(MouseEvent({42, 13}, kLeftDown, 0));
    }
    ASSERT_FALSE(pushed.empty());
    for (float v : pushed) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_TRUE(v >= 0.f && v <= 1.f) << v;
    }
    EXPECT_TRUE(std::isfinite(view->mSlider.mValue));
}

TEST(SliderViewDraw, APressedIconShowsDarkOnlyWhileThePointerIsOverIt) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    Fixture f;
    f.s().mIcon[0] = f.s().mIcon[1] = gl::Texture2d::create(20, 20);
    f.press({204, 13});
    f.views.draw();
    auto icons = rec.recordsOf(PrimitiveKind::Texture);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[1].color, ColorA(0.5f, 0.5f, 0.5f, 1));
    // Drawn under the panel and layout offsets, in window points.
    EXPECT_EQ(icons[1].viewRect(), Rectf(304, 73, 324, 93));

    rec.reset();
    f.drag({100, 13});
    f.views.draw();
    EXPECT_EQ(rec.recordsOf(PrimitiveKind::Texture)[1].color, ColorA::white());
}

} // namespace
} // namespace velmor
