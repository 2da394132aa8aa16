/*
 * Tests for the button view: its state as the pointer moves, presses, drags and releases, when
 * clicks fire, the colours it draws for each state, and how setup sizes it from a texture or label
 * and a scale. The fixture places the button in a panel inside a view collection and draws into a
 * recording backend. Mouse events go through the collection in window coordinates, and drawn
 * colours are read back from the recorder.
 */
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/ButtonView.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

using namespace velmor;
using velmor::test::at;
using State = ButtonView::State;

namespace {

// A button at (10, 20, 42, 52) inside a panel placed at (300, 200): the button's window rect is
// (310, 220, 342, 252).
struct ButtonFixture : ::testing::Test {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
    ViewCollection collection;
    std::shared_ptr<View> panel = std::make_shared<View>();
    std::shared_ptr<ButtonView> button = std::make_shared<ButtonView>();
    int clicks = 0;

    void SetUp() override {
        panel->setFrame({300, 200, 700, 600});
        panel->setBounds({0, 0, 400, 400});
        collection.addView(panel);
        button->setup(gl::Texture2dRef(), 1);
        // Shifts the button by (10, 20) from the origin, inside the panel's bounds.
        button->setFrame(button->mFrame + glm::vec2(10, 20));
        // Each click bumps the fixture's counter, which the state table and the other tests check.
        button->mClickFunction = [this] { ++clicks; };
        button->setParent(panel);
    }

    ColorA drawnColor() {
        rec.reset();
        button->draw();
        auto rects = rec.recordsOf(gl::PrimitiveKind::SolidRect);
        // When nothing drew a solid rectangle, the sentinel colour with every channel -1 makes a
        // failure obvious.
        return rects.empty() ? ColorA(-1, -1, -1, -1) : rects.back().color;
    }
};

} // namespace

TEST_F(ButtonFixture, StatesThroughPressDragAndRelease) {
    struct Step {
        const char* what;
        std::function<void(ViewCollection&)> act;
        State state;
        int clicks;
    } steps[] = {
        {"idle", [](ViewCollection&) {}, State::Normal, 0},
        {"hover", [](ViewCollection& c) { c.mouseMove(at(320, 230)); }, State::Rollover, 0},
        {"press", [](ViewCollection& c) { c.mouseDown(at(320, 230)); }, State::Pressed, 0},
        {"drag off", [](ViewCollection& c) { c.mouseDrag(at(200, 100)); }, State::Normal, 0},
        {"drag back", [](ViewCollection& c) { c.mouseDrag(at(342, 252)); }, State::Pressed, 0},
        {"release over", [](ViewCollection& c) { c.mouseUp(at(342, 252)); }, State::Rollover, 1},
        {"press again", [](ViewCollection& c) { c.mouseDown(at(320, 230)); }, State::Pressed, 1},
        {"drag off", [](ViewCollection& c) { c.mouseDrag(at(343, 252)); }, State::Normal, 1},
        {"release outside", [](ViewCollection& c) { c.mouseUp(at(343, 252)); }, State::Normal, 1},
    };
    // The steps run in order on one button, so each state depends on all the steps before it.
    for (auto& s : steps) {
        s.act(collection);
        EXPECT_EQ(button->getState(), s.state) << s.what;
        EXPECT_EQ(clicks, s.clicks) << s.what;
    }
}

// A disabled button still fires its click on release, and while it is disabled its state reads as
// Disabled. Enabling it afterwards shows Rollover because the pointer is still over it.
TEST_F(ButtonFixture, DisabledStillClicks) {
    bool enabled = false;
    button->mEnabledFunction = [&] { return enabled; };
    collection.mouseDown(at(320, 230));
    EXPECT_EQ(button->getState(), State::Disabled);
    collection.mouseUp(at(320, 230));
    EXPECT_EQ(clicks, 1);
    enabled = true;
    EXPECT_EQ(button->getState(), State::Rollover);
}

TEST_F(ButtonFixture, PlainColoursByState) {
    EXPECT_EQ(drawnColor(), ColorA(0.5f, 0.5f, 0.5f, 1));
    button->mHasRollover = true;
    EXPECT_EQ(drawnColor(), ColorA(0.9f, 0.9f, 0.9f, 1));
    collection.mouseMove(at(320, 230));
    collection.mouseDown(at(320, 230));
    EXPECT_EQ(drawnColor(), ColorA(0.7f, 0.7f, 0.7f, 1));
    button->mEnabledFunction = [] { return false; };
    // The button's rectangle stays its 32 × 32 bounds whatever the colour.
    EXPECT_EQ(drawnColor(), kDisableColor);
    EXPECT_EQ(rec.records().back().viewRect(), Rectf(0, 0, 32, 32));
}

