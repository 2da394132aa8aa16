/*
 * Tests for CheckboxView: how its label is laid out, how a press previews the flipped state, when
 * a release commits it through the setter, and what it draws. The fixture lists a panel in a
 * ViewCollection and makes the checkbox its child. Mouse events go through the collection, so they
 * arrive in window coordinates. A recording backend captures every draw, so a test can count
 * primitives and read their rects and colours.
 */
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/CheckboxView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

using namespace velmor;
using velmor::test::at;

namespace {

// The panel's frame and bounds are both 300 x 300, so panel points map one to one onto the window
// with the origin at (100, 100). The box's frame, moved by (50, 50), therefore starts at window
// (150, 150).
struct CheckboxFixture : ::testing::Test {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
    ViewCollection collection;
    std::shared_ptr<View> panel = std::make_shared<View>();
    std::shared_ptr<CheckboxView> box = std::make_shared<CheckboxView>();
    // The model starts checked. Every setter call is appended to set, so a test can tell "never
    // set" apart from "set to the same value".
    bool value = true;
    std::vector<bool> set;

    void SetUp() override {
        panel->setFrame({100, 100, 400, 400});
        panel->setBounds({0, 0, 300, 300});
        collection.addView(panel);
        // A label of 80 x 28 pixels at scale 2: 40 x 14 points.
        box->setup(gl::Texture2d::create(80, 28), 2);
        box->setFrame(box->mFrame + glm::vec2(50, 50)); // window (150, 150)
        box->mGetter = [this] { return value; };
        box->mSetter = [this](bool v) {
            set.push_back(v);
            value = v;
        };
        box->setParent(panel);
    }

    // The tick is the only solid rect the box draws, so exactly one SolidRect means "drawn
    // checked". The recorder is reset first so earlier draws are not counted.
    bool drawsTick() {
        rec.reset();
        box->draw();
        return rec.count(gl::PrimitiveKind::SolidRect) == 1;
    }
};

} // namespace

TEST_F(CheckboxFixture, LabelLayout) {
    EXPECT_EQ(box->mBoxRect, Rectf(0, 0, 16, 16));
    // The label starts 5 points after the 16-point box. It is 40 points wide, so it ends at x 61,
    // and its 14-point height ends at y 18, the height of the bounds.
    EXPECT_EQ(box->mLabelRect, Rectf(21, 4, 61, 18));
    EXPECT_EQ(box->mBounds, Rectf(0, 0, 61, 18));
    EXPECT_EQ(box->mFrame, Rectf(50, 50, 111, 68) + glm::vec2(0));
    EXPECT_EQ(box->mLabelScale, 2);
}

TEST_F(CheckboxFixture, PressPreviewsAndReleaseOutsideKeeps) {
    EXPECT_TRUE(drawsTick());
    collection.mouseMove(at(155, 155));
    // Window (155, 155) is (5, 5) inside the box. While the press is held the box draws the
    // flipped value as a preview, without calling the setter.
    collection.mouseDown(at(155, 155));
    EXPECT_FALSE(drawsTick());
    // Dragging off the box drops the preview back to the model's value. Releasing there commits
    // nothing.
    collection.mouseDrag(at(50, 50));
    EXPECT_TRUE(drawsTick());
    collection.mouseUp(at(50, 50));
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(value);
}

TEST_F(CheckboxFixture, ReleaseOverFlips) {
    // Window (200, 160) is (50, 10) in box space. That lies inside the label rect (21..61, 4..18),
    // so a release over the label also flips the value.
    collection.mouseDown(at(155, 155));
    collection.mouseUp(at(200, 160)); // over the label
    EXPECT_EQ(set, std::vector<bool>{false});
    // The setter wrote false into value and the getter reads it back, so the tick is gone.
    EXPECT_FALSE(drawsTick());
}

TEST_F(CheckboxFixture, WithoutGetterSetsTrue) {
    // With no getter the box draws as unchecked, and a click sets true, the flip of unchecked.
    box->mGetter = nullptr;
    EXPECT_FALSE(drawsTick());
    collection.mouseDown(at(155, 155));
    collection.mouseUp(at(155, 155));
    EXPECT_EQ(set, std::vector<bool>{true});
}

TEST_F(CheckboxFixture, DrawsBoxTickAndLabel) {
    rec.reset();
    box->draw();
    auto strokes = rec.recordsOf(gl::PrimitiveKind::StrokedRect);
    auto fills = rec.recordsOf(gl::PrimitiveKind::SolidRect);
    auto labels = rec.recordsOf(gl::PrimitiveKind::Texture);
    ASSERT_EQ(strokes.size(), 1u);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(labels.size(), 1u);
    // The border stroke sits half a point inside the 16-point box. The tick is inset 2 points on
    // each side.
    EXPECT_EQ(strokes[0].primitive.rect, Rectf(0.5f, 0.5f, 15.5f, 15.5f));
    EXPECT_EQ(fills[0].primitive.rect, Rectf(2, 2, 14, 14));
    EXPECT_EQ(fills[0].color, ColorA(Layout::rgb(151, 151, 151), 1));
    EXPECT_EQ(labels[0].color, ColorA::white());
    EXPECT_EQ(labels[0].primitive.rect, box->mLabelRect);
}

TEST(Checkbox, SetupWithTextUsesWindowScale) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    auto box = std::make_shared<CheckboxView>();
    box->setup("Option");
    // A label made from text uses scale 1 here, so its points equal its texture pixels.
    EXPECT_EQ(box->mLabelScale, 1);
    ASSERT_TRUE(box->mLabel);
    EXPECT_EQ(box->mLabelRect.x1, 21);
    EXPECT_EQ(box->mLabelRect.y2, 18);
    // An empty string clears the label, and the frame shrinks back to the bare 16 x 16 box.
    box->setup("");
    EXPECT_FALSE(box->mLabel);
    EXPECT_EQ(box->mFrame, Rectf(0, 0, 16, 16));
}
