/*
 * Tests for ImageView, a picture that can be moved or resized inside a ViewCollection. A press in
 * the 16 x 16 handle at the bottom-right corner resizes. A press anywhere else moves the view and
 * takes keyboard focus. Resizing works from the frame saved at the press: it keeps that frame's
 * aspect, has a 32-point minimum, and snaps to the texture's own size when close to it. The view
 * removes itself when released wholly outside the window, or on Backspace or Delete. The fixture
 * uses a recording backend so that drawing and texture creation need no real window.
 */
#include "ui/ImageView.h"
#include "platform/gfx/App.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

using namespace velmor;
using velmor::test::at;

namespace {

// A 200 x 100 picture listed at (300, 200, 500, 300) in a 640 x 480 window (no window open).
struct ImageViewFixture : ::testing::Test {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
    ViewCollection collection;
    // The fixture holds one owner, and the collection holds another.
    std::shared_ptr<ImageView> view;

    void SetUp() override {
        view = std::make_shared<ImageView>(gl::Texture2d::create(200, 100));
        view->setFrame(view->mFrame + glm::vec2(300, 200));
        collection.addView(view);
    }

    // Press, drag through the points given (moving there first, as a pointer does), release.
    void drag(glm::ivec2 from, std::vector<glm::ivec2> path, bool release = true) {
        collection.mouseMove(at(from.x, from.y));
        collection.mouseDown(at(from.x, from.y));
        for (glm::ivec2 p : path)
            collection.mouseDrag(at(p.x, p.y));
        if (release)
            collection.mouseUp(at(path.back().x, path.back().y));
    }

