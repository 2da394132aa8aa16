// What a frame draws of a view's molecules stays bounded whatever their size: past a threshold of
// cover counted over every member of every molecule, only the topmost molecules are drawn, up to a
// bounded cover; normal samples never reach the threshold and draw every molecule.
#include "MoleculeTestUtil.h"
#include "platform/core/XmlTree.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

using namespace velmor;
using namespace velmor::testing;

namespace {

using Part = MolecularSim::Part;

class MolecularSimCoverageTest : public MoleculeTest {};

const Rectf kLaneView(0, 0, 362, 520);
const Rectf kLoupe(0, 0, 171, 171);

// n fragments of 14 kbp at the top mass, every molecule a 7-mer (the editor's multimer graph at
// its 7-mer column), of the given aspect ratio: the editor's sliders at their limits.
std::shared_ptr<Sample> longSevenMers(int n, float aspect) {
    std::vector<Sample::Fragment> frags;
    for (int i = 0; i < n; ++i) {
        frags.push_back(dnaFragment(14000, GelSim::kTuning.mSampleMassHigh, {0, 0, 0, 0, 0, 0, 1}));
        frags.back().mAspectRatio = aspect;
    }
    return makeSample(std::move(frags));
}

std::shared_ptr<Sample> ladder() {
    return std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
}

// A lane of the editors' fullest gel: 30 fragments of 7 multimers, sizes and masses across the
// sliders, degraded as given.
std::shared_ptr<Sample> editorsLane(int lane, float degrade) {
    std::vector<Sample::Fragment> frags;
    for (int i = 0; i < 30; ++i) {
        frags.push_back(
            dnaFragment(100 + 450 * i + 7 * lane, 5.f + 6.f * float(i), std::vector<float>(7, 1.f)));
        frags.back().mDegrade = degrade;
        frags.back().mAspectRatio = 1.f + float(i % 4);
    }
    return makeSample(std::move(frags));
}

// The area a mesh's triangles cover, each counted: what drawing it fills.
double meshArea(const TriMesh& mesh) {
    const std::vector<glm::vec2>& v = mesh.getPositions();
    const std::vector<uint32_t>& idx = mesh.getIndices();
    double area = 0.0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::dvec2 a(v[idx[t]]), b(v[idx[t + 1]]), c(v[idx[t + 2]]);
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    return area;
}

double coverOf(const MolecularSim& sim, size_t first = 0) {
    double cover = 0.0;
    for (size_t i = first; i < sim.mParts.size(); ++i)
        cover += sim.mParts[i].getCover();
    return cover;
}

double largestCover(const MolecularSim& sim) {
    double largest = 0.0;
    for (const Part& p : sim.mParts)
        largest = std::max(largest, p.getCover());
    return largest;
}

TriMesh frameMesh(const MolecularSim& sim) {
    auto none = std::make_shared<SampleFragRef>();
    TriMesh mesh;
    sim.makeMoleculesMesh(none, none, mesh);
    return mesh;
}

TEST_F(MolecularSimCoverageTest, LongSevenMersDrawOnlyTheirTopmostCover) {
    // 64 of aspect 16 cover a lane view about 360 times, 48 of aspect 1 about 330; a loupe of
    // them is covered as often. Each frame fills at most the bounded cover, with the topmost.
    struct Case {
        int fragments;
        float aspect;
        bool loupe;
    };
    for (const Case c :
         {Case{64, 16.f, false}, Case{48, 1.f, false}, Case{64, 16.f, true}, Case{48, 1.f, true}}) {
        const Rectf bounds = c.loupe ? kLoupe : kLaneView;
        const double area = double(bounds.getWidth()) * double(bounds.getHeight());
        const std::string what = std::to_string(c.fragments) + (c.loupe ? " in a loupe" : " in a lane view");
        MolecularSim sim;
        prepareSim(sim, bounds.getWidth(), bounds.getHeight(), longSevenMers(c.fragments, c.aspect));
        if (c.loupe) {
            // As the gel view makes a loupe: frozen, filled at once.
            sim.mTimeScale = 0.f;
            sim.preroll();
        }
        for (int k = 1; k <= (c.loupe ? 3 : 300); ++k) {
            sim.setSample(sim.mSample, &sim.mDegradeFilter);
            sim.tick(false);
        }
        ASSERT_GT(coverOf(sim), 300.0 * area) << what << ": the whole population is kept";
        const double drawn = meshArea(frameMesh(sim));
        EXPECT_LE(drawn, double(MolecularSim::kMaxDrawnCover) * area + largestCover(sim)) << what;
        // A 32-point outline holds 99 % of its ellipse.
        EXPECT_GE(drawn, 0.99 * double(MolecularSim::kMaxDrawnCover) * area) << what;
        // What is left out lies below everything drawn.
        const size_t first = sim.getFirstDrawnPart();
        EXPECT_NEAR(meshArea(frameMesh(sim)), 0.9936 * coverOf(sim, first), 0.001 * coverOf(sim, first))
            << what;
    }
}

TEST_F(MolecularSimCoverageTest, OnlyPastTheThresholdIsAFrameCulled) {
    // Motionless molecules of just under one view area each in a 100 x 100 view: up to the
    // threshold every one is drawn, past it the topmost that reach the drawn cover.
    const double each = 0.999 * 1e4;
    const float r = float(std::sqrt(each / std::numbers::pi));
    const size_t threshold = size_t(MolecularSim::kCoverThreshold);
    const size_t topmost = size_t(std::ceil(double(MolecularSim::kMaxDrawnCover) * 1e4 / each));
    struct Case {
        size_t molecules;
        size_t firstDrawn;
    };
    const Case cases[] = {{threshold - 1, 0},
                          {threshold, 0},
                          {threshold + 1, threshold + 1 - topmost},
                          {4 * threshold, 4 * threshold - topmost}};
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 100, 100, makeSample({dnaFragment(1000, 0)}));
        for (size_t i = 0; i < c.molecules; ++i) {
            Part p = oldPart(0);
            p.mSize = {r, r};
            p.mLoc = {float(i % 10) * 10.f, float(i / 10)};
            sim.mParts.push_back(p);
        }
        EXPECT_EQ(sim.getFirstDrawnPart(), c.firstDrawn) << c.molecules;
        const TriMesh mesh = frameMesh(sim);
        EXPECT_EQ(mesh.getNumVertices(), (c.molecules - c.firstDrawn) * size_t(tuning().NumCirclePoints + 1))
            << c.molecules;
        // The last molecule is drawn last, on top.
        ASSERT_GT(mesh.getNumVertices(), 0u);
        const glm::vec2 centre =
            mesh.getPositions()[mesh.getNumVertices() - 1 - size_t(tuning().NumCirclePoints)];
        EXPECT_LT(glm::distance(centre, sim.mParts.back().mLoc), 1e-3f) << c.molecules;
    }
}

