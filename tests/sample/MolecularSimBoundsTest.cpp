// The molecule animation stays bounded per view: the live molecules are capped, and a fade-out
// that can never end counts as none.
#include "MoleculeTestUtil.h"
#include "platform/core/XmlTree.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <numeric>

using namespace velmor;
using namespace velmor::testing;

namespace {

using Part = MolecularSim::Part;

class MolecularSimBoundsTest : public MoleculeTest {};

const Rectf kLaneView(0, 0, 362, 520);

// n one-band fragments of about 38 molecules each in a lane view.
std::shared_ptr<Sample> crowdedSample(int n) {
    std::vector<Sample::Fragment> frags;
    for (int i = 0; i < n; ++i)
        frags.push_back(dnaFragment(100 + i % 13000, 72));
    return makeSample(std::move(frags));
}

// Whole and fractional targets, dye entries among them: scaling would round them otherwise.
std::shared_ptr<Sample> mixedSample() {
    std::vector<Sample::Fragment> frags;
    for (int i = 0; i < 40; ++i) {
        frags.push_back(dnaFragment(200 + 300 * i, 0.002f + 4.3f * float(i % 9), {1.f, 0.5f}));
        if (i % 13 == 0)
            frags.push_back(dyeEntry(i % 4, 0.05f));
    }
    return makeSample(std::move(frags));
}

int targetSum(const MolecularSim& sim) {
    std::vector<int> targets;
    sim.getTargets(targets);
    return std::accumulate(targets.begin(), targets.end(), 0);
}

void expectSameParts(const MolecularSim& a, const MolecularSim& b, int tick) {
    ASSERT_EQ(a.mParts.size(), b.mParts.size()) << "tick " << tick;
    for (size_t i = 0; i < a.mParts.size(); ++i) {
        ASSERT_EQ(a.mParts[i].mFrag, b.mParts[i].mFrag) << "tick " << tick << " part " << i;
        ASSERT_EQ(a.mParts[i].mLoc, b.mParts[i].mLoc) << "tick " << tick << " part " << i;
        ASSERT_EQ(a.mParts[i].mAlive, b.mParts[i].mAlive) << "tick " << tick << " part " << i;
        ASSERT_EQ(a.mParts[i].mMulti.size(), b.mParts[i].mMulti.size()) << "tick " << tick;
    }
}

TEST_F(MolecularSimBoundsTest, NormalSamplesStayBelowTheCap) {
    // The built-in ladder, and four dozen fragments at the top mass as trimer mixes.
    auto ladder = std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
    std::vector<Sample::Fragment> frags;
    for (int i = 0; i < 48; ++i)
        frags.push_back(dnaFragment(500 + 250 * i, GelSim::kTuning.mSampleMassHigh, {1.f, 1.f, 1.f}));
    for (const auto& sample : {ladder, makeSample(frags)}) {
        MolecularSim sim;
        sim.setBounds(kLaneView);
        sim.setSample(sample, nullptr);
        EXPECT_LT(targetSum(sim), sim.mMaxLiveParts) << sample->mFragments.size();
    }
}

TEST_F(MolecularSimBoundsTest, ASampleAtOrJustUnderTheCapIsUnchanged) {
    MolecularSim reference;
    prepareSim(reference, 362, 520, mixedSample(), 77);
    reference.mMaxLiveParts = std::numeric_limits<int>::max();
    const int sum = targetSum(reference);
    ASSERT_GT(sum, 300);

    for (int cap : {sum, sum + 1}) {
        MolecularSim free;
        prepareSim(free, 362, 520, mixedSample(), 77);
        free.mMaxLiveParts = std::numeric_limits<int>::max();
        MolecularSim capped;
        prepareSim(capped, 362, 520, mixedSample(), 77);
        capped.mMaxLiveParts = cap;
        for (int k = 1; k <= 300; ++k) {
            free.tick(false);
            capped.tick(false);
            expectSameParts(free, capped, k);
        }
        EXPECT_EQ(drawsBetween(free.mRand, capped.mRand, 0), 0) << cap;
    }
}

TEST_F(MolecularSimBoundsTest, ScaledTargetsShareTheCapInProportion) {
    // Each fragment asks for 50 molecules (400 x 400 at the top mass); 7 of them share 100.
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample(std::vector<Sample::Fragment>(7, dnaFragment(1000, 175))));
    sim.mMaxLiveParts = 100;
    std::vector<int> targets;
    sim.getTargets(targets);
    EXPECT_EQ(targets, (std::vector<int>{14, 15, 14, 14, 14, 15, 14}));

