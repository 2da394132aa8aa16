// Past the crowding threshold, a crowded lane's bands are drawn together on targets of 16-bit
// channels. The image is then that of every band rendered alone with passes that round 256 times
// finer (the exact image), within a few steps; it is not that of every band alone at 8 bits, which
// rounds each faint band's edges to black. Normal gels keep their 8-bit image, within two steps
// of the exact one.
#include "GelRenderGlTest.h"

#include "gel/GelRenderCombine.h"
#include "model/Buffer.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "model/testing/CrowdedGel.h"
#include "model/testing/CrowdedSample.h"
#include "platform/core/XmlTree.h"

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
    // The largest channel difference from the exact image once crowded tracks share band images
    // (the shipped work budget), as measured.
    int sharedSteps;
    // The share of lit channel values more than 1 step off, as measured, rounded up.
    double beyond1;
};

// Each just past the threshold: one lane holding one band more than a lane may hold alone, or
// the gel one band more than it may hold before its crowded lanes are combined.
const CrowdCase kCrowds[] = {
    {"one lane of spread sizes",
     [] { return gelOf(4, crowdedSample(int(CrowdedBands::kLaneBandsAlone) + 1, 1)); }, 1, 0},
    {"20 lanes, multimers", [] { return gelOf(20, crowdedSample(int(CrowdedBands::kGelBands / 40) + 1, 2)); },
     1, 0},
    {"plain water and damaged wells",
     [] {
         auto g = gelOf(20, crowdedSample(int(CrowdedBands::kGelBands / 20) + 1, 1));
         g->setBuffer(kBufferPresets[kBufferPresetH2O]);
         g->setWellDamage(0.5f);
         return g;
     },
     1, 0},
    {"overloaded bands among them",
     [] {
         auto s = crowdedSample(int(CrowdedBands::kLaneBandsAlone) + 1, 1);
         for (size_t i = 0; i < s->mFragments.size(); i += 200)
             s->mFragments[i].mMass = 400; // flames
         return gelOf(4, s);
     },
     3, 0.002},
    {"one size at one spot",
     [] { return gelOf(4, crowdedSample(int(CrowdedBands::kLaneBandsAlone) + 1, 1, 3000)); }, 6, 0.1},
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

// Whether a renderer of its size takes the gel past the crowding threshold at the scale.
bool crowdedAt(const Gel& gel, float scale = 1) {
    PassSetup setup;
    setup.mGelSize = {390, 520};
    setup.mScale = scale;
    setup.mPixelSize = {int(390 * scale), int(520 * scale)};
    setup.mGrey = gel.getRenderGlobalWarp().mH2ODistort ? GelRenderTuning().mH2ODistortFaint : 1.f;
    std::vector<BandPlan> plans;
    for (const Band& b : gel.mBands)
        plans.push_back(planBand(b, setup));
    return CrowdedBands::areCrowded(gel.mBands, plans, scale);
}

std::shared_ptr<Gel> atTime(std::shared_ptr<Gel> gel, float time) {
    gel->setTime(time);
    return gel;
}

std::shared_ptr<Gel> ladderGel(int lanes) {
    auto ladder = std::make_shared<Sample>(XmlTree::load(shippedAssets() / "palette" / "1kbladder.xml"));
    return gelOf(lanes, ladder);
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
    // Every band alone, each pass rounding to 16 bits.
    Surface8u exactImage(const Gel& gel, float scale = 1) {
        std::unique_ptr<GelRender> exact = makeRenderer({390, 520}, scale);
        exact->mFineTargets = true;
        exact->setInput(gel.mBands, gel.getRenderGlobalWarp());
        return renderWith(*exact, false);
    }
};

} // namespace

