// What a view draws stays bounded by members, not only by molecules: samples of large multimers
// are scaled down by their members, molecules past seven members draw coarse outlines, and the
// dying never heap up, however slowly they fade.
#include "MoleculeTestUtil.h"
#include "platform/core/XmlTree.h"
#include "sample/MoleculeDraw.h"

#include <limits>

using namespace velmor;
using namespace velmor::testing;

namespace {

using Part = MolecularSim::Part;

class MolecularSimMembersTest : public MoleculeTest {};

const Rectf kLaneView(0, 0, 362, 520);

// n fragments at the top mass, each only as the multimer of the given size.
std::shared_ptr<Sample> multimerSample(int n, int multimer) {
    std::vector<Sample::Fragment> frags;
    std::vector<float> weights(size_t(multimer), 0.f);
    weights.back() = 1.f;
    for (int i = 0; i < n; ++i)
        frags.push_back(dnaFragment(500 + 90 * i, 175, weights));
    return makeSample(std::move(frags));
}

std::shared_ptr<Sample> ladder() {
    return std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
}

struct Members {
    int64_t live = 0;
    int64_t dead = 0;
    int deadParts = 0;
};

Members countMembers(const MolecularSim& sim) {
    Members m;
    for (const Part& p : sim.mParts) {
        if (p.mAlive) {
            m.live += int64_t(p.mMulti.size());
        } else {
            m.dead += int64_t(p.mMulti.size());
            ++m.deadParts;
        }
    }
    return m;
}

TEST_F(MolecularSimMembersTest, ALaneViewOfLargeMultimersIsBoundedByMembers) {
    // 150 fragments of 64-mers at the top mass ask for about 8,800 molecules of 64 members.
    struct Case {
        int fragments;
        int multimer;
    };
    for (const Case c : {Case{150, 64}, Case{150, 20}, Case{40, 1000}}) {
        MolecularSim sim;
        prepareSim(sim, kLaneView.getWidth(), kLaneView.getHeight(), multimerSample(c.fragments, c.multimer));
        ASSERT_EQ(sim.mMaxLiveMembers, 21082) << "a lane view's member cap";
        auto none = std::make_shared<SampleFragRef>();
        TriMesh mesh;
        for (int k = 1; k <= 400; ++k) {
            sim.setSample(sim.mSample, &sim.mDegradeFilter);
            sim.tick(false);
            const Members m = countMembers(sim);
            ASSERT_LE(m.live, sim.mMaxLiveMembers + MolecularSim::kMaxMembers) << c.multimer << " tick " << k;
            ASSERT_LE(m.dead, sim.mMaxLiveMembers) << c.multimer << " tick " << k;
        }
        sim.makeMoleculesMesh(none, none, mesh);
        const Members m = countMembers(sim);
        // Coarse members: their outline and centroid, and one point where a cut may add one.
        EXPECT_LE(mesh.getNumVertices(), size_t(m.live + m.dead) * (MolecularSim::kCoarseCirclePoints + 2));
        // Filled up to one of the caps: members, or what large members may cover.
        double area = 0.0, largest = 0.0;
        for (const Part& p : sim.mParts) {
            const double a = double(p.mMulti.size()) * 3.14159265 * double(p.mSize.x) * double(p.mSize.y);
            largest = std::max(largest, a);
            area += p.mAlive ? a : 0.0;
        }
        EXPECT_LE(area, double(sim.mMaxCoarseArea) + largest) << c.multimer;
        EXPECT_TRUE(m.live > sim.mMaxLiveMembers / 2 || area > double(sim.mMaxCoarseArea) / 2) << c.multimer;
    }
}

TEST_F(MolecularSimMembersTest, TargetsOfSevenMersAndLessNeverMeetTheMemberCap) {
    // A lane view full of 7-mers, the largest the editor offers, and mixes of them: the same
    // molecules with the member cap as without it.
    std::vector<std::shared_ptr<Sample>> samples = {ladder(), multimerSample(60, 7), multimerSample(60, 3)};
    std::vector<Sample::Fragment> mixed;
    for (int i = 0; i < 60; ++i)
        mixed.push_back(dnaFragment(300 + 100 * i, 175, {0.3f, 0.f, 0.2f, 1.f, 0.f, 0.7f, 2.f}));
    samples.push_back(makeSample(std::move(mixed)));
    for (size_t s = 0; s < samples.size(); ++s) {
        MolecularSim capped, free;
        prepareSim(capped, kLaneView.getWidth(), kLaneView.getHeight(), samples[s], 99);
        prepareSim(free, kLaneView.getWidth(), kLaneView.getHeight(), samples[s], 99);
        free.mMaxLiveMembers = std::numeric_limits<int>::max();
        for (int k = 1; k <= 300; ++k) {
            capped.tick(false);
            free.tick(false);
            ASSERT_EQ(capped.mParts.size(), free.mParts.size()) << "sample " << s << " tick " << k;
        }
        for (size_t i = 0; i < capped.mParts.size(); ++i) {
            ASSERT_EQ(capped.mParts[i].mLoc, free.mParts[i].mLoc) << "sample " << s;
            ASSERT_EQ(capped.mParts[i].mMulti.size(), free.mParts[i].mMulti.size()) << "sample " << s;
        }
    }
}

TEST_F(MolecularSimMembersTest, OnlyMoleculesOfMoreThanSevenMembersDrawCoarsely) {
    struct Case {
        int members;
        size_t verticesPerMember;
    };
    const size_t fine = getMoleculeUnitCircle().size() + 1;
    for (const Case c : {Case{1, fine}, Case{7, fine}, Case{8, MolecularSim::kCoarseCirclePoints + 1},
                         Case{64, MolecularSim::kCoarseCirclePoints + 1}}) {
        const Part p = oldPart(0, c.members);
        EXPECT_EQ(p.makeMesh(ColorA(0, 0, 0, 1), 0.f)->getNumVertices(),
                  size_t(c.members) * c.verticesPerMember)
            << c.members;
    }
}

TEST_F(MolecularSimMembersTest, TheFrameMeshPlacesCoarseMembersAsTheirOwnMeshDoes) {
    // The frame mesh writes a large molecule's members straight in; the molecule's own mesh, moved
    // by its root transform, has the same points (whole and cut members).
    for (float length : {1.f, 0.6f}) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 0)}));
        Part p = oldPart(0, 20);
        p.mSize = {6, 4};
        p.mAngle = 0.7f;
        p.mLength = length;
        for (size_t k = 0; k < p.mMulti.size(); ++k)
            p.mMulti[k].mAngle = 0.3f * float(k);
        sim.mParts = {p};
        auto none = std::make_shared<SampleFragRef>();
        TriMesh frame;
        sim.makeMoleculesMesh(none, none, frame);
        TriMeshRef own = p.makeMesh(ColorA(p.mColor, p.mFade), 0.f);
        ASSERT_EQ(frame.getNumVertices(), own->getNumVertices()) << length;
        ASSERT_EQ(frame.getIndices(), own->getIndices()) << length;
        const glm::mat4 root = p.getRootTransform();
        for (size_t i = 0; i < own->getNumVertices(); ++i) {
            const glm::vec2 q = own->getPositions()[i];
            const glm::vec4 moved = root * glm::vec4(q, 0.f, 1.f);
            EXPECT_NEAR(frame.getPositions()[i].x, moved.x, 1e-3f) << length << " vertex " << i;
            EXPECT_NEAR(frame.getPositions()[i].y, moved.y, 1e-3f) << length << " vertex " << i;
        }
    }
}