TEST_F(MolecularSimCoverageTest, NormalSamplesNeverMeetTheThresholdAndDrawEveryMolecule) {
    // The ladder (also as 7-mers), four dozen fragments at the top mass (trimer mixes across the
    // sizes, and monomers of 14 kbp), sixty 7-mers across the sizes and lanes of the editors'
    // fullest gel, in a lane view and in a loupe.
    auto sevenMerLadder = ladder();
    for (Sample::Fragment& f : sevenMerLadder->mFragments)
        f.mAggregate.mWeights = {0, 0, 0, 0, 0, 0, 1};
    std::vector<Sample::Fragment> trimers, monomers, sevenMers;
    for (int i = 0; i < 48; ++i) {
        trimers.push_back(dnaFragment(500 + 250 * i, 175, {1, 1, 1}));
        monomers.push_back(dnaFragment(14000, 175));
    }
    for (int i = 0; i < 60; ++i)
        sevenMers.push_back(dnaFragment(500 + 90 * i, 175, {0, 0, 0, 0, 0, 0, 1}));
    const std::vector<std::shared_ptr<Sample>> samples = {ladder(),
                                                          sevenMerLadder,
                                                          makeSample(trimers),
                                                          makeSample(monomers),
                                                          makeSample(sevenMers),
                                                          editorsLane(0, 0.f),
                                                          editorsLane(19, 2.f)};
    for (const Rectf& bounds : {kLaneView, kLoupe}) {
        const double area = double(bounds.getWidth()) * double(bounds.getHeight());
        for (size_t s = 0; s < samples.size(); ++s) {
            MolecularSim sim;
            prepareSim(sim, bounds.getWidth(), bounds.getHeight(), samples[s], 31);
            double most = 0.0;
            for (int k = 1; k <= 300; ++k) {
                sim.tick(false);
                ASSERT_EQ(sim.getFirstDrawnPart(), 0u) << "sample " << s << " tick " << k;
                most = std::max(most, coverOf(sim));
            }
            ASSERT_GT(sim.mParts.size(), 0u);
            // With room to spare for the randomness of member counts and of molecules leaving.
            EXPECT_LT(most, 0.9 * double(MolecularSim::kCoverThreshold) * area) << "sample " << s;
        }
    }
}

} // namespace
