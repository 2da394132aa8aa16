/*
 * Checks the reference that names a sample and a fragment index in it: when it counts as valid,
 * how isa matches a sample and fragment pair by walking the origin links that loupe fragments
 * keep, and how setToOrigin moves a reference one link back. The tests build small samples by hand
 * with shared_ptr, so each origin chain, including one that loops on itself, is set exactly.
 * LaneAndLoupe gives the usual two-level case: one linked and one unlinked loupe fragment over a
 * two-fragment lane.
 */
#include "model/SampleFragRef.h"

#include <gtest/gtest.h>

using namespace velmor;

namespace {

// A lane sample with two fragments and a loupe built from it, whose fragment 0 comes from
// lane fragment 1 and whose fragment 1 has no origin.
struct LaneAndLoupe {
    std::shared_ptr<Sample> lane = std::make_shared<Sample>();
    std::shared_ptr<Sample> loupe = std::make_shared<Sample>();

    LaneAndLoupe() {
        lane->mFragments.resize(2);
        loupe->mFragments.resize(2);
        // Only loupe fragment 0 gets a link; fragment 1 keeps the default null origin and index
        // -1, so tests can compare the two.
        loupe->mFragments[0].mOriginSample = lane;
        loupe->mFragments[0].mOriginSampleFrag = 1;
    }
};

} // namespace

TEST(SampleFragRef, Validity) {
    LaneAndLoupe g;
    // A default reference has no sample, and indices 2 and -1 fall outside the lane's two
    // fragments, so all three are invalid.
    EXPECT_FALSE(SampleFragRef().isValid());
    EXPECT_TRUE(SampleFragRef(g.lane, 1).isValid());
    EXPECT_FALSE(SampleFragRef(g.lane, 2).isValid());
    EXPECT_FALSE(SampleFragRef(g.lane, -1).isValid());
    EXPECT_TRUE(SampleFragRef(g.lane, 0).isValidIn(g.lane));
    EXPECT_FALSE(SampleFragRef(g.lane, 0).isValidIn(g.loupe));
    // isValidIn compares sample identity, not contents: a copy holding the same fragments does not
    // match.
    auto copy = std::make_shared<Sample>(*g.lane);
    EXPECT_FALSE(SampleFragRef(g.lane, 0).isValidIn(copy));
}

TEST(SampleFragRef, IsaFollowsOriginLinks) {
    LaneAndLoupe g;
    SampleFragRef sel(g.lane, 1);
    EXPECT_TRUE(sel.isa(g.lane, 1));
    // Loupe fragment 0 links to lane fragment 1, so a reference to lane 1 also matches it; the
    // unlinked loupe 1 and the out-of-range index 5 do not.
    EXPECT_TRUE(sel.isa(g.loupe, 0));
    EXPECT_FALSE(sel.isa(g.loupe, 1));
    EXPECT_FALSE(sel.isa(g.lane, 0));
    EXPECT_FALSE(sel.isa(g.loupe, 5));
    EXPECT_FALSE(sel.isa(nullptr, 1));

    // Two levels: a loupe of the loupe.
    auto deeper = std::make_shared<Sample>();
    deeper->mFragments.resize(1);
    deeper->mFragments[0].mOriginSample = g.loupe;
    deeper->mFragments[0].mOriginSampleFrag = 0;
    // The chain runs deeper 0 to loupe 0 to lane 1, so the match holds across two links.
    EXPECT_TRUE(sel.isa(deeper, 0));
}

TEST(SampleFragRef, IsaOfEmptyReferences) {
    // An empty reference matches only the empty pair of a null sample and -1.
    EXPECT_TRUE(SampleFragRef().isa(nullptr, -1));
    EXPECT_FALSE(SampleFragRef().isa(nullptr, 0));
}

TEST(SampleFragRef, IsaStopsOnACycle) {
    auto a = std::make_shared<Sample>();
    a->mFragments.resize(1);
    a->mFragments[0].mOriginSample = a;
    a->mFragments[0].mOriginSampleFrag = 0;
    SampleFragRef other(std::make_shared<Sample>(), 0);
    // The fragment's origin is itself, and isa still returns false here, so the walk along origin
    // links ends on a loop.
    EXPECT_FALSE(other.isa(a, 0));
    a->mFragments[0].mOriginSample.reset(); // break the cycle so the sample is freed
}

TEST(SampleFragRef, SetToOriginRepointsToTheSource) {
    LaneAndLoupe g;
    SampleFragRef r(g.loupe, 0);
    // One step back: loupe 0 becomes lane 1, and true reports that the reference moved.
    EXPECT_TRUE(r.setToOrigin());
    EXPECT_EQ(r.mSample, g.lane);
    EXPECT_EQ(r.mFrag, 1);
    EXPECT_FALSE(r.setToOrigin()); // lane fragments have no origin

    SampleFragRef none(g.loupe, 1);
    // With no origin, or an index outside the sample, the call returns false and leaves both
    // members as they were.
    EXPECT_FALSE(none.setToOrigin());
    EXPECT_EQ(none.mSample, g.loupe);
    EXPECT_EQ(none.mFrag, 1);

    SampleFragRef invalid(g.loupe, 9);
    EXPECT_FALSE(invalid.setToOrigin());
    EXPECT_EQ(invalid.mFrag, 9);
}

TEST(SampleFragRef, SetToOriginWhenTheRefHeldTheLastOwner) {
    auto lane = std::make_shared<Sample>();
    lane->mFragments.resize(3);
    SampleFragRef r;
    {
        auto loupe = std::make_shared<Sample>();
        loupe->mFragments.resize(1);
        loupe->mFragments[0].mOriginSample = lane;
        loupe->mFragments[0].mOriginSampleFrag = 2;
        // After the block, r holds the only pointer to the loupe, so the loupe can go away while r
        // repoints; the result must still be lane fragment 2.
        r = SampleFragRef(loupe, 0);
    }
    EXPECT_TRUE(r.setToOrigin());
    EXPECT_EQ(r.mSample, lane);
    EXPECT_EQ(r.mFrag, 2);
}
