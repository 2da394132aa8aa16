// Loupes over long molecules: a loupe covered hundreds of times by its molecules draws only the
// topmost of them, so each pinned loupe fills a bounded share of pixels; the loupes of the
// editors' fullest gel never reach the threshold and draw every molecule.
#include "GelViewTestUtil.h"

#include "sample/SampleView.h"

#include <cmath>
#include <numbers>

namespace velmor {
namespace {

using LoupeCoverTest = test::GelViewFixture;

// n fragments of 14 kbp at the top mass, each only as a 7-mer, of aspect 16: the fragment
// editor's sliders at their limits.
std::shared_ptr<Sample> longSevenMers(int n) {
    auto s = std::make_shared<Sample>();
    s->mFragments.resize(size_t(n));
    for (Sample::Fragment& f : s->mFragments) {
        f.mBases = 14000;
        f.mMass = 175.f;
        f.mAspectRatio = 16.f;
        f.mAggregate.mWeights = {0, 0, 0, 0, 0, 0, 1};
    }
    return s;
}

// The editors' fullest gel: 20 lanes of 30 fragments with 7 multimers each, sizes and masses
// across the sliders, degraded as given (< 0: spread over the slider), in water with damaged wells.
std::shared_ptr<Gel> editorsFullestGel(float degrade) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, 20, 20);
    for (int lane = 0; lane < 20; ++lane) {
        auto s = std::make_shared<Sample>();
        for (int i = 0; i < 30; ++i) {
            Sample::Fragment f;
            f.mBases = 100 + 450 * i + 7 * lane;
            f.mMass = 5.f + 6.f * float(i);
            f.mDegrade = degrade < 0.f ? 0.07f * float(i % 29) : degrade;
            f.mAspectRatio = 1.f + float(i % 4);
            f.mAggregate.mWeights.assign(7, 1.f);
            s->mFragments.push_back(f);
        }
        gel->setSample(s, lane);
    }
    gel->setBuffer(kBufferPresets[kBufferPresetH2O]);
    gel->setWellDamage(1.f);
    return gel;
}

// The area the triangles of the largest mesh a draw recorded cover, each counted.
double largestMeshArea(const gl::RecordingBackend& recorder) {
    double most = 0.0;
    for (const gl::DrawRecord& r : recorder.records()) {
        if (!r.mesh)
            continue;
        const std::vector<glm::vec2>& v = r.mesh->getPositions();
        const std::vector<uint32_t>& idx = r.mesh->getIndices();
        double area = 0.0;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::dvec2 a(v[idx[t]]), b(v[idx[t + 1]]), c(v[idx[t + 2]]);
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        most = std::max(most, area);
    }
    return most;
}

TEST_F(LoupeCoverTest, LoupesOverLongSevenMersDrawABoundedCover) {
    // 64 such fragments cover a loupe about 330 times: every pinned loupe and the hover loupe
    // keeps its molecules but fills no more than the drawn cover (and one molecule) each frame.
    mView->setSample(1, longSevenMers(64));
    const Rectf band = mGel->mBands.front().mRect;
    std::vector<std::shared_ptr<SampleView>> loupes;
    for (int i = 0; i < 3; ++i)
        loupes.push_back(
            mView->addLoupe({band.x1 + band.getWidth() * (0.25f + 0.25f * float(i)), band.getCenter().y}));
    mView->enableLoupeOnHover(true);
    mCollection.mouseMove(MouseEvent(glm::ivec2(window(band.getCenter())), 0, 0));
    ASSERT_TRUE(mView->mHoverGelDetailView);
    loupes.push_back(mView->mHoverGelDetailView);
    mCollection.tick(0.1f);
    const double loupeArea = 171.0 * 171.0;
    for (const auto& loupe : loupes) {
        ASSERT_EQ(loupe->mBounds, Rectf(0, 0, 171, 171));
        const MolecularSim& sim = loupe->mMolecularSim;
        double cover = 0.0, largest = 0.0;
        for (const MolecularSim::Part& p : sim.mParts) {
            cover += p.getCover();
            largest = std::max(largest, p.getCover());
        }
        ASSERT_GT(cover, 300.0 * loupeArea) << "the loupe keeps every molecule";
        mRecorder.reset();
        loupe->draw();
        const double drawn = largestMeshArea(mRecorder);
        EXPECT_LE(drawn, double(MolecularSim::kMaxDrawnCover) * loupeArea + largest);
        EXPECT_GE(drawn, 0.99 * double(MolecularSim::kMaxDrawnCover) * loupeArea);
    }
}

TEST_F(LoupeCoverTest, LoupesOfTheEditorsFullestGelNeverReachTheThreshold) {
    // Its most covered spots lie at the wells when loaded (in the blur just above them, where
    // every multimer of every fragment overlaps) and just below them midway through the run. Even
    // were every fractional target to round up, what a loupe there would hold stays below the
    // threshold.
    for (float degrade : {-1.f, 0.f, 2.f}) {
        auto gel = editorsFullestGel(degrade);
        mView->setGel(gel);
        for (float time : {0.f, 0.525f}) {
            gel->setTime(time);
            mView->gelDidChange();
            double most = 0.0;
            for (float y = 15.f; y < 45.f; y += 1.f) {
                for (float x = 0.f; x < 40.f; x += 1.f) {
                    DegradeFilter filter;
                    MolecularSim sim;
                    sim.setBounds(Rectf(0, 0, 171, 171));
                    sim.setSample(mView->makeSampleFromGelPos({x, y}, filter), &filter);
                    double cover = 0.0;
                    for (const MolecularSim::Frag& f : sim.mFrags) {
                        const float want = sim.mAreaScale * f.mTargetPop;
                        const double count =
                            f.mIsDye || !(want > 0.f) ? 0.0 : std::max(1.0, std::floor(double(want)));
                        cover += count * double(f.mMeanMembers) * std::numbers::pi * double(f.mSize.x) *
                                 double(f.mSize.y);
                    }
                    most = std::max(most, cover / (171.0 * 171.0));
                }
            }
            EXPECT_LT(most, 0.95 * double(MolecularSim::kCoverThreshold))
                << "degrade " << degrade << " time " << time;
        }
    }
}

} // namespace
} // namespace velmor
