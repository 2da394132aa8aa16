/*
 * Tests for ViewCollection: the order of its flat view list, re-parenting between collections,
 * picking, the routing of mouse and rollover events, ticking while views are added or removed, and
 * keyboard focus. LogView overrides the event hooks so that each call appends its name and the
 * current down and over flags to a shared log. A test can then compare the exact sequence and
 * state of events. The fixture builds a small tree (v with children c1 and c2, and d under c1)
 * plus the unrelated views o and top.
 */
#include "tests/ui/UiTestUtil.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>
#include <string>

using namespace velmor;
using glm::vec2;
using velmor::test::at;

namespace {

using Log = std::vector<std::string>;

// Records each call with its flags at the time, so tests can check the order of events.
struct LogView : View {
    // The log is borrowed and must outlive the view. The fixture owns it for the whole test.
    LogView(std::string name, Log* log) : mName(std::move(name)), mLog(log) {}
    void note(const std::string& what) {
        // Each entry reads as "name.event", followed by " down" while the view holds the press and
        // " over" while it has rollover. For example, "v.mouseDown down over".
        mLog->push_back(mName + "." + what + (mHasMouseDown ? " down" : "") + (mHasRollover ? " over" : ""));
    }
    void mouseDown(MouseEvent) override { note("mouseDown"); }
    void mouseUp(MouseEvent) override {
        note("mouseUp");
        // Removing itself from inside its own mouseUp checks that the collection copes with a
        // handler that drops the current view.
        if (mRemoveOnMouseUp)
            mCollection->removeView(shared_from_this());
    }
    void mouseMove(MouseEvent) override { note("mouseMove"); }
    void mouseDrag(MouseEvent) override { note("mouseDrag"); }
    void tick(float) override {
        note("tick");
        // The tick hook lets a test change the collection in the middle of a tick pass.
        if (mOnTick)
            mOnTick();
    }
    void resize() override { note("resize"); }

    std::string mName;
    Log* mLog;
    bool mRemoveOnMouseUp = false;
    std::function<void()> mOnTick;
};

std::shared_ptr<LogView> makeView(std::string name, Log* log, Rectf frame) {
    auto v = std::make_shared<LogView>(std::move(name), log);
    v->setFrame(frame);
    // The bounds match the frame's size at origin 0, so each view's local space is its frame
    // shifted, with no scaling.
    v->setBounds({0, 0, frame.getWidth(), frame.getHeight()});
    return v;
}

// The list is read from bottom to top, with a trailing space after each name. This is the draw
// order, and the reverse of the pick order.
std::string order(const ViewCollection& c) {
    std::string s;
    for (auto& v : c.mViewList)
        s += std::static_pointer_cast<LogView>(v)->mName + " ";
    return s;
}

struct Collection : ::testing::Test {
    Log log;
    ViewCollection c;
    std::shared_ptr<LogView> v = makeView("v", &log, {0, 0, 100, 100});
    std::shared_ptr<LogView> c1 = makeView("c1", &log, {0, 0, 10, 10});
    std::shared_ptr<LogView> d = makeView("d", &log, {0, 0, 5, 5});
    std::shared_ptr<LogView> c2 = makeView("c2", &log, {20, 0, 30, 10});
    std::shared_ptr<LogView> o = makeView("o", &log, {0, 0, 1, 1});
    std::shared_ptr<LogView> top = makeView("top", &log, {0, 0, 1, 1});

    // The tree is not listed anywhere until a test adds v to a collection.
    void buildTree() {
        c1->setParent(v);
        d->setParent(c1);
        c2->setParent(v);
    }
};

} // namespace

TEST_F(Collection, AddPutsSubtreeAboveInPreOrder) {
    buildTree();
    c.addView(o);
    c.addView(v);
    // Adding v brings its whole subtree, in pre-order, above what is already listed. Every
    // descendant records the collection.
    EXPECT_EQ(order(c), "o v c1 d c2 ");
    EXPECT_EQ(d->mCollection, &c);
    // Adding a view that is already listed, whether a root or a descendant, leaves the order
    // unchanged.
    c.addView(v);
    c.addView(d);
    EXPECT_EQ(order(c), "o v c1 d c2 ");
}

