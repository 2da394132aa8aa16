// Loupes at crowded spots: past a threshold of bands or of weights to copy, a loupe holds no more
// fragments than it can show molecules, whatever lies behind its point; below it, one fragment
// per band as always.
#include "GelViewTestUtil.h"

#include "sample/SampleView.h"
#include "ui/Layout.h"

#include <numeric>

namespace velmor {
namespace {

using LoupeCrowdTest = test::GelViewFixture;

const glm::vec2 kSpot(80, 105);

// One band of fragment frag of lane 1, multimer 1, with its body at kSpot.
Band spotBand(int frag, float mass) {
    Band b;
    b.mLane = 1;
    b.mFragment = frag;
    b.mAggregate = 1;
    b.mRect = Rectf(60, 100, 100, 110);
    b.mUIRect = b.mRect;
    b.mMass = mass;
    b.mBrightness = 0.5f;
    return b;
}

size_t weightsOf(const Sample& sample) {
    size_t n = 0;
    for (const Sample::Fragment& f : sample.mFragments)
        n += f.mAggregate.mWeights.size();
    return n;
}

double massOf(const Sample& sample) {
    double m = 0.0;
    for (const Sample::Fragment& f : sample.mFragments)
        m += double(f.mMass);
    return m;
}

TEST_F(LoupeCrowdTest, PastEitherThresholdALoupeHoldsWhatItShows) {
    struct Case {
        size_t fragments;
        size_t weightsEach; // only the first is positive: one band per fragment
        bool crowded;
    };
    const Case cases[] = {{kCrowdedSpotBands, 1, false},
                          {kCrowdedSpotBands + 1, 1, true},
                          {65, 1000, false}, // 65,000 weights to copy
                          {66, 1000, true}};
    for (const Case& c : cases) {
        auto lane = std::make_shared<Sample>();
        lane->mFragments.resize(c.fragments);
        for (Sample::Fragment& f : lane->mFragments) {
            f.mBases = 3000;
            f.mMass = 100.f;
            f.mAggregate.mWeights.assign(c.weightsEach, 0.f);
            f.mAggregate.mWeights[0] = 1.f;
        }
        mView->setSample(1, lane);
        mGel->mBands.clear();
        double mass = 0.0;
        for (size_t i = 0; i < c.fragments; ++i) {
            mGel->mBands.push_back(spotBand(int(i), 1.f + float(i % 7)));
            mass += double(mGel->mBands.back().mMass) * 0.5;
        }
        DegradeFilter filter;
        auto sample = mView->makeSampleFromGelPos(kSpot, filter);
        const std::string what = std::to_string(c.fragments) + " x " + std::to_string(c.weightsEach);
        if (!c.crowded) {
            EXPECT_EQ(sample->mFragments.size(), c.fragments) << what;
            continue;
        }
        // Every band here asks for a share: as many as there are, up to the loupe's molecules.
        EXPECT_EQ(sample->mFragments.size(), std::min(c.fragments, kCrowdedSpotFragments)) << what;
        EXPECT_EQ(weightsOf(*sample), sample->mFragments.size()) << what << ": monomers, one weight each";
        EXPECT_NEAR(massOf(*sample), mass, mass * 1e-5) << what << ": the spot's mass is kept";
        for (const Sample::Fragment& f : sample->mFragments) {
            ASSERT_EQ(f.mOriginSample, lane) << what;
            ASSERT_TRUE(lane->isFragIndex(f.mOriginSampleFrag)) << what;
        }
    }
}

TEST_F(LoupeCrowdTest, ACrowdedSpotGivesAsManyFragmentsAsALoupeShowsMolecules) {
    auto loupe = mView->addLoupe(kSpot);
    ASSERT_TRUE(loupe);
    EXPECT_EQ(loupe->mBounds.getSize(), kLayout.mGelDetailViewSize);
    EXPECT_EQ(size_t(loupe->mMolecularSim.mMaxLiveParts), kCrowdedSpotFragments);
}

// Beside the ladder, 99 fragments of 14 kbp with 1,000 multimer weights of 1: 99,000 bands at
// the well, the most crowded spot the budgets admit.
TEST_F(LoupeCrowdTest, ALoupeAtTheWorstSpotIsBoundedByWhatItShows) {
    auto lane = std::make_shared<Sample>();
    lane->mFragments.resize(99);
    for (Sample::Fragment& f : lane->mFragments) {
        f.mBases = 14000;
        f.mMass = 100.f;
        f.mDegrade = 0.8f; // every band needs its pieces' length
        f.mAggregate.mWeights.assign(1000, 1.f);
    }
    mView->setSample(1, lane);
    const glm::vec2 spot = mGel->mBands.back().mRect.getCenter();
    ASSERT_GT(mView->pickBands(spot).size(), 90000u);

    auto loupe = mView->addLoupe(spot);
    ASSERT_TRUE(loupe);
    const Sample& sample = *loupe->mSample;
    EXPECT_LE(sample.mFragments.size(), kCrowdedSpotFragments);
    EXPECT_LE(weightsOf(sample), kCrowdedSpotFragments * size_t(MolecularSim::kMaxMembers));
    EXPECT_EQ(loupe->mMolecularSim.mDegradeFilter.mFragToBases.size(), sample.mFragments.size());
    for (const Sample::Fragment& f : sample.mFragments) {
        ASSERT_FALSE(f.mAggregate.mWeights.empty());
        EXPECT_EQ(f.mAggregate.mWeights.back(), 1.f);
        EXPECT_EQ(std::accumulate(f.mAggregate.mWeights.begin(), f.mAggregate.mWeights.end(), 0.f), 1.f);
    }
    const MolecularSim& sim = loupe->mMolecularSim;
    EXPECT_GT(sim.mParts.size(), 0u);
    size_t members = 0;
    for (const MolecularSim::Part& p : sim.mParts)
        members += p.mMulti.size();
    EXPECT_LE(members, size_t(sim.mMaxLiveMembers + MolecularSim::kMaxMembers));
}

TEST_F(LoupeCrowdTest, ALargeMultimerKeepsItsPiecesLengthPerMember) {
    // One band of a 1000-mer at a crowded spot is shown as a 64-mer: the length its filter gives
    // per member is the solved length over the true multimer, as it would be for the 1000-mer.
    auto lane = std::make_shared<Sample>();
    lane->mFragments.resize(kCrowdedSpotBands + 1);
    for (Sample::Fragment& f : lane->mFragments) {
        f.mBases = 3000;
        f.mMass = 100.f;
        f.mDegrade = 0.8f;
        f.mAggregate.mWeights.assign(1000, 0.f);
        f.mAggregate.mWeights.back() = 1.f;
    }
    mView->setSample(1, lane);
    const Band band = mGel->mBands.front();
    ASSERT_EQ(band.mAggregate, 1000);
    const glm::vec2 spot = band.mRect.getCenter();
    DegradeFilter filter;
    auto sample = mView->makeSampleFromGelPos(spot, filter);
    ASSERT_FALSE(sample->mFragments.empty());
    ASSERT_EQ(sample->mFragments[0].mAggregate.mWeights.size(), size_t(MolecularSim::kMaxMembers));
    const int solved = mView->solveBasePairForY(int(spot.y), *lane, band.mFragment, 1, 1000,
                                                mGel->getSimContext(*lane), nullptr);
    ASSERT_EQ(filter.mFragToBases.count(0), 1u);
    EXPECT_EQ(filter.mFragToBases.at(0) / MolecularSim::kMaxMembers, solved / 1000);
}

} // namespace
} // namespace velmor
