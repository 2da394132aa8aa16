/*
 * Tests the view tree's coordinate mapping, hit testing, pixel snapping and scale helpers, scissor
 * boxes, and parent/child bookkeeping. Each view maps its bounds, its own coordinate space, onto
 * its frame, which lies in its parent's space. A window point therefore passes down through every
 * ancestor's frame-to-bounds mapping, and the expected values here are those mappings worked by
 * hand. Views are built with makeView and linked with setParent before any matrix or pick is
 * queried.
 */
#include "platform/gfx/App.h"
#include "ui/View.h"
#include "ui/ViewCollection.h"

#include <gtest/gtest.h>

using namespace velmor;
using glm::vec2;

namespace {

// Frame and bounds are set separately, and their size ratio is the view's scale: a 200-wide frame
// showing 400-wide bounds puts two local points in each parent point.
std::shared_ptr<View> makeView(Rectf frame, Rectf bounds) {
    auto v = std::make_shared<View>();
    v->setFrame(frame);
    v->setBounds(bounds);
    return v;
}

void expectNear(vec2 got, vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

} // namespace

// x is scaled by 200 / 100 = 2 and y by 25 / 50 = 0.5, so the centre (60, 45) goes to (-5 + 50 ×
// 2, 0 + 25 × 0.5) = (95, 12.5).
TEST(RectMapping, MapsCornersOntoCorners) {
    Rectf from(10, 20, 110, 70), to(-5, 0, 195, 25);
    glm::mat4 m = getRectMappingAsMatrix(from, to);
    expectNear(transformPoint(m, from.getUpperLeft()), to.getUpperLeft());
    expectNear(transformPoint(m, from.getLowerRight()), to.getLowerRight());
    expectNear(transformPoint(m, {60, 45}), {95, 12.5f});
}

// With no parent, the parent space is the root, so the root-to-parent matrices are identity while
// root-to-child still applies the frame-to-bounds scale of 2.
TEST(ViewMapping, RootViewIsItsOwnMapping) {
    auto v = makeView({0, 0, 200, 100}, {0, 0, 400, 200});
    EXPECT_EQ(v->getRootToParentMatrix(), glm::mat4(1));
    EXPECT_EQ(v->getParentToRootMatrix(), glm::mat4(1));
    expectNear(transformPoint(v->getRootToChildMatrix(), {100, 50}), {200, 100});
    expectNear(transformPoint(v->getChildToRootMatrix(), {200, 100}), {100, 50});
}

// The parent shows its bounds at scale 1 from window (200, 100). Root (215, 125) is parent (15,
// 25), and subtracting the child's frame origin (10, 20) gives child (5, 5).
TEST(ViewMapping, ChildOfOffsetParent) {
    auto parent = makeView({200, 100, 500, 400}, {0, 0, 300, 300});
    auto child = makeView({10, 20, 110, 70}, {0, 0, 100, 50});
    child->setParent(parent);
    expectNear(transformPoint(child->getRootToChildMatrix(), {215, 125}), {5, 5});
    expectNear(transformPoint(child->getRootToParentMatrix(), {215, 125}), {15, 25});
}

// Two nested levels with non-zero origins on both frame and bounds, and scales.
TEST(ViewMapping, TwoNestedScaledLevels) {
    auto parent = makeView({100, 50, 300, 150}, {10, 10, 410, 210});  // scale 2
    auto child = makeView({30, 40, 130, 90}, {-50, -25, 0, 0});       // scale 0.5
    auto grandchild = makeView({-40, -20, -20, -10}, {0, 0, 80, 40}); // scale 4
    child->setParent(parent);
    grandchild->setParent(child);
    struct Case {
        std::shared_ptr<View> view;
        vec2 root, local;
    } cases[] = {
        // root (110, 65) -> parent (30, 40) -> child's corner (-50, -25)
        {child, {110, 65}, {-50, -25}},
        {child, {160, 90}, {0, 0}},
        {parent, {110, 65}, {30, 40}},
        // child (-40, -20) is root ((-40 + 50) * 2 + 30 - 10) / 2 + 100 = 120, ((-20 + 25) * 2 + 40 - 10) / 2
        // + 50 = 70
        {grandchild, {120, 70}, {0, 0}},
        {grandchild, {140, 80}, {80, 40}},
        {grandchild, {130, 75}, {40, 20}},
    };
    // Each case is checked both ways, so the two matrices must invert each other along the whole
    // chain. For example, root (130, 75) is parent (70, 60), child (-30, -15) and grandchild (40,
    // 20).
    for (const auto& c : cases) {
        expectNear(transformPoint(c.view->getRootToChildMatrix(), c.root), c.local);
        expectNear(transformPoint(c.view->getChildToRootMatrix(), c.local), c.root);
    }
    // The parent-to-root matrix takes the grandchild's frame corner (-40, -20), given in the
    // child's space, to the same root point as the grandchild's local origin.
    expectNear(transformPoint(grandchild->getParentToRootMatrix(), {-40, -20}), {120, 70});
}

// pick takes a point in the parent's space and tests it against the frame, with both edges
// inclusive; the bounds play no part.
TEST(View, PickIncludesEdges) {
    auto v = makeView({10, 10, 20, 30}, {0, 0, 1, 1});
    EXPECT_TRUE(v->pick({10, 10}));
    EXPECT_TRUE(v->pick({20, 30}));
    EXPECT_FALSE(v->pick({20.01f, 15}));
    EXPECT_FALSE(v->pick({15, 9.99f}));
}

TEST(View, PickWindowPointMapsThroughTheParents) {
    // The parent shows its bounds at half size: the child's frame (10, 20, 30, 40) in the
    // parent's space covers (105, 60, 115, 70) of the window.
    auto parent = makeView({100, 50, 300, 250}, {0, 0, 400, 400});
    auto child = makeView({10, 20, 30, 40}, {0, 0, 1, 1});
    child->setParent(parent);
    EXPECT_TRUE(child->pickWindowPoint({105, 60}));
    EXPECT_TRUE(child->pickWindowPoint({115, 70}));
    // (104, 60) is one window point left of the box and (110, 71) one point below it.
    EXPECT_FALSE(child->pickWindowPoint({104, 60}));
    EXPECT_FALSE(child->pickWindowPoint({110, 71}));
}

// The origin rounds to (-1, -3) but the expected size stays 10 by 3, so the lower-right corner is
// not rounded on its own: rounding 9.5 away from zero would give a width of 11.
TEST(View, SnapToPixelRoundsHalvesAwayFromZero) {
    EXPECT_EQ(snapToPixel({10.5f, 3.2f, 20.5f, 8.2f}), Rectf(11, 3, 21, 8));
    Rectf neg = snapToPixel({-0.5f, -2.5f, 9.5f, 0.5f});
    EXPECT_EQ(neg.getUpperLeft(), vec2(-1, -3));
    EXPECT_EQ(neg.getSize(), vec2(10, 3));
}

// Fractional scales truncate, so 2.99 gives 2, and anything below 1, NaN or infinity gives 1.
TEST(View, PixelScaleIsAtLeastOne) {
    struct {
        float contentScale;
        int want;
    } cases[] = {{1, 1}, {1.5f, 1}, {2, 2}, {2.99f, 2}, {0, 1}, {0.5f, 1}, {-3, 1}, {NAN, 1}, {INFINITY, 1}};
    for (auto c : cases)
        EXPECT_EQ(pixelScaleOf(c.contentScale), c.want) << c.contentScale;
}

// 41 pixels at scale 2 are 20 points, with the odd pixel dropped.
TEST(View, PointSizeUsesIntegerDivision) {
    EXPECT_EQ(pointSizeOf({41, 41}, 2), glm::vec2(20, 20));
    EXPECT_EQ(pointSizeOf({40, 28}, 1), glm::vec2(40, 28));
    // A scale below 1 counts as 1, wherever the toolkit divides by a pixel scale.
    EXPECT_EQ(pointSizeOf({40, 28}, 0), glm::vec2(40, 28));
    EXPECT_EQ(pointSizeOf({40, 28}, -2), glm::vec2(40, 28));
}

// y counts up from the window's bottom edge, so at scale 1 the box starts at 500 - 120.9 = 379.1,
// kept as 379. The expected sizes are the whole-point size 100 by 50 times the scale, so 1.5 gives
// 150 rather than 100.7 × 1.5 = 151.05.
TEST(View, ScissorBoxAtSeveralScales) {
    auto parent = makeView({100, 50, 400, 350}, {0, 0, 300, 300});
    auto child = makeView({10, 20, 110.7f, 70.9f}, {0, 0, 100.7f, 50.9f});
    child->setParent(parent);
    // Bounds in root points: x 110..210.7, y 70..120.9; window height 500.
    struct {
        float scale;
        glm::ivec2 lowerLeft, size;
    } cases[] = {
        {1, {110, 379}, {100, 50}},
        {1.5f, {165, 568}, {150, 75}},
        {2, {220, 758}, {200, 100}},
    };
    for (auto c : cases) {
        EXPECT_EQ(child->getScissorLowerLeftForBounds(c.scale, 500), c.lowerLeft) << c.scale;
        EXPECT_EQ(child->getScissorSizeForBounds(c.scale), c.size) << c.scale;
    }
}

// Setting the same parent twice leaves one child entry. Moving c to b removes it from a's list,
// and a null parent detaches it and clears the weak back link.
TEST(View, SetParentAttachesOnceAndDetaches) {
    auto a = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    auto b = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    auto c = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    c->setParent(a);
    c->setParent(a);
    EXPECT_EQ(a->mChildren.size(), 1u);
    c->setParent(b);
    EXPECT_TRUE(a->mChildren.empty());
    EXPECT_EQ(b->mChildren, std::vector<std::shared_ptr<View>>{c});
    EXPECT_EQ(c->mParent.lock(), b);
    c->setParent(nullptr);
    EXPECT_TRUE(b->mChildren.empty());
    EXPECT_FALSE(c->mParent.lock());
}

// A view can become neither its own parent nor the parent of one of its ancestors; both calls are
// refused and leave the tree unchanged. hasAncestor counts strict ancestors only and is false for
// null.
TEST(View, SetParentRefusesCycles) {
    auto a = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    auto b = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    auto c = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    b->setParent(a);
    c->setParent(b);
    a->setParent(a);
    a->setParent(c);
    EXPECT_FALSE(a->mParent.lock());
    EXPECT_EQ(c->mParent.lock(), b);
    EXPECT_TRUE(c->hasAncestor(a));
    EXPECT_TRUE(c->hasAncestor(b));
    EXPECT_FALSE(a->hasAncestor(c));
    EXPECT_FALSE(c->hasAncestor(nullptr));
    EXPECT_FALSE(c->hasAncestor(c));
}

// setIsVisible writes the flag through the whole subtree, so showing the panel also shows a, whose
// own flag had been cleared beforehand.
TEST(View, VisibilityIsRecursive) {
    auto panel = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    auto a = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    auto b = makeView({0, 0, 10, 10}, {0, 0, 10, 10});
    a->setParent(panel);
    b->setParent(a);
    a->mIsVisible = false;
    panel->setIsVisible(false);
    EXPECT_FALSE(panel->mIsVisible || a->mIsVisible || b->mIsVisible);
    panel->setIsVisible(true);
    EXPECT_TRUE(panel->mIsVisible && a->mIsVisible && b->mIsVisible);
}

// View derives from std::enable_shared_from_this, so calling shared_from_this on a view that no
// shared_ptr owns throws std::bad_weak_ptr. getMouseLoc still returns (0, 0) for such a view.
TEST(View, SharedFromThisNeedsAnOwner) {
    View loose;
    EXPECT_THROW(loose.shared_from_this(), std::bad_weak_ptr);
    auto owned = std::make_shared<View>();
    EXPECT_EQ(owned->shared_from_this(), owned);
    EXPECT_EQ(loose.getMouseLoc(), vec2(0));
}

// Adds nothing, so the test can check that shared_from_this, reached through a base pointer,
// returns the subclass object.
struct OtherView : View {};

TEST(View, SharedFromThisCastsToSubclass) {
    auto v = std::make_shared<OtherView>();
    std::shared_ptr<View> base = v;
    EXPECT_EQ(std::dynamic_pointer_cast<OtherView>(base->shared_from_this()), v);
    const View& cref = *v;
    EXPECT_EQ(cref.shared_from_this().get(), v.get());
}

// The overloads without arguments read the window's content scale, forced here to 2 by the
// override, and the window height. With the override at 0, the box is the scale-1 size of 100 by
// 50.
TEST(View, ScissorBoxReadsTheWindow) {
    auto v = makeView({10, 20, 110, 70}, {0, 0, 100, 50});
    setWindowContentScaleOverride(2);
    EXPECT_EQ(v->getScissorLowerLeftForBounds(),
              v->getScissorLowerLeftForBounds(2, float(getWindowHeight())));
    EXPECT_EQ(v->getScissorSizeForBounds(), glm::ivec2(200, 100));
    setWindowContentScaleOverride(0);
    EXPECT_EQ(v->getScissorSizeForBounds(), glm::ivec2(100, 50));
}