TEST_F(Collection, MoveAboveReversesSiblings) {
    buildTree();
    c.addView(v);
    c.addView(o);
    c.addView(top);
    // Moving a subtree above a target inserts it right after the target. The children come out in
    // reverse of the order they were attached (c2 before c1 and d), and the second move gives the
    // same order.
    c.moveViewAbove(v, o);
    EXPECT_EQ(order(c), "o v c2 c1 d top ");
    c.moveViewAbove(v, top);
    EXPECT_EQ(order(c), "o top v c2 c1 d ");
    auto stray = makeView("stray", &log, {0, 0, 1, 1});
    // A target that is not listed sends the moved view to the bottom of the list.
    c.moveViewAbove(c2, stray);
    EXPECT_EQ(order(c), "c2 o top v c1 d ");
}

TEST_F(Collection, MoveToTopKeepsPreOrder) {
    buildTree();
    c.addView(v);
    c.addView(o);
    // v is already above o's... wait — v is below o, and moving it to the top keeps its children
    // in attach order.
    c.moveViewToTop(v);
    EXPECT_EQ(order(c), "o v c1 d c2 ");
    c.moveViewToTop(o);
    EXPECT_EQ(order(c), "v c1 d c2 o ");
}

TEST_F(Collection, MovesOfUnlistedOrSelfChangeNothing) {
    c.addView(v);
    c.addView(o);
    auto stray = makeView("stray", &log, {0, 0, 1, 1});
    c.moveViewToTop(stray);
    c.moveViewAbove(stray, v);
    c.moveViewAbove(v, v);
    c.moveViewToTop(nullptr);
    c.moveViewAbove(nullptr, v);
    EXPECT_EQ(order(c), "v o ");
}

TEST_F(Collection, RemoveDismantlesSubtree) {
    buildTree();
    c.addView(o);
    c.addView(v);
    c.setKeyboardFocusView(d);
    // Removing a view that is not listed returns false and touches nothing.
    EXPECT_FALSE(c.removeView(top));
    EXPECT_EQ(order(c), "o v c1 d c2 ");
    // Removing a subtree unlinks every parent and child inside it. Each view still points at the
    // collection, and focus held anywhere in the subtree (here by d) is cleared.
    EXPECT_TRUE(c.removeView(v));
    EXPECT_EQ(order(c), "o ");
    for (auto& x : {v, c1, d, c2}) {
        EXPECT_FALSE(x->mParent.lock()) << x->mName;
        EXPECT_TRUE(x->mChildren.empty()) << x->mName;
        EXPECT_EQ(x->mCollection, &c);
    }
    EXPECT_FALSE(c.mKeyboardFocusView);
    EXPECT_FALSE(d->mHasKeyboardFocus);
}

TEST_F(Collection, SetParentMovesBetweenCollections) {
    c.addView(v);
    c1->setParent(v);
    d->setParent(c1);
    EXPECT_EQ(order(c), "v c1 d ");
    // Clearing the parent of a listed view takes it and its descendants out of the list.
    c1->setParent(nullptr);
    EXPECT_EQ(order(c), "v ");
    EXPECT_TRUE(v->mChildren.empty());

    // Re-parenting a listed view to a parent in no collection keeps the new parent.
    c1->setParent(v);
    EXPECT_EQ(order(c), "v c1 ");
    // o is not listed, so c1 leaves the collection while the new parent link is kept.
    c1->setParent(o);
    EXPECT_EQ(c1->mParent.lock(), o);
    EXPECT_EQ(o->mChildren.size(), 1u);
    EXPECT_TRUE(v->mChildren.empty());
    EXPECT_EQ(order(c), "v ");

    // ... and to a parent in another collection lists it there.
    ViewCollection other;
    other.addView(top);
    c1->setParent(v);
    // A parent listed in another collection pulls c1 across, and c1 is placed above that parent.
    c1->setParent(top);
    EXPECT_EQ(c1->mParent.lock(), top);
    EXPECT_EQ(order(c), "v ");
    EXPECT_EQ(order(other), "top c1 ");
}