    std::string releaseCapturingStdout(glm::ivec2 p) {
        ::testing::internal::CaptureStdout();
        collection.mouseUp(at(p.x, p.y));
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST(ImageView, StartsAtOnePointPerTexturePixel) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    ImageView view(gl::Texture2d::create(200, 100));
    EXPECT_EQ(view.mBounds, Rectf(0, 0, 200, 100));
    EXPECT_EQ(view.mFrame, Rectf(0, 0, 200, 100));
    ImageView empty(nullptr);
    // With no texture the view falls back to a 1 x 1 frame.
    EXPECT_EQ(empty.mFrame, Rectf(0, 0, 1, 1));
}

TEST_F(ImageViewFixture, ResizeKeepsTheAspectAtThePressAndSnapsToTheTextureSize) {
    struct Case {
        const char* what;
        Rectf frameAtPress;
        glm::vec2 d;
        glm::vec2 size;
    } cases[] = {
        {"height-limited fit", {300, 200, 500, 300}, {100, 10}, {220, 110}},
        {"width-limited fit", {300, 200, 500, 300}, {-100, 50}, {100, 50}},
        {"far up-left: 32 x 32 asked", {300, 200, 500, 300}, {-1000, -1000}, {32, 16}},
        {"202 x 101 asked snaps", {300, 200, 500, 300}, {2, 1}, {200, 100}},
        {"203 x 101.5 snaps", {300, 200, 500, 300}, {3, 2}, {200, 100}},
        {"204 x 102 is too far to snap", {300, 200, 500, 300}, {4, 2}, {204, 102}},
        {"a square frame stays square", {300, 200, 400, 300}, {50, 20}, {120, 120}},
        {"a near-2:1 frame snaps to the texture", {300, 200, 499, 301}, {1, -1}, {200, 100}},
    };
    for (const Case& c : cases) {
        view->mFrameAtMouseDown = c.frameAtPress;
        Rectf r = view->calcResizedFrame(c.d);
        EXPECT_EQ(r.getUpperLeft(), c.frameAtPress.getUpperLeft()) << c.what;
        EXPECT_NEAR(r.getWidth(), c.size.x, 1e-3) << c.what;
        EXPECT_NEAR(r.getHeight(), c.size.y, 1e-3) << c.what;
    }
}

TEST_F(ImageViewFixture, HandleDragResizesFromThePressAndKeepsTheBounds) {
    // The drag ends 100 right and 10 down from the press, which is the height-limited case: 220 x
    // 110. Only the frame changes, so the picture is scaled.
    drag({498, 298}, {{520, 300}, {560, 303}, {598, 308}});
    EXPECT_EQ(view->mDragMode, ImageView::kResize);
    EXPECT_EQ(view->mFrame, Rectf(300, 200, 520, 310));
    EXPECT_EQ(view->mBounds, Rectf(0, 0, 200, 100));
}

TEST_F(ImageViewFixture, ThePressPositionChoosesMoveOrResize) {
    struct Case {
        const char* what;
        glm::ivec2 press;
        int mode;
    } cases[] = {
        {"1 inside the corner", {499, 299}, ImageView::kResize},
        {"on the handle's inner edges", {484, 284}, ImageView::kResize},
        {"on the frame's corner", {500, 300}, ImageView::kResize},
        {"17 from the corner", {483, 283}, ImageView::kMove},
        {"inside the handle's column only", {490, 250}, ImageView::kMove},
    };
    for (const Case& c : cases) {
        collection.mouseDown(at(c.press.x, c.press.y));
        EXPECT_EQ(view->mDragMode, c.mode) << c.what;
        EXPECT_EQ(view->mFrameAtMouseDown, Rectf(300, 200, 500, 300)) << c.what;
        collection.mouseUp(at(c.press.x, c.press.y));
    }
}

TEST_F(ImageViewFixture, MoveFollowsThePointerAndThePressTakesTheFocus) {
    // The last point is (-50, +50) from the press, so the frame moves by the same amount.
    drag({400, 250}, {{410, 260}, {450, 240}, {350, 300}});
    EXPECT_EQ(view->mDragMode, ImageView::kMove);
    EXPECT_EQ(view->mFrame, Rectf(250, 250, 450, 350));
    EXPECT_EQ(collection.mKeyboardFocusView, view);
    EXPECT_TRUE(view->mHasKeyboardFocus);
}

TEST_F(ImageViewFixture, ReleasedWhollyOutsideTheWindowItRemovesItselfOnce) {
    std::weak_ptr<ImageView> weak = view;
    view.reset(); // the collection is the only owner, as in the application
    // A total drag of -501 puts the right edge at x -1, one point past the window's left edge.
    drag({400, 250}, {{200, 250}, {-101, 250}}, false);
    ASSERT_EQ(weak.lock()->mFrame.x2, -1.f);
    EXPECT_EQ(releaseCapturingStdout({-101, 250}), "implicitly removing and deleting ImageView\n");
    EXPECT_TRUE(weak.expired());
    // The view was removed and destroyed exactly once, and the focus it held was cleared.
    EXPECT_TRUE(collection.mViewList.empty());
    EXPECT_EQ(collection.mKeyboardFocusView, nullptr);
}

TEST_F(ImageViewFixture, ReleasedTouchingOrOverlappingTheWindowItStays) {
    struct Case {
        const char* what;
        glm::ivec2 to; // from a press at (400, 250)
    } cases[] = {
        {"right edge on the window's left edge", {-100, 250}},
        {"one pixel over the left edge", {-99, 250}},
        {"left edge on the window's right edge", {740, 250}},
        {"top edge on the bottom", {400, 530}},
    };
    for (const Case& c : cases) {
        // The frame is reset each round so every case starts from the same place.
        view->setFrame(Rectf(300, 200, 500, 300));
        drag({400, 250}, {c.to}, false);
        EXPECT_EQ(releaseCapturingStdout(c.to), "") << c.what;
        EXPECT_TRUE(collection.isListed(view)) << c.what;
    }
}

TEST_F(ImageViewFixture, BackspaceAndDeleteRemoveItOtherKeysDoNot) {
    // Other keys, Escape included, leave the view listed.
    view->keyDown(KeyEvent('a', 'a', 0));
    view->keyDown(KeyEvent(kKeyEscape, 27, 0));
    EXPECT_TRUE(collection.isListed(view));
    for (int code : {kKeyBackspace, kKeyDelete}) {
        // The view is re-added and given focus each round, because the previous key removed it.
        collection.addView(view);
        collection.setKeyboardFocusView(view);
        view->keyDown(KeyEvent(code, 0, 0));
        EXPECT_FALSE(collection.isListed(view)) << code;
        EXPECT_EQ(collection.mKeyboardFocusView, nullptr) << code;
    }
}

TEST_F(ImageViewFixture, DrawsThePictureHandleAndFocusRing) {
    view->draw();
    auto textures = rec.recordsOf(gl::PrimitiveKind::Texture);
    ASSERT_EQ(textures.size(), 1u);
    // The picture fills the bounds, not the frame, in white.
    EXPECT_EQ(textures[0].primitive.rect, Rectf(0, 0, 200, 100));
    EXPECT_EQ(textures[0].color, ColorA::white());

    for (bool focused : {false, true}) {
        collection.setKeyboardFocusView(focused ? view : nullptr);
        rec.reset();
        // drawFrame works in window space: the handle is a light fill with a darker border at the
        // frame's corner. With focus, a ring 2 points outside the frame is added, drawn 4 wide.
        view->drawFrame();
        auto fills = rec.recordsOf(gl::PrimitiveKind::SolidRect);
        auto strokes = rec.recordsOf(gl::PrimitiveKind::StrokedRect);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].primitive.rect, Rectf(484, 284, 500, 300));
        EXPECT_EQ(fills[0].color, ColorA(0.75f, 0.75f, 0.75f, 1));
        ASSERT_EQ(strokes.size(), focused ? 2u : 1u);
        EXPECT_EQ(strokes[0].primitive.rect, Rectf(484, 284, 500, 300));
        EXPECT_EQ(strokes[0].color, ColorA(0.35f, 0.35f, 0.35f, 1));
        if (focused) {
            EXPECT_EQ(strokes[1].primitive.rect, Rectf(298, 198, 502, 302));
            EXPECT_EQ(strokes[1].primitive.lineWidth, 4.f);
            EXPECT_EQ(strokes[1].color, ColorA(1, 1, 0.5f, 1));
        }
    }
}

} // namespace
