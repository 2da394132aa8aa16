/*
 * Tests Gel: the lane and well layout, how mBands is rebuilt from the lane samples and in what
 * order, hidden lanes, lane indices outside the gel, the lane-count clamp, the slowest-band lookup
 * and the run setters. The helpers build DNA samples with one fragment per size, make a 390 x 520,
 * 7-lane gel, and read lanes back from mBands. Ordering tests rely on setSample and
 * syncBandsToSample appending a lane's new bands at the end of mBands, while syncBandsToSamples
 * rebuilds every lane in lane order.
 */
#include "model/Gel.h"
#include "model/GelSimTuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmor;

namespace {

// Each size becomes one fragment, and all fragments share the same mass.
std::shared_ptr<Sample> dnaSample(std::vector<int> bases, float mass = 50.f) {
    auto s = std::make_shared<Sample>();
    for (int b : bases) {
        Sample::Fragment f;
        f.mBases = b;
        f.mMass = mass;
        s->mFragments.push_back(f);
    }
    return s;
}

Gel startUpGel() {
    Gel g;
    g.setLayout(390, 520, 7, 20);
    return g;
}

std::vector<int> bandLanes(const Gel& g) {
    std::vector<int> lanes;
    for (const Band& b : g.mBands)
        lanes.push_back(b.mLane);
    return lanes;
}

size_t bandsInLane(const Gel& g, int lane) {
    return size_t(
        std::count_if(g.mBands.begin(), g.mBands.end(), [&](const Band& b) { return b.mLane == lane; }));
}

} // namespace

TEST(Gel, NewGelDefaults) {
    Gel g;
    EXPECT_EQ(g.mTime, 1.f);
    EXPECT_EQ(g.mVoltage, GelSim::kTuning.mSliderVoltageDefaultValue);
    EXPECT_EQ(g.mBuffer, kBufferPresets[kBufferPresetTBE]);
    EXPECT_EQ(g.mWellDamage, 0.f);
    EXPECT_EQ(g.mNumLanes, 0);
    EXPECT_TRUE(g.mSamples.empty());
    EXPECT_TRUE(g.mBands.empty());
}

TEST(Gel, StartUpGeometry) {
    Gel g = startUpGel();
    EXPECT_EQ(g.mSamples.size(), 7u);
    // 390 split over 7 lanes gives 55.714 per lane.
    EXPECT_EQ(g.mLaneWidth, 55.7142868f);
    Rectf well = g.getWellBounds(0);
    EXPECT_EQ(well.x1, 13.9285717f);
    EXPECT_EQ(well.y1, 17.2142849f);
    EXPECT_EQ(well.x2, 41.7857132f);
    EXPECT_EQ(well.y2, 22.7857132f);
    // Lane 6's well centre sits at 6.5 lane widths, so each well is centred within its lane.
    EXPECT_FLOAT_EQ(g.getWellBounds(6).getCenter().x, 6.5f * 390.f / 7.f);
    Sample s;
    s.mBuffer = kBufferPresets[kBufferPresetTAE];
    GelSim::Context ctx = g.getSimContext(s);
    EXPECT_EQ(ctx.mLaneLength, 468.857147f);
    EXPECT_EQ(ctx.mVoltage, g.mVoltage);
    EXPECT_EQ(ctx.mTime, 1.f);
    EXPECT_EQ(ctx.mGelBuffer, g.mBuffer);
    EXPECT_EQ(ctx.mSampleBuffer, s.mBuffer);
}

TEST(Gel, BandsAreGroupedByLaneInFragmentOrder) {
    Gel g = startUpGel();
    g.setSample(dnaSample({1000, 3000}), 4);
    g.setSample(dnaSample({500}), 1);
    EXPECT_EQ(bandLanes(g), (std::vector<int>{4, 4, 1}));
    // A full rebuild puts lane 1 first and keeps fragment order within lane 4.
    g.syncBandsToSamples();
    EXPECT_EQ(bandLanes(g), (std::vector<int>{1, 4, 4}));
    EXPECT_EQ(g.mBands[1].mFragment, 0);
    EXPECT_EQ(g.mBands[2].mFragment, 1);
    EXPECT_EQ(g.mBands[1].mBases, 1000);
}