TEST_F(Collection, AttachingASubtreeToAListedParentListsItWhole) {
    c.addView(o);
    d->setParent(c1);
    c2->setParent(c1);
    EXPECT_EQ(c.mViewList.size(), 1u);
    // Giving an unlisted subtree a listed parent lists all of it in pre-order and keeps its
    // internal links.
    c1->setParent(o);
    EXPECT_EQ(order(c), "o c1 d c2 ");
    for (auto& x : {c1, d, c2})
        EXPECT_EQ(x->mCollection, &c) << x->mName;
    EXPECT_EQ(d->mParent.lock(), c1);
}

TEST_F(Collection, SameCollectionReparentKeepsOrder) {
    c.addView(v);
    c.addView(o);
    c1->setParent(v);
    // Re-parenting within one collection changes only the parent link. c1 keeps its place at the
    // end of the list and is not reinserted next to o.
    c1->setParent(o);
    EXPECT_EQ(order(c), "v o c1 ");
    EXPECT_EQ(c1->mParent.lock(), o);
}

TEST_F(Collection, PickSkipsInvisibleAndUsesParentSpace) {
    auto panel = makeView("panel", &log, {200, 100, 300, 200});
    auto child = makeView("child", &log, {10, 10, 20, 20});
    child->setParent(panel);
    c.addView(panel);
    // The child's frame is in panel space, so (10, 10, 20, 20) covers window (210, 110) to (220,
    // 120).
    EXPECT_EQ(c.pickView({215, 115}), child);
    EXPECT_EQ(c.pickView({205, 105}), panel);
    EXPECT_EQ(c.pickView({5, 5}), nullptr);
    child->mIsVisible = false;
    EXPECT_EQ(c.pickView({215, 115}), panel);
    std::vector<vec2> seen;
    // The filter is asked about each candidate with the point in that candidate's parent space.
    // Only the panel is offered, because the hidden child is skipped, and returning false rejects
    // it.
    auto hit = c.pickView({215, 115}, [&](const std::shared_ptr<View>&, vec2 p) {
        seen.push_back(p);
        return false;
    });
    EXPECT_EQ(hit, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], vec2(215, 115));
}

TEST_F(Collection, PressCapturesDragAndReleaseOutside) {
    c.addView(v);
    c.addView(o);
    c.mouseMove(at(50, 50));
    EXPECT_TRUE(v->mHasRollover);
    // A press captures the view under it and clears rollover. Drags, moves and the release outside
    // then all go to the captured view.
    c.mouseDown(at(50, 50));
    EXPECT_EQ(c.mMouseDownView, v);
    EXPECT_FALSE(v->mHasRollover);
    EXPECT_FALSE(c.mRolloverView);
    c.mouseDrag(at(500, 500));
    c.mouseMove(at(600, 600));
    c.mouseUp(at(700, 700));
    EXPECT_FALSE(v->mHasMouseDown);
    EXPECT_FALSE(c.mMouseDownView);
    EXPECT_EQ(log, (Log{"v.mouseMove over", "v.mouseDown down over", "v.mouseDrag down", "v.mouseMove down",
                        "v.mouseUp down"}));
    // Drag and move update mMouseLoc, but press and release do not. The move from the drag at
    // (500, 500) to (600, 600) gives mMouseMoved (100, 100).
    EXPECT_EQ(c.mMouseDownLoc, vec2(50, 50));
    EXPECT_EQ(c.mMouseLoc, vec2(600, 600));
    EXPECT_EQ(c.mMouseMoved, vec2(100, 100));
    EXPECT_EQ(v->getMouseLoc(), vec2(600, 600));
    EXPECT_EQ(v->getMouseDownLoc(), vec2(50, 50));
}

TEST_F(Collection, ReleaseBackOverRestoresRollover) {
    c.addView(v);
    c.mouseDown(at(10, 10));
    // Releasing over the pressed view gives it rollover back. A press over empty space captures
    // nothing and clears the rollover.
    c.mouseUp(at(20, 20));
    EXPECT_EQ(c.mRolloverView, v);
    EXPECT_TRUE(v->mHasRollover);
    c.mouseDown(at(500, 10));
    EXPECT_FALSE(c.mMouseDownView);
    EXPECT_FALSE(v->mHasRollover);
    c.mouseUp(at(500, 10));
    EXPECT_FALSE(c.mRolloverView);
}

