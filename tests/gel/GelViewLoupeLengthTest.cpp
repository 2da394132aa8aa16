// The lengths a loupe gives degraded pieces and the pieces of a lower smear: each band's search
// simulates only that band, and finds the length the search over the whole lane's sample finds.
#include "GelViewTestUtil.h"

#include "model/Config.h"
#include "model/testing/CrowdedSample.h"
#include "platform/core/XmlTree.h"

#include <functional>

namespace velmor {
namespace {

using LoupeLengthTest = test::GelViewFixture;

using velmor::testing::degradedSpotSample;

TEST_F(LoupeLengthTest, ADegradedSpotBelowTheThresholdsSimulatesOneBandAnEvaluation) {
    mView->setSample(1, degradedSpotSample());
    glm::vec2 spot(0, 0);
    for (const Band& b : mGel->mBands) {
        spot.x = b.mRect.getCenter().x;
        spot.y = std::max(spot.y, b.mRect.y2 + 2.f);
    }
    // The point takes the centre x of the last band in the list and a y 2 below the lowest band
    // bottom, so it falls under every band of the degraded spot; the pick there must return 2016
    // bands. The static_assert keeps those 2016 bands, and 32 weights for each, within the crowded
    // sample's kCrowdedSpotBands and kCrowdedSpotWeights.
    ASSERT_EQ(mView->pickBands(spot).size(), 2016u);
    static_assert(2016 <= kCrowdedSpotBands && 2016 * 32 <= kCrowdedSpotWeights);

    DegradeFilter filter;
    size_t made = 0;
    // makeSampleFromGelPos counts in `made` the simulations it runs while searching lengths, so
    // the test can bound the work per band.
    auto sample = mView->makeSampleFromGelPos(spot, filter, &made);
    ASSERT_EQ(sample->mFragments.size(), 2016u);
    EXPECT_EQ(filter.mFragToBases.size(), 2016u);
    // Each search evaluates at most the iteration limit plus one sizes, each one band: not the
    // fragment's 32 multimers each time.
    const size_t evaluations = size_t(kConfig.mReverseSolverMaxIterations) + 1;
    // The upper bound is 2016 bands times (iteration limit + 1) evaluations. The lower bound is at
    // least one per band, so every band's length is searched at all.
    EXPECT_LE(made, 2016 * evaluations);
    EXPECT_GE(made, 2016u);
}

// A gel set up by a case: the lanes it fills and the run it sets.
struct GelCase {
    const char* name;
    // Gets the view, to fill lanes through setSample, and the gel, to set buffer, well damage,
    // voltage, time or lane count directly.
    std::function<void(GelView&, Gel&)> setUp;
};

// Builds one sample of DNA fragments, one per size. Every fragment gets the same degradation, the
// same multimer weight vector and the same aspect ratio. Weight i belongs to multimer i + 1, so
// {0, 2, 0, 1} holds only dimers and tetramers.
std::shared_ptr<Sample> degraded(std::vector<int> sizes, float degrade, std::vector<float> weights,
                                 float aspect = 1.f) {
    auto s = std::make_shared<Sample>();
    for (int bases : sizes) {
        Sample::Fragment f = test::dnaFrag(bases, 60.f);
        f.mDegrade = degrade;
        f.mAggregate.mWeights = weights;
        f.mAspectRatio = aspect;
        s->mFragments.push_back(f);
    }
    return s;
}

std::shared_ptr<Sample> ladder() {
    // Loads the ladder from the asset XML under the source directory, so the test depends on that
    // file being present.
    return std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml"));
}

// The editors' fullest lane: 30 fragments of seven multimers, degraded 2.
std::shared_ptr<Sample> editorsLane(int shift) {
    // The sizes start at 150 + shift and rise by 450, so shift 0 gives 150, 600, … up to 150 + 29
    // × 450 = 13200.
    std::vector<int> sizes;
    for (int i = 0; i < 30; ++i)
        sizes.push_back(150 + shift + i * 450);
    return degraded(sizes, 2.f, std::vector<float>(7, 1.f));
}

// Each case starts on a fresh default gel, so only the lanes and settings it touches differ from
// the default.
const GelCase kGelCases[] = {
    {"ladder", [](GelView& v, Gel&) { v.setSample(0, ladder()); }},
    {"ladder degraded",
     [](GelView& v, Gel&) {
         auto s = ladder();
         // Degradation cycles over ten steps from 0.3 to 0.3 + 0.17 × 9 = 1.83; fragment 3, for
         // example, gets 0.81.
         for (size_t i = 0; i < s->mFragments.size(); ++i)
             s->mFragments[i].mDegrade = 0.3f + 0.17f * float(i % 10);
         v.setSample(0, s);
     }},
    {"degraded multimers",
     [](GelView& v, Gel&) {
         v.setSample(0, degraded({800, 3000, 6000}, 0.8f, {1, 1, 1}));
         v.setSample(1, degraded({800, 3000, 6000}, 1.5f, {1, 1, 1}));
         v.setSample(2, degraded({800, 3000, 6000}, 2.f, {1, 1, 1}));
         v.setSample(3, degraded({500, 2500}, 1.2f, {0, 2, 0, 1}));
     }},
    {"lower smears of intact pieces",
     [](GelView& v, Gel&) {
         v.setSample(1, degraded({700, 4000}, 0.3f, {3, 1}));
     }},
    {"plain water",
     [](GelView& v, Gel& g) {
         v.setSample(1, degraded({600, 2000, 9000}, 1.f, {1, 1}));
         g.setBuffer(kBufferPresets[kBufferPresetH2O]);
     }},
    {"well damage",
     [](GelView& v, Gel& g) {
         v.setSample(2, degraded({900, 5000}, 1.5f, {2, 1}));
         g.setWellDamage(1.f);
     }},
    {"low voltage, mid-run",
     [](GelView& v, Gel& g) {
         v.setSample(1, degraded({400, 3000}, 1.f, {1, 1}));
         g.setVoltage(30.f);
         g.setTime(0.4f);
     }},
    {"long seven-mers",
     [](GelView& v, Gel&) {
         v.setSample(1, degraded({1000, 14000}, 1.5f, {1, 1, 1, 1, 1, 1, 1}, 16.f));
     }},
    {"dyes marked degraded",
     [](GelView& v, Gel&) {
         auto s = degraded({2000}, 1.f, {1});
         for (int dye = 0; dye < 4; ++dye) {
             s->mFragments.push_back(test::dyeFrag(dye, 40.f));
             s->mFragments.back().mDegrade = 1.f;
         }
         v.setSample(1, s);
     }},
    {"weights changed since the bands were made",
     [](GelView& v, Gel& g) {
         v.setSample(1, degraded({800, 3000}, 1.5f, {1, 1, 1}));
         // No refresh: the lane's bands still show every multimer.
         g.mSamples[1]->mFragments[0].mAggregate.mWeights = {1, 0, 0};
         g.mSamples[1]->mFragments[1].mAggregate.mWeights = {0, 0};
     }},
    {"the editors' full gel",
     [](GelView& v, Gel& g) {
         g.setNumLanes(20);
         for (int lane = 0; lane < 3; ++lane)
             v.setSample(lane, editorsLane(lane * 150));
         g.setBuffer(kBufferPresets[kBufferPresetH2O]);
         g.setWellDamage(1.f);
     }},
};

// The multimer a loupe's fragment is reduced to: the place of its one weight.
int multimerOf(const Sample::Fragment& f) {
    const std::vector<float>& w = f.mAggregate.mWeights;
    // The index of the first weight exactly equal to 1, plus one: {0, 0, 1} gives 3. A vector
    // without a 1 gives its size + 1.
    return int(std::find(w.begin(), w.end(), 1.f) - w.begin()) + 1;
}

// For every case, points at the well's centre x and 3 right of its edge are scanned every 5 units
// down each filled lane. Each length the loupe's filter reports must equal the one
// solveBasePairForY finds on the whole lane's sample and sim context.
TEST_F(LoupeLengthTest, LengthsAreThoseTheWholeLaneGives) {
    for (const GelCase& c : kGelCases) {
        SCOPED_TRACE(c.name);
        // Resetting the gel and handing it to the view keeps one case's settings out of the next.
        mGel = test::defaultGel();
        mView->setGel(mGel);
        c.setUp(*mView, *mGel);
        size_t solved = 0;
        for (int lane = 0; lane < mGel->mNumLanes; ++lane) {
            const std::shared_ptr<Sample> laneSample = mGel->mSamples[size_t(lane)];
            if (!laneSample)
                continue;
            const Rectf well = mGel->getWellBounds(lane);
            // Down the lane's middle, and through the blur margin beside its bands.
            for (float x : {well.getCenter().x, well.x2 + 3.f})
                for (float y = 1.f; y < mGel->mGelSize.y; y += 5.f) {
                    const glm::vec2 p(x, y);
                    DegradeFilter filter;
                    auto sample = mView->makeSampleFromGelPos(p, filter);
                    for (const auto& [index, bases] : filter.mFragToBases) {
                        const Sample::Fragment& f = sample->mFragments.at(size_t(index));
                        // The search runs on the full lane sample, with the loupe fragment's
                        // origin index and multimer, at the point's y truncated to an int.
                        const int whole = mView->solveBasePairForY(int(p.y), *laneSample, f.mOriginSampleFrag,
                                                                   lane, multimerOf(f),
                                                                   mGel->getSimContext(*laneSample), nullptr);
                        ASSERT_EQ(bases, whole)
                            << "lane " << lane << " at (" << x << ", " << y << "), fragment "
                            << f.mOriginSampleFrag << ", multimer " << multimerOf(f);
                        ++solved;
                    }
                }
        }
        // The plain ladder case is exempt from the count. Every other case must search more than
        // 20 lengths, so that it really exercises the search.
        if (std::string(c.name) != "ladder") {
            EXPECT_GT(solved, 20u) << "the case searches lengths";
        }
    }
}

} // namespace
} // namespace velmor