TEST_F(MolecularSimMembersTest, SlowFadesKeepNoMoreDyingThanTheViewsCap) {
    // Old age at 20 ticks: every molecule dies young and fades over 500 ticks (0.002) or never
    // (1e-9, which cannot change a fade of 1, so the dead leave at once).
    tuning().PartSimIsOldAgeDeathEnabled = true;
    tuning().MaxAge = 20;
    for (float step : {0.002f, 1e-9f}) {
        tuning().FadeOutStep = step;
        MolecularSim sim;
        prepareSim(sim, kLaneView.getWidth(), kLaneView.getHeight(), ladder());
        int mostDead = 0;
        for (int k = 1; k <= 1500; ++k) {
            sim.tick(false);
            const Members m = countMembers(sim);
            ASSERT_LE(m.deadParts, sim.mMaxLiveParts) << step << " tick " << k;
            mostDead = std::max(mostDead, m.deadParts);
        }
        if (step == 0.002f)
            EXPECT_EQ(mostDead, sim.mMaxLiveParts) << "the dying fill up to the cap and stay there";
        else
            EXPECT_EQ(mostDead, 0);
    }
}

TEST_F(MolecularSimMembersTest, TheFaintestDyingLeaveFirst) {
    tuning().FadeOutStep = 0.01f;
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 0)})); // no spawns
    sim.mTimeScale = 0;
    sim.mMaxLiveParts = 3;
    const float fades[] = {0.9f, 0.3f, 0.5f, 0.3f, 0.8f};
    for (float fade : fades) {
        Part p = oldPart(0);
        p.mAlive = false;
        p.mFade = fade;
        sim.mParts.push_back(p);
    }
    sim.tick(false);
    // The 0.3s leave (both fainter than the rest); the others keep their order.
    ASSERT_EQ(sim.mParts.size(), 3u);
    EXPECT_FLOAT_EQ(sim.mParts[0].mFade, 0.89f);
    EXPECT_FLOAT_EQ(sim.mParts[1].mFade, 0.49f);
    EXPECT_FLOAT_EQ(sim.mParts[2].mFade, 0.79f);
}

} // namespace