    // A fragment asking for next to nothing gets no share; a dye entry none either.
    sim.mSample->mFragments.push_back(dnaFragment(1000, 1e-6f));
    sim.mSample->mFragments.push_back(dyeEntry(0, 175));
    sim.setSample(sim.mSample, nullptr);
    sim.getTargets(targets);
    EXPECT_EQ(std::accumulate(targets.begin(), targets.end(), 0), 100);
    EXPECT_EQ(targets[7], 0);
    EXPECT_EQ(targets[8], 0);

    // The same at every tick: frozen, the population fills the cap and holds it.
    sim.mTimeScale = 0;
    for (int k = 0; k < 30; ++k)
        sim.tick(false);
    EXPECT_EQ(liveCount(sim), 100);
    std::vector<int> perFrag(9, 0);
    for (const Part& p : sim.mParts)
        ++perFrag[size_t(p.mFrag)];
    EXPECT_EQ(perFrag, (std::vector<int>{14, 15, 14, 14, 14, 15, 14, 0, 0}));
}

TEST_F(MolecularSimBoundsTest, TheCapFollowsTheArea) {
    struct Case {
        float w, h;
        int cap;
    };
    const Case cases[] = {{400, 400, 2560}, {362, 520, 3011}, {171, 171, 467}, {0, 171, 0}, {-171, 171, 0}};
    for (const Case& c : cases) {
        MolecularSim sim;
        sim.setBounds(Rectf(0, 0, c.w, c.h));
        EXPECT_EQ(sim.mMaxLiveParts, c.cap) << c.w << " x " << c.h;
    }
}

TEST_F(MolecularSimBoundsTest, TenThousandFragmentsHoldTheCap) {
    // A lane view frozen and moving, and a frozen loupe filled by its preroll.
    struct Case {
        float w, h, timeScale;
        int ticks;
    };
    for (const Case& c : {Case{362, 520, 0.f, 5}, Case{362, 520, 1.f, 200}, Case{171, 171, 0.f, 0}}) {
        MolecularSim sim;
        prepareSim(sim, c.w, c.h, crowdedSample(10000));
        sim.mTimeScale = c.timeScale;
        const int cap = sim.mMaxLiveParts;
        EXPECT_EQ(targetSum(sim), cap);
        for (int k = 1; k <= c.ticks; ++k) {
            sim.tick(false);
            ASSERT_LE(liveCount(sim), cap) << "tick " << k;
        }
        if (c.ticks == 0)
            sim.preroll();
        if (c.timeScale == 0.f)
            EXPECT_EQ(liveCount(sim), cap) << c.w;
        else
            EXPECT_GE(liveCount(sim), cap * 95 / 100);
        // Molecules that drift out fade for 20 ticks: a few hundred at most.
        EXPECT_LE(sim.mParts.size(), size_t(cap) * 3 / 2) << c.timeScale;
    }
}

TEST_F(MolecularSimBoundsTest, NoSpawnPassesTheCapWhileASurplusIsCulled) {
    // Fragment 0 has one molecule over its target of 100 (a cull chance of 1 %), fragment 1
    // none of its 1, and the targets add up to the cap: the view is full until the surplus dies.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175), dnaFragment(1000, 0.04f)}), seed);
        sim.mPopulationScale = 2;
        sim.mTimeScale = 0;
        std::vector<int> targets;
        sim.getTargets(targets);
        ASSERT_EQ(targets, (std::vector<int>{100, 1}));
        sim.mMaxLiveParts = 101;
        sim.mParts.assign(101, oldPart(0));
        for (int k = 1; k <= 5; ++k) {
            sim.tick(false);
            ASSERT_LE(liveCount(sim), 101) << "seed " << seed << " tick " << k;
        }
    }
}