TEST_F(GelRenderCrowd, CrowdedLanesDrawnTogetherStayWithinAFewStepsOfTheExactImage) {
    std::unique_ptr<GelRender> r = makeRenderer({390, 520}, 1);
    for (const CrowdCase& c : kCrowds) {
        std::shared_ptr<Gel> gel = c.make();
        ASSERT_TRUE(crowdedAt(*gel)) << c.name;
        const Surface8u exact = exactImage(*gel);
        EXPECT_GT(litPixels(exact), 390 * 520 / 50) << c.name;
        r->setInput(gel->mBands, gel->getRenderGlobalWarp());
        // Every band alone at 8 bits: each faint band's edges round to black in every pass, and
        // a thousand of them are black together where their light is not.
        const Surface8u alone = renderWith(*r, false);
        EXPECT_GT(maxChannelDifference(alone, exact), 20) << c.name;
        // Bands that never meet, drawn together: the exact image.
        const Surface8u apart = renderWith(*r, true, false);
        EXPECT_EQ(r->getSchedule().mShare, 1) << c.name;
        EXPECT_LE(maxChannelDifference(apart, exact), 1) << c.name;
        // Past the work budget, bands that meet share band images, drawn at a fraction of their
        // grey and added back at that many times: their roundings grow as much.
        const Surface8u shared = renderWith(*r, true);
        EXPECT_GT(r->getSchedule().mShare, 1) << c.name;
        EXPECT_FALSE(r->getSchedule().mAcrossLanes) << c.name;
        EXPECT_GT(r->getSchedule().mCombined, int(gel->mBands.size()) / 2) << c.name;
        EXPECT_LT(r->getSchedule().mBands, int(gel->mBands.size()) / 4) << c.name;
        const int steps = maxChannelDifference(shared, exact);
        const double beyond = shareBeyond(shared, exact, 1);
        std::cout << c.name << ": " << steps << " steps at most, " << beyond * 100 << " % of lit values beyond 1, "
                  << r->getSchedule().mShare << " tracks a band\n";
        EXPECT_LE(steps, c.sharedSteps) << c.name;
        EXPECT_LE(beyond, c.beyond1) << c.name;
        EXPECT_LT(shareBeyond(shared, exact, 3), 0.015) << c.name;
        // Lanes sharing drawn bands: one smile map over their columns, their glows summed.
        r->mCrowdMostDrawn = 0;
        const Surface8u across = renderWith(*r, true);
        r->mCrowdMostDrawn = CrowdedBands::kMostDrawnBands;
        if (&c == &kCrowds[1]) {
            EXPECT_TRUE(r->getSchedule().mAcrossLanes);
        }
        EXPECT_LE(maxChannelDifference(across, exact), c.sharedSteps) << c.name;
        EXPECT_LE(shareBeyond(across, exact, 1), c.beyond1) << c.name;
    }
}

TEST_F(GelRenderCrowd, AtContentScaleTwoBandsThatDoNotMeetStayWithinAFewSteps) {
    // Each member's rows are found as the rasteriser fills them at two pixels a point; measured:
    // one step at most.
    std::unique_ptr<GelRender> r = makeRenderer({390, 520}, 2);
    for (size_t k : {size_t(1), size_t(3)}) {
        std::shared_ptr<Gel> gel = kCrowds[k].make();
        r->setInput(gel->mBands, gel->getRenderGlobalWarp());
        const int steps = maxChannelDifference(exactImage(*gel, 2), renderWith(*r, true, false));
        std::cout << kCrowds[k].name << " at scale 2: " << steps << " steps at most\n";
        EXPECT_LE(steps, 1) << kCrowds[k].name;
        EXPECT_EQ(r->getSchedule().mShare, 1) << kCrowds[k].name;
    }
}

TEST_F(GelRenderCrowd, NormalGelsKeepTheirEightBitImageAfterACrowdedOne) {
    // The ladder gel at 8 bits is within two steps of its exact image, and a renderer that drew a
    // crowded gel on finer targets draws it byte for byte as a fresh one does.
    std::shared_ptr<Gel> ladder = ladderGel(20);
    ASSERT_FALSE(crowdedAt(*ladder));
    std::unique_ptr<GelRender> fresh = makeRenderer({390, 520}, 1);
    fresh->setInput(ladder->mBands, ladder->getRenderGlobalWarp());
    const Surface8u before = renderWith(*fresh, true);
    EXPECT_LE(maxChannelDifference(before, exactImage(*ladder)), 2);
    std::unique_ptr<GelRender> r = makeRenderer({390, 520}, 1);
    std::shared_ptr<Gel> crowded = kCrowds[1].make();
    r->setInput(crowded->mBands, crowded->getRenderGlobalWarp());
    renderWith(*r, true);
    ASSERT_GT(r->getSchedule().mCombined, 0);
    r->setInput(ladder->mBands, ladder->getRenderGlobalWarp());
    EXPECT_EQ(maxChannelDifference(before, renderWith(*r, true)), 0);
}

