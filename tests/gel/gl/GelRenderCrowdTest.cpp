// Past the crowding threshold, a crowded lane's bands are drawn together. While bands that meet
// keep band images of their own, the image is that of every band rendered alone; past the work
// budget, bands that meet share band images, and how far the image then differs is bounded as
// measured on gels just past the threshold.
#include "GelRenderGlTest.h"

#include "gel/GelRenderCombine.h"
#include "model/Buffer.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "model/testing/CrowdedSample.h"

#include <cmath>
#include <functional>
#include <iostream>

using namespace velmor;
using namespace velmor::test;
using velmor::testing::crowdedSample;

namespace {

std::shared_ptr<Gel> gelOf(int lanes, const std::shared_ptr<Sample>& sample) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, lanes, 20);
    for (int lane = 0; lane < lanes; ++lane)
        gel->setSample(sample, lane);
    return gel;
}

struct CrowdCase {
    const char* name;
    std::function<std::shared_ptr<Gel>()> make;
    // The largest channel difference from every band alone once crowded tracks share band images
    // (the shipped work budget), as measured, rounded up.
    int sharedSteps;
    // The share of lit channel values more than 3 steps off, as measured, rounded up.
    double beyond3;
    // Measured again with lanes sharing drawn bands whenever the budget is passed (shipped, only
    // past kMostDrawnBands drawn bands): the largest difference and the share beyond 3 steps.
    int acrossSteps = 0;
    double acrossBeyond3 = 0;
};

// Each just past the threshold: one lane holding one band more than a lane may hold alone, or
// the gel one band more than it may hold before its crowded lanes are combined.
const CrowdCase kCrowds[] = {
    {"one lane of spread sizes",
     [] { return gelOf(4, crowdedSample(int(CrowdedBands::kLaneBandsAlone) + 1, 1)); }, 160, 0.12},
    {"20 lanes, multimers", [] { return gelOf(20, crowdedSample(int(CrowdedBands::kGelBands / 40) + 1, 2)); },
     25, 0.18, 25, 0.17},
    {"plain water and damaged wells",
     [] {
         auto g = gelOf(20, crowdedSample(int(CrowdedBands::kGelBands / 20) + 1, 1));
         g->setBuffer(kBufferPresets[kBufferPresetH2O]);
         g->setWellDamage(0.5f);
         return g;
     },
     65, 0.26},
    {"overloaded bands among them",
     [] {
         auto s = crowdedSample(int(CrowdedBands::kLaneBandsAlone) + 1, 1);
         for (size_t i = 0; i < s->mFragments.size(); i += 200)
             s->mFragments[i].mMass = 400; // flames
         return gelOf(4, s);
     },
     155, 0.12},
    {"one size at one spot",
     [] { return gelOf(4, crowdedSample(int(CrowdedBands::kLaneBandsAlone) + 1, 1, 3000)); }, 255, 0.12},
};

// The share of the lit channel values of a that differ from b by more than steps.
double shareBeyond(const Surface8u& a, const Surface8u& b, int steps) {
    int64_t lit = 0, beyond = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int k = 0; k < 3; ++k) {
                const int va = a.pixel(x, y)[k], vb = b.pixel(x, y)[k];
                lit += va > 0 || vb > 0;
                beyond += std::abs(va - vb) > steps;
            }
    return lit ? double(beyond) / double(lit) : 0;
}

class GelRenderCrowd : public GlSuite {
protected:
    Surface8u renderWith(GelRender& r, bool combine, bool shipped = true) {
        r.mCombineCrowdedBands = combine;
        r.mCrowdWorkBudget = shipped ? CrowdedBands::kWorkBudget : int64_t(1) << 60;
        r.mCrowdDeepest = shipped ? CrowdedBands::kDeepest : 1 << 30;
        r.render();
        return readTarget(r.getComposite());
    }
};

} // namespace

TEST_F(GelRenderCrowd, CrowdedLanesDrawnTogetherMatchEveryBandAloneWhileTheirBandsDoNotMeet) {
    std::unique_ptr<GelRender> r = makeRenderer({390, 520}, 1);
    for (const CrowdCase& c : kCrowds) {
        std::shared_ptr<Gel> gel = c.make();
        ASSERT_TRUE(CrowdedBands::areCrowded(gel->mBands)) << c.name;
        r->setInput(gel->mBands, gel->getRenderGlobalWarp());
        const Surface8u alone = renderWith(*r, false);
        EXPECT_GT(litPixels(alone), 390 * 520 / 50) << c.name;
        // Bands that never meet, drawn together: the same image.
        const Surface8u apart = renderWith(*r, true, false);
        EXPECT_EQ(r->getSchedule().mShare, 1) << c.name;
        EXPECT_LE(maxChannelDifference(alone, apart), 1) << c.name;
        // Past the work budget, bands that meet share band images: their faint edges are summed
        // before a pass rounds them, where alone each rounds its own to black.
        const Surface8u shared = renderWith(*r, true);
        EXPECT_GT(r->getSchedule().mShare, 1) << c.name;
        EXPECT_FALSE(r->getSchedule().mAcrossLanes) << c.name;
        EXPECT_GT(r->getSchedule().mCombined, int(gel->mBands.size()) / 2) << c.name;
        EXPECT_LT(r->getSchedule().mBands, int(gel->mBands.size()) / 4) << c.name;
        const int steps = maxChannelDifference(alone, shared);
        const double beyond = shareBeyond(alone, shared, 3);
        std::cout << c.name << ": " << steps << " steps at most, " << beyond * 100
                  << " % of lit values beyond 3, " << r->getSchedule().mShare << " tracks a band\n";
        EXPECT_LE(steps, c.sharedSteps) << c.name;
        EXPECT_LT(beyond, c.beyond3) << c.name;
        if (c.acrossSteps > 0) {
            // Lanes sharing drawn bands: one smile map over their columns, their glows summed.
            r->mCrowdMostDrawn = 0;
            const Surface8u across = renderWith(*r, true);
            r->mCrowdMostDrawn = CrowdedBands::kMostDrawnBands;
            EXPECT_TRUE(r->getSchedule().mAcrossLanes) << c.name;
            const int acrossSteps = maxChannelDifference(alone, across);
            const double acrossBeyond = shareBeyond(alone, across, 3);
            std::cout << c.name << ", lanes sharing: " << acrossSteps << " steps at most, "
                      << acrossBeyond * 100 << " % of lit values beyond 3\n";
            EXPECT_LE(acrossSteps, c.acrossSteps) << c.name;
            EXPECT_LT(acrossBeyond, c.acrossBeyond3) << c.name;
        }
    }
}

TEST_F(GelRenderCrowd, AtContentScaleTwoBandsThatDoNotMeetStayWithinAFewSteps) {
    // Each member's rows are found as the rasteriser fills them at two pixels a point; measured:
    // 3 steps at most on the multimer lanes, none at one spot.
    std::unique_ptr<GelRender> r = makeRenderer({390, 520}, 2);
    for (size_t k : {size_t(1), size_t(3)}) {
        std::shared_ptr<Gel> gel = kCrowds[k].make();
        r->setInput(gel->mBands, gel->getRenderGlobalWarp());
        const Surface8u alone = renderWith(*r, false);
        EXPECT_LE(maxChannelDifference(alone, renderWith(*r, true, false)), 3) << kCrowds[k].name;
        EXPECT_EQ(r->getSchedule().mShare, 1) << kCrowds[k].name;
    }
}
