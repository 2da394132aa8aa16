#include "platform/gfx/Draw.h"
#include "platform/gfx/RecordingBackend.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

using namespace velmor;
using gl::PrimitiveKind;

namespace {

// Draws the base look, then a marker line in root space from drawFrame.
struct FramedView : View {
    void drawFrame() override { gl::drawLine({0, 0}, {1, 1}); }
};

std::shared_ptr<FramedView> makeView(Rectf frame, Rectf bounds) {
    auto v = std::make_shared<FramedView>();
    v->setFrame(frame);
    v->setBounds(bounds);
    return v;
}

} // namespace

TEST(CollectionDraw, ChildToRootMatrixAndOrder) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    gl::setMatricesWindow(800, 600);
    ViewCollection c;
    auto panel = makeView({200, 100, 500, 300}, {0, 0, 300, 200});
    auto child = makeView({10, 20, 110, 70}, {0, 0, 200, 100}); // shown at half size
    auto hidden = makeView({0, 0, 5, 5}, {0, 0, 5, 5});
    child->setParent(panel);
    hidden->setParent(panel);
    hidden->mIsVisible = false;
    c.addView(panel);
    c.draw();

    auto fills = rec.recordsOf(PrimitiveKind::SolidRect);
    auto strokes = rec.recordsOf(PrimitiveKind::StrokedRect);
    auto frames = rec.recordsOf(PrimitiveKind::Line);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(strokes.size(), 2u);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(fills[0].viewRect(), Rectf(200, 100, 500, 300));
    EXPECT_EQ(fills[1].viewRect(), Rectf(210, 120, 310, 170));
    EXPECT_EQ(fills[1].color, ColorA::white());
    EXPECT_EQ(strokes[1].color, ColorA(0, 0, 0, 0.5f));
    // drawFrame runs in window space, after the view's own draw.
    EXPECT_EQ(frames[1].modelView, glm::mat4(1));
    EXPECT_EQ(rec.records()[2].kind(), PrimitiveKind::Line);
    // The stacks and the colour are as they were.
    EXPECT_EQ(gl::getViewMatrix(), glm::mat4(1));
    EXPECT_EQ(gl::getColor(), ColorA::white());
}