TEST_F(Collection, FirstMoveAndPressesLeaveMouseLoc) {
    c.mouseMove(at(7, 9));
    // The first move is measured from (0, 0).
    EXPECT_EQ(c.mMouseMoved, vec2(7, 9));
    c.mouseDown(at(30, 40));
    c.mouseUp(at(50, 60));
    EXPECT_EQ(c.mMouseLoc, vec2(7, 9));
    EXPECT_EQ(c.mMouseDownLoc, vec2(30, 40));
}

TEST_F(Collection, ReplacedPressClearsFlag) {
    c.addView(v);
    c.addView(c2);
    c.mouseDown(at(50, 50));
    // A second press before any release moves the down flag to the new view. A press on empty
    // space clears it.
    c.mouseDown(at(25, 5));
    EXPECT_FALSE(v->mHasMouseDown);
    EXPECT_TRUE(c2->mHasMouseDown);
    c.mouseDown(at(500, 500));
    EXPECT_FALSE(c2->mHasMouseDown);
}

TEST_F(Collection, RolloverHandOff) {
    auto a = makeView("a", &log, {0, 0, 10, 10});
    auto b = makeView("b", &log, {20, 0, 30, 10});
    c.addView(a);
    c.addView(b);
    c.mouseMove(at(5, 5));
    c.mouseMove(at(25, 5));
    c.mouseMove(at(26, 5));
    c.mouseMove(at(100, 5));
    // Leaving a view delivers one more mouseMove without the over flag, and then the new view gets
    // its first move with the flag.
    EXPECT_EQ(
        log, (Log{"a.mouseMove over", "a.mouseMove", "b.mouseMove over", "b.mouseMove over", "b.mouseMove"}));
    EXPECT_FALSE(c.mRolloverView);
}

TEST_F(Collection, ViewRemovingItselfInMouseUp) {
    c.addView(v);
    v->mRemoveOnMouseUp = true;
    std::weak_ptr<LogView> weak = v;
    c.mouseDown(at(10, 10));
    // After the reset, only the collection holds v. Its removal during mouseUp must release v, and
    // the mouse-down and rollover pointers must not keep it alive.
    v.reset();
    c.mouseUp(at(10, 10));
    EXPECT_TRUE(c.mViewList.empty());
    EXPECT_FALSE(c.mMouseDownView);
    EXPECT_FALSE(c.mRolloverView);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(log, (Log{"v.mouseDown down", "v.mouseUp down"}));
}

TEST_F(Collection, TickSkipsReleasedAndWaitsForAdded) {
    c.addView(v);
    c.addView(o);
    c.addView(c2);
    c2->mIsVisible = false;
    v->mOnTick = [&] {
        c.removeView(o);
        o.reset();
        c.addView(top);
    };
    c2->mOnTick = [&] { c.removeView(c2); };
    // v removes and destroys o, so o is skipped. top, added during the pass, waits for the next
    // tick. The hidden c2 is still ticked, and it removes itself.
    c.tick(0.1f);
    EXPECT_EQ(log, (Log{"v.tick", "c2.tick"}));
    log.clear();
    c.tick(0.1f);
    EXPECT_EQ(log, (Log{"v.tick", "top.tick"}));
}

TEST_F(Collection, InvisibleViewsAreResizedButNotPicked) {
    c.addView(v);
    v->mIsVisible = false;
    // Resize reaches hidden views, but picking skips them.
    c.resize();
    EXPECT_EQ(c.pickView({1, 1}), nullptr);
    EXPECT_EQ(log, Log{"v.resize"});
}

TEST_F(Collection, KeyboardFocusFlags) {
    c.addView(v);
    c.addView(o);
    c.setKeyboardFocusView(v);
    EXPECT_TRUE(v->mHasKeyboardFocus);
    c.setKeyboardFocusView(o);
    EXPECT_FALSE(v->mHasKeyboardFocus);
    EXPECT_TRUE(o->mHasKeyboardFocus);
    // A null focus view clears the flag on the old holder.
    c.setKeyboardFocusView(nullptr);
    EXPECT_FALSE(o->mHasKeyboardFocus);
    EXPECT_FALSE(c.mKeyboardFocusView);
}