TEST_F(MolecularSimBoundsTest, TargetCountsFollowMassTuningAndDeletions) {
    // setSample runs every frame and keeps target counts whose inputs did not change: a sim that
    // had seen the old state against one that sees only the new.
    struct Case {
        const char* what;
        void (*change)(MolecularSim&);
    };
    const Case cases[] = {
        {"mass", [](MolecularSim& sim) { sim.mSample->mFragments[1].mMass = 40; }},
        {"NaN mass", [](MolecularSim& sim) { sim.mSample->mFragments[1].mMass = std::nanf(""); }},
        {"per mass high", [](MolecularSim&) { MolecularSim::gTuning.NumPartsPerMassHigh = 80; }},
        {"exponent", [](MolecularSim&) { MolecularSim::gTuning.NumPartsExp = 0.75f; }},
        {"sample mass high", [](MolecularSim&) { GelSim::gTuning.mSampleMassHigh = 100; }},
        {"deletion", [](MolecularSim& sim) { sim.deleteFragment(0); }},
    };
    const MolecularSimTuning savedSim = MolecularSim::gTuning;
    const GelSim::Tuning savedGel = GelSim::gTuning;
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 400, 400,
                   makeSample({dnaFragment(1000, 175), dnaFragment(500, 10), dnaFragment(200, 60)}));
        c.change(sim);
        sim.setSample(sim.mSample, nullptr);
        MolecularSim fresh;
        prepareSim(fresh, 400, 400, sim.mSample);
        ASSERT_EQ(sim.mFrags.size(), fresh.mFrags.size()) << c.what;
        for (size_t i = 0; i < sim.mFrags.size(); ++i)
            EXPECT_EQ(sim.mFrags[i].mTargetPop, fresh.mFrags[i].mTargetPop) << c.what << " " << i;
        MolecularSim::gTuning = savedSim;
        GelSim::gTuning = savedGel;
    }
}

TEST_F(MolecularSimBoundsTest, ChancesOfOneTickDoNotCarryOverToTheNext) {
    // A target of 0 kills every molecule; back at full mass the newcomers live on.
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
    sim.mTimeScale = 0;
    for (int k = 0; k < 50; ++k)
        sim.tick(false);
    sim.mSample->mFragments[0].mMass = 0;
    sim.setSample(sim.mSample, nullptr);
    sim.tick(false);
    ASSERT_EQ(liveCount(sim), 0);
    sim.mSample->mFragments[0].mMass = 175;
    sim.setSample(sim.mSample, nullptr);
    for (int k = 0; k < 20; ++k)
        sim.tick(false);
    EXPECT_EQ(liveCount(sim), 20);

    // Old monomers where dimers are wanted get a misfit chance; once monomers are wanted they stay.
    MolecularSim misfit;
    prepareSim(misfit, 400, 400, makeSample({dnaFragment(1000, 175, {0.f, 1.f})}));
    misfit.mTimeScale = 0;
    misfit.mParts.assign(50, oldPart(0));
    misfit.tick(false);
    misfit.mSample->mFragments[0].mAggregate.mWeights = {1.f, 0.f};
    misfit.setSample(misfit.mSample, nullptr);
    const int survivors = liveCount(misfit);
    for (int k = 0; k < 300; ++k)
        misfit.tick(false);
    EXPECT_EQ(liveCount(misfit), 50);
    for (int i = 0; i < survivors; ++i)
        EXPECT_TRUE(misfit.mParts[size_t(i)].mAlive) << i;
}