TEST(Gel, OneLaneUpdateMovesThatLaneToTheEnd) {
    Gel g = startUpGel();
    auto s3 = dnaSample({1000});
    g.setSample(dnaSample({500}), 1);
    g.setSample(s3, 3);
    g.setSample(dnaSample({2000}), 5);
    g.syncBandsToSamples();
    ASSERT_EQ(bandLanes(g), (std::vector<int>{1, 3, 5}));
    s3->mFragments[0].mBases = 4000;
    // Only lane 3 is rebuilt, and its band moves behind lane 5.
    g.syncBandsToSample(s3);
    EXPECT_EQ(bandLanes(g), (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(g.mBands.back().mBases, 4000);
}

TEST(Gel, SetSampleNullEmptiesOnlyThatLane) {
    Gel g = startUpGel();
    g.setSample(dnaSample({500}), 1);
    g.setSample(dnaSample({700}), 2);
    g.setSample(dnaSample({900}), 3);
    g.setSample(nullptr, 2);
    EXPECT_EQ(bandLanes(g), (std::vector<int>{1, 3}));
    EXPECT_EQ(g.mSamples[2], nullptr);
    EXPECT_EQ(g.getFirstEmptyLane(), 0);
}

TEST(Gel, LoupeSampleInNoLaneChangesNothing) {
    Gel g = startUpGel();
    g.setSample(dnaSample({500}), 0);
    auto loupe = dnaSample({500});
    std::vector<Band> before = g.mBands;
    // This sample sits in no lane, so the call leaves mBands untouched and the lane lookup returns
    // -1.
    g.syncBandsToSample(loupe);
    ASSERT_EQ(g.mBands.size(), before.size());
    EXPECT_EQ(g.mBands[0].mRect.y1, before[0].mRect.y1);
    EXPECT_EQ(g.getLaneForSample(loupe), -1);
}

TEST(Gel, HiddenLanesKeepSamplesWithoutBands) {
    Gel g;
    g.setLayout(390, 520, 10, 20);
    auto s8 = dnaSample({1000}), s9 = dnaSample({2000});
    g.setSample(dnaSample({500}), 0);
    g.setSample(s8, 8);
    g.setSample(s9, 9);
    // Shrinking to 7 lanes hides lanes 8 and 9 but keeps their samples. They get no bands until
    // the count is raised again.
    g.setNumLanes(7);
    EXPECT_EQ(g.mSamples.size(), 10u);
    EXPECT_EQ(g.mSamples[8], s8);
    EXPECT_EQ(bandsInLane(g, 8) + bandsInLane(g, 9), 0u);
    EXPECT_EQ(g.getLaneForSample(s8), -1);
    g.setVoltage(100);
    EXPECT_EQ(bandsInLane(g, 8) + bandsInLane(g, 9), 0u);
    g.syncBandsToSample(s9);
    EXPECT_EQ(bandsInLane(g, 9), 0u);
    g.setNumLanes(10);
    EXPECT_EQ(bandsInLane(g, 8), 1u);
    EXPECT_EQ(bandsInLane(g, 9), 1u);
    EXPECT_EQ(g.getLaneForSample(s9), 9);
}

TEST(Gel, LaneIndicesOutsideTheGelAreHarmless) {
    Gel g = startUpGel();
    auto s = dnaSample({500});
    g.setSample(s, 7);  // beyond the vector: ignored
    g.setSample(s, -1); // likewise
    EXPECT_EQ(g.mSamples.size(), 7u);
    EXPECT_TRUE(g.mBands.empty());
    g.insertSample(*s, 50);
    g.insertSample(*s, -2);
    g.clearSamples(-3);
    EXPECT_TRUE(g.mBands.empty());
    // A hidden lane stores its sample but gets no bands.
    g.setNumLanes(10);
    g.setNumLanes(7);
    g.setSample(s, 8);
    EXPECT_EQ(g.mSamples[8], s);
    EXPECT_TRUE(g.mBands.empty());
    EXPECT_EQ(g.getLaneForSample(nullptr), -1) << "empty lanes are not the null sample's lane";
}

TEST(Gel, LaneCountBelowOneNeverDividesByZero) {
    for (int n : {0, -4}) {
        Gel g;
        g.setLayout(390, 520, n, 20);
        // A lane count below one becomes 1, so the lane width is the whole 390.
        EXPECT_EQ(g.mNumLanes, 1);
        EXPECT_FLOAT_EQ(g.mLaneWidth, 390.f);
        g.setSample(dnaSample({500}), 0);
        g.setNumLanes(n);
        EXPECT_TRUE(std::isfinite(g.mLaneWidth));
        EXPECT_EQ(g.mBands.size(), 1u);
        EXPECT_TRUE(std::isfinite(g.mBands[0].mRect.y1));
    }
}

TEST(Gel, ConstrainLaneCountToSliderRange) {
    struct Case {
        int in, out;
    };
    for (Case c : {Case{3, 7}, Case{7, 7}, Case{12, 12}, Case{20, 20}, Case{25, 20}}) {
        Gel g;
        g.setLayout(390, 520, c.in, 20);
        // The count is clamped to the slider range of 7 to 20, and the width follows. The samples
        // vector never shrinks.
        g.constrainNumLanesToSliderMinMax();
        EXPECT_EQ(g.mNumLanes, c.out) << c.in;
        EXPECT_FLOAT_EQ(g.mLaneWidth, 390.f / float(c.out));
        EXPECT_EQ(g.mSamples.size(), size_t(std::max(c.in, c.out)));
    }
}

TEST(Gel, SlowestBandOfAFragmentIsItsLargestMultimer) {
    Gel g = startUpGel();
    auto s = dnaSample({1000, 500});
    s->mFragments[0].mAggregate.mWeights = {1, 1};
    g.setSample(s, 2);
    // Slowest means the band that travelled the least, here the dimer. An absent fragment or an
    // empty lane gives nullptr.
    const Band* b = g.getSlowestBandInFragment(2, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mAggregate, 2);
    EXPECT_EQ(g.getSlowestBandInFragment(2, 1)->mBases, 500);
    EXPECT_EQ(g.getSlowestBandInFragment(2, 5), nullptr);
    EXPECT_EQ(g.getSlowestBandInFragment(3, 0), nullptr);
    // At time 0 both multimers sit on the well: the earlier band wins the tie.
    g.setTime(0);
    // At time 0 both bands are level, so the first one in mBands is returned.
    EXPECT_EQ(g.getSlowestBandInFragment(2, 0)->mAggregate, 1);
}

TEST(Gel, RunSettersRecomputeEveryLane) {
    Gel g = startUpGel();
    g.setSample(dnaSample({1000}), 0);
    g.setSample(dnaSample({1000}), 6);
    float y70 = g.mBands[0].mRect.y1;
    g.setVoltage(140);
    EXPECT_GT(g.mBands[0].mRect.y1, y70);
    // Lanes 0 and 6 hold the same fragment, so both bands move together when the voltage changes.
    EXPECT_EQ(g.mBands[1].mRect.y1, g.mBands[0].mRect.y1);
    g.setTime(0);
    EXPECT_FLOAT_EQ(g.mBands[0].mRect.getCenter().y, g.getWellBounds(0).getCenter().y);
    g.setTime(1);
    g.setWellDamage(0.5f);
    EXPECT_EQ(g.mBands[1].mWellDamage, 0.5f);
    g.setBuffer(kBufferPresets[kBufferPresetTAE]);
    EXPECT_EQ(g.mBuffer, kBufferPresets[kBufferPresetTAE]);
    EXPECT_EQ(g.mBands.size(), 2u);
}

TEST(Gel, GlobalWarpInPlainWaterOnly) {
    Gel g = startUpGel();
    // The water distortion is on only for the plain water preset. Buffer(0, 0, 0, 1) does not
    // count as water.
    EXPECT_FALSE(g.getRenderGlobalWarp().mH2ODistort);
    g.setBuffer(kBufferPresets[kBufferPresetH2O]);
    EXPECT_TRUE(g.getRenderGlobalWarp().mH2ODistort);
    g.setBuffer(Buffer(0, 0, 0, 1));
    EXPECT_FALSE(g.getRenderGlobalWarp().mH2ODistort);
}