TEST_F(GelRenderCrowd, LanesPastTheWorkOrPileThresholdStayWithinAFewStepsOfTheExactImage) {
    // Below the band counts, past the cost of drawing every band alone (each smeared band's
    // passes cover its lane down to its smear's end, and each band costs draws of its own) or
    // past the bands one row of a lane may hold. Alone at 8 bits, faint bands round to black pass
    // by pass; drawn together on 16-bit targets they are within a few steps of the exact image
    // (measured: 2, 1, 1, 1, 1 and 3 steps).
    struct SmearCase {
        const char* name;
        std::shared_ptr<Gel> gel;
        float scale;
        int steps;
        double beyond1;
    };
    using velmor::testing::smearedGel;
    const SmearCase cases[] = {
        {"5 lanes of 2,000 bands degraded 1.5", smearedGel(5, 400, 1.5f), 1, 2, 0.0001},
        {"5 lanes of 2,000 bands undegraded, just past", smearedGel(5, 400, 0), 1, 1, 0},
        // Past only for the cost of their bands alone, not their pixels or piles.
        {"5 lanes of 2,000 bands undegraded, halfway along their run", atTime(smearedGel(5, 400, 0), 0.5f), 1,
         1, 0},
        {"20 lanes of 500 bands degraded 1.5, early in their run", atTime(smearedGel(20, 100, 1.5f), 0.2f), 1,
         1, 0},
        {"3 lanes of 200 bands degraded 1.5, past only at scale 2", smearedGel(3, 40, 1.5f), 2, 1, 0},
        {"5 lanes of 1,001 bands of one size at one spot",
         velmor::testing::gelOfLanes(5, crowdedSample(int(CrowdedBands::kDeepestAlone) + 1, 1, 3000)), 1, 3,
         0.06},
    };
    for (const SmearCase& c : cases) {
        ASSERT_LE(c.gel->mBands.size(), CrowdedBands::kGelBands) << c.name;
        ASSERT_LE(c.gel->mBands.size() / size_t(c.gel->mNumLanes), CrowdedBands::kLaneBandsAlone) << c.name;
        ASSERT_TRUE(crowdedAt(*c.gel, c.scale)) << c.name;
        ASSERT_EQ(crowdedAt(*c.gel, 1), c.scale == 1) << c.name;
        std::unique_ptr<GelRender> r = makeRenderer({390, 520}, c.scale);
        r->setInput(c.gel->mBands, c.gel->getRenderGlobalWarp());
        const Surface8u drawn = renderWith(*r, true);
        EXPECT_GT(r->getSchedule().mCombined, int(c.gel->mBands.size()) / 2) << c.name;
        EXPECT_TRUE(r->getSchedule().mFineTargets) << c.name;
        const int share = r->getSchedule().mShare;
        const Surface8u alone = renderWith(*r, false);
        const Surface8u exact = exactImage(*c.gel, c.scale);
        EXPECT_GT(litPixels(exact), 390 * 520 / 50) << c.name;
        const int steps = maxChannelDifference(drawn, exact);
        const double beyond = shareBeyond(drawn, exact, 1);
        std::cout << c.name << ": " << steps << " steps at most, " << beyond * 100
                  << " % of lit values beyond 1, " << shareBeyond(drawn, exact, 3) * 100 << " % beyond 3, "
                  << share << " tracks a band; alone at 8 bits " << maxChannelDifference(alone, exact)
                  << " steps, " << shareBeyond(alone, exact, 3) * 100 << " % beyond 3\n";
        EXPECT_LE(steps, c.steps) << c.name;
        EXPECT_LE(beyond, c.beyond1) << c.name;
        EXPECT_LT(shareBeyond(drawn, exact, 3), 0.015) << c.name;
        EXPECT_GT(maxChannelDifference(alone, exact), 20) << c.name;
    }
}