TEST_F(ButtonFixture, FillAndImageTints) {
    // A 64 × 48 texture at scale 2 gives 32 × 24 bounds, and setup resets the frame to those
    // bounds at the origin.
    button->setup(gl::Texture2d::create(64, 48), 2);
    EXPECT_EQ(button->mBounds, Rectf(0, 0, 32, 24));
    EXPECT_EQ(button->mFrame, button->mBounds);
    button->mFillColor = ColorA(1, 0, 0, 1);
    button->mCornerRadius = 2;
    struct {
        std::function<void()> set;
        ColorA fill, tint;
    } cases[] = {
        {[] {}, ColorA(1, 0, 0, 1), ColorA::white()},
        {[this] { button->mHasRollover = true; }, ColorA(0.9f, 0.9f, 0.9f, 1), ColorA(0.9f, 0.9f, 0.9f, 1)},
        {[this] { button->mEnabledFunction = [] { return false; }; }, ColorA(0.8f, 0.8f, 0.8f, 1),
         kDisableColor},
    };
    // Cases build on each other: the disabled case still has rollover set from the case before it.
    for (auto& c : cases) {
        c.set();
        rec.reset();
        button->draw();
        ASSERT_EQ(rec.records().size(), 2u);
        EXPECT_EQ(rec.records()[0].kind(), gl::PrimitiveKind::SolidRoundedRect);
        EXPECT_EQ(rec.records()[0].primitive.radius, 2);
        EXPECT_EQ(rec.records()[0].color, c.fill);
        EXPECT_EQ(rec.records()[1].kind(), gl::PrimitiveKind::Texture);
        EXPECT_EQ(rec.records()[1].color, c.tint);
        EXPECT_EQ(rec.records()[1].primitive.rect, Rectf(0, 0, 32, 24));
    }
    // Drawing must leave the backend's current colour back at white after the image tint.
    EXPECT_EQ(gl::getColor(), ColorA::white());
}

TEST_F(ButtonFixture, SetupSizes) {
    auto b = std::make_shared<ButtonView>();
    b->setup(gl::Texture2d::create(64, 64), 2);
    EXPECT_EQ(b->mFrame, Rectf(0, 0, 32, 32));
    // Each side is divided by the scale and truncated: 65 / 2 gives 32 and 63 / 2 gives 31. With
    // no texture the frame is 32 × 32.
    b->setup(gl::Texture2d::create(65, 63), 2);
    EXPECT_EQ(b->mFrame, Rectf(0, 0, 32, 31));
    b->setup(gl::Texture2dRef(), 2);
    EXPECT_EQ(b->mFrame, Rectf(0, 0, 32, 32));
    b->setup(gl::Texture2d::create(20, 10), 0); // the scale divides: never below 1
    EXPECT_EQ(b->mFrame, Rectf(0, 0, 20, 10));
}

TEST_F(ButtonFixture, TextLabelAtDoubleScaleShowsAtPointSize) {
    auto b1 = std::make_shared<ButtonView>();
    auto b2 = std::make_shared<ButtonView>();
    b1->setup(std::string("Save"), 1);
    b2->setup(std::string("Save"), 2);
    ASSERT_TRUE(b1->mImage && b2->mImage);
    // At scale 2 the label image has about twice the pixels, while the bounds stay within a point
    // of the scale-1 size.
    EXPECT_NEAR(b2->mImage->getHeight(), 2 * b1->mImage->getHeight(), 1);
    EXPECT_NEAR(b2->mBounds.getHeight(), b1->mBounds.getHeight(), 1);
    EXPECT_NEAR(b2->mBounds.getWidth(), b1->mBounds.getWidth(), 1);
}

TEST_F(ButtonFixture, ResizeCallsLayoutFunction) {
    button->mLayoutFunction = [](ButtonView& b) { b.setFrame(Rectf(1, 2, 3, 4)); };
    // Resizing the collection runs the button's layout function, which may set any frame.
    collection.resize();
    EXPECT_EQ(button->mFrame, Rectf(1, 2, 3, 4));
}

TEST_F(ButtonFixture, ClickMayCloseTheOwner) {
    // The click drops the panel and the button; the collection's reference carries the call.
    button->mClickFunction = [this] {
        collection.removeView(panel);
        panel.reset();
        button.reset();
        ++clicks;
    };
    collection.mouseDown(at(320, 230));
    collection.mouseUp(at(320, 230));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(collection.mViewList.empty());
    EXPECT_FALSE(collection.mMouseDownView);
}