TEST_F(MolecularSimBoundsTest, JitterMovesPartsOnlyWhileTimeRuns) {
    for (float timeScale : {0.f, 1.f}) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
        sim.mTimeScale = timeScale;
        sim.mMaxLiveParts = 1;
        sim.mParts = {oldPart(0)};
        int moved = 0;
        for (int k = 0; k < 10; ++k) {
            const glm::vec2 before = sim.mParts[0].mLoc;
            sim.tick(false);
            const float step = glm::length(sim.mParts[0].mLoc - before);
            moved += step > 0.f ? 1 : 0;
            ASSERT_LE(step, 0.75f) << timeScale;
        }
        EXPECT_EQ(moved, timeScale == 0.f ? 0 : 10);
    }
}

TEST_F(MolecularSimBoundsTest, APartDiesJustPastTheBoundsGrownByItsHalfAxis) {
    // Half axes (2, 2) in 400 x 400: alive up to 2 points past every edge.
    struct Case {
        glm::vec2 loc;
        bool alive;
    };
    const Case cases[] = {{{402, 200}, true},     {{402.01f, 200}, false}, {{-2, 200}, true},
                          {{-2.01f, 200}, false}, {{200, 402}, true},      {{200, 402.01f}, false},
                          {{200, -2}, true},      {{200, -2.01f}, false}};
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
        sim.mTimeScale = 0;
        Part p = oldPart(0);
        p.mLoc = c.loc;
        sim.mParts = {p};
        sim.tick(false);
        EXPECT_EQ(sim.mParts[0].mAlive, c.alive) << c.loc.x << ", " << c.loc.y;
    }
}

TEST_F(MolecularSimBoundsTest, EveryFadeOutThatEndsIsShown) {
    // Ticks until a dead molecule at full opacity leaves, as float steps take it to 0 (a step
    // that does not divide 1 leaves a remainder for one tick more); a step that no longer
    // changes a fade of 1 (2^-25 rounds back to 1) never ends, and such a molecule leaves at once.
    const float slowBefore = 1.f / 512.f;
    struct Case {
        float step;
        int ticksToLeave;
    };
    const Case cases[] = {{0.25f, 4},    {slowBefore, 512}, {std::nextafter(slowBefore, 0.f), 513},
                          {0.002f, 501}, {0.001f, 1001},    {0x1p-24f, 1 << 24},
                          {0x1p-25f, 1}, {1e-9f, 1},        {0.f, 1}};
    for (const Case& c : cases) {
        tuning().FadeOutStep = c.step;
        EXPECT_EQ(MolecularSim::fadeOutEnds(c.step), c.ticksToLeave > 1) << c.step;
        if (c.ticksToLeave > 4096)
            continue; // 2^24 ticks: the table above is enough
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 0)})); // no spawns
        sim.mTimeScale = 0;
        Part dead = oldPart(0);
        dead.mAlive = false;
        dead.mFade = 1.f;
        sim.mParts = {dead};
        for (int k = 1; k < c.ticksToLeave; ++k) {
            sim.tick(false);
            ASSERT_EQ(sim.mParts.size(), 1u) << c.step << " tick " << k;
            ASSERT_GT(sim.mParts[0].mFade, 0.f) << c.step << " tick " << k;
        }
        sim.tick(false);
        EXPECT_TRUE(sim.mParts.empty()) << c.step;
    }
}

TEST_F(MolecularSimBoundsTest, WithATinyFadeOutStepTheLadderStopsGrowing) {
    tuning().FadeOutStep = 1e-9f;
    MolecularSim sim;
    prepareSim(sim, 362, 520,
               std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml")));
    const int sum = targetSum(sim);
    int shortAfterFilling = 0; // ticks after which a molecule had died and awaited its successor
    for (int k = 1; k <= 600; ++k) {
        sim.tick(false);
        ASSERT_EQ(sim.mParts.size(), size_t(liveCount(sim))) << "tick " << k;
        ASSERT_LE(liveCount(sim), sum) << "tick " << k;
        shortAfterFilling += k > 100 && liveCount(sim) < sum ? 1 : 0;
    }
    EXPECT_GT(shortAfterFilling, 0);
}

} // namespace
