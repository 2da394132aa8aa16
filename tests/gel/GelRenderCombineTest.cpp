// Crowded lanes drawn together: which gels cross the threshold, how bands are grouped, and that
// the passes and draws of a render stay bounded however many bands a lane holds.
#include "gel/GelRenderCombine.h"
#include "gel/GelRender.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "model/testing/CrowdedGel.h"
#include "model/testing/CrowdedSample.h"
#include "platform/core/XmlTree.h"
#include "platform/gfx/RecordingBackend.h"

#include "tests/gel/GelRenderAccess.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace velmor;
using velmor::test::GelRenderAccess;
using velmor::testing::crowdedSample;

namespace {

std::vector<Band> bandsOf(int lanes, int filled, const std::shared_ptr<Sample>& sample) {
    Gel gel;
    gel.setLayout(390, 520, lanes, 20);
    for (int lane = 0; lane < filled; ++lane)
        gel.setSample(sample, lane);
    return gel.mBands;
}

std::vector<BandPlan> plansOf(const std::vector<Band>& bands) {
    PassSetup setup;
    setup.mGelSize = {390, 520};
    setup.mPixelSize = {390, 520};
    std::vector<BandPlan> plans;
    for (const Band& b : bands)
        plans.push_back(planBand(b, setup));
    return plans;
}

// The gel's bands planned as a renderer of its size plans them at the scale.
std::vector<BandPlan> plansOf(const Gel& gel, float scale) {
    PassSetup setup;
    setup.mGelSize = {390, 520};
    setup.mScale = scale;
    setup.mPixelSize = {int(390 * scale), int(520 * scale)};
    setup.mGrey = gel.getRenderGlobalWarp().mH2ODistort ? GelRenderTuning().mH2ODistortFaint : 1.f;
    std::vector<BandPlan> plans;
    for (const Band& b : gel.mBands)
        plans.push_back(planBand(b, setup));
    return plans;
}

std::shared_ptr<Gel> ladderGel() {
    return velmor::testing::gelOfLanes(
        20, std::make_shared<Sample>(XmlTree::load(VELMOR_SOURCE_DIR "/assets/palette/1kbladder.xml")));
}

// kGelBands bands in lanes of kLaneBands, and `more` bands besides in the first lane.
std::vector<Band> fullGel(size_t more) {
    const int lanes = int(CrowdedBands::kGelBands / CrowdedBands::kLaneBands);
    std::vector<Band> bands = bandsOf(lanes, lanes, crowdedSample(int(CrowdedBands::kLaneBands), 1));
    for (size_t k = 0; k < more; ++k)
        bands.push_back(bands.front());
    return bands;
}

} // namespace

TEST(CrowdedBands, OnlyGelsPastTheThresholdAreCrowded) {
    struct Case {
        const char* name;
        std::vector<Band> bands;
        bool crowded;
    };
    const Case cases[] = {
        {"the band benchmark's full gel", bandsOf(20, 20, crowdedSample(30, 7)), false},
        {"a lane as full as one may be alone",
         bandsOf(7, 1, crowdedSample(int(CrowdedBands::kLaneBandsAlone), 1)), false},
        {"one band more in one lane", bandsOf(7, 1, crowdedSample(int(CrowdedBands::kLaneBandsAlone) + 1, 1)),
         true},
        // Lanes of kLaneBands bands are never combined, whatever they cost.
        {"a gel as full as it may be", fullGel(0), false},
        {"one band more over the gel", fullGel(1), true},
        // Each band alone costs a place in the atlas and draws of its own, however few its pixels.
        {"20 lanes as full as the gel may be",
         bandsOf(20, 20, crowdedSample(int(CrowdedBands::kGelBands) / 20, 1)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrowdedBands::areCrowded(c.bands, plansOf(c.bands), 1), c.crowded)
            << c.name << ", " << c.bands.size() << " bands";
}

TEST(CrowdedBands, EachBandAloneCostsItsRegionTimesItsPassesInLanesThatMayBeCombined) {
    Band b;
    b.mRect = Rectf(20, 100, 60, 108);
    b.mBrightness = 0.5f;
    b.mSmearBelow = 200;
    b.mSmearBelowBrightness = {0.3f, 0};
    b.mSmileHeight = 2;
    b.mSmileExp = 4;
    b.mBlur = 7;
    std::vector<Band> bands;
    for (int lane : {0, 1}) {
        // Lane 0 holds one band more than a lane whose bands always stay alone.
        for (size_t k = 0; k < CrowdedBands::kLaneBands + (lane == 0); ++k) {
            bands.push_back(b);
            bands.back().mLane = lane;
        }
    }
    Band off = b; // off the target: nothing to draw
    off.mRect = Rectf(1000, 100, 1040, 108);
    bands.push_back(off);
    const std::vector<BandPlan> plans = plansOf(bands);
    const BandPlan& p = plans.front();
    ASSERT_TRUE(p.mRegion);
    ASSERT_TRUE(plans.back().isOffTarget());
    const glm::ivec2 size = p.mRegion->mRegion.getSize();
    const int64_t passes =
        int64_t(p.mBlur.mPasses.size()) + 1 + 2; // blur passes, the smile, shapes and addition
    EXPECT_EQ(CrowdedBands::workAlone(bands, plans),
              int64_t(CrowdedBands::kLaneBands + 1) * size.x * size.y * passes);
    // Each of them also costs a place in the atlas and draws of its own.
    EXPECT_EQ(CrowdedBands::costAlone(bands, plans),
              int64_t(CrowdedBands::kLaneBands + 1) *
                  (size.x * size.y * passes + CrowdedBands::kWorkPerBandAlone));
}

TEST(CrowdedBands, ThePileCountsTheBandsOfOneLaneWhoseGuardsMeetOnOneRow) {
    Band b;
    b.mRect = Rectf(20, 100, 60, 108);
    b.mBrightness = 0.5f;
    b.mBlur = 3;
    std::vector<Band> bands;
    auto add = [&](int lane, float y) {
        bands.push_back(b);
        bands.back().mLane = lane;
        bands.back().mRect = Rectf(20, y, 60, y + 8);
    };
    // Lane 0: three at one spot and one far below; lane 1: two and two that meet only those
    // next to them, one after another down the lane; lane 2: one off the target.
    for (int k = 0; k < 3; ++k)
        add(0, 100);
    add(0, 300);
    for (float y : {100.f, 101.f, 140.f, 141.f})
        add(1, y);
    add(2, 900);
    const std::vector<BandPlan> plans = plansOf(bands);
    ASSERT_TRUE(plans.back().isOffTarget());
    // Rows count up from the bottom: the lower band's guard ends before the upper one's starts.
    ASSERT_LE(plans[6].mRegion->mGuard.mMax.y, plans[4].mRegion->mGuard.mMin.y) << "guards 40 points apart";
    EXPECT_EQ(CrowdedBands::deepestPile(bands, plans), 3);
    for (int k = 0; k < 3; ++k)
        add(1, 140.5f);
    EXPECT_EQ(CrowdedBands::deepestPile(bands, plansOf(bands)), 5);
}

TEST(CrowdedBands, LanesBelowTheBandCountsCrossByTheirCostOrTheirPilesWhileNormalGelsStayWellBelow) {
    // None of these gels holds more bands than the counts allow. Smeared bands pass over their
    // lane down to their smear's end (at scale 2 over four times the pixels); bands degraded 2 all
    // run to one spot of their lane, and at the start of the run every band sits at its well.
    // Every band alone costs besides its pixels, so 10,000 of them cross wherever they lie.
    struct Case {
        std::string name;
        std::shared_ptr<Gel> gel;
        float scale;
        float from, to; // the times checked, in steps of 1/20
        bool crowded;
    };
    using velmor::testing::smearedGel;
    std::vector<Case> cases;
    for (float scale : {1.f, 2.f})
        for (float d : {0.f, 0.5f, 1.f, 1.5f, 2.f})
            cases.push_back({"5 lanes of 2,000 bands degraded " + std::to_string(d) + ", all along their run",
                             smearedGel(5, 400, d), scale, 0, 1, true});
    cases.push_back({"20 lanes of 500 bands degraded 1.5, all along their run", smearedGel(20, 100, 1.5f), 1,
                     0, 1, true});
    cases.push_back({"20 lanes of 500 bands degraded 1.5 at scale 2, at the end", smearedGel(20, 100, 1.5f),
                     2, 1, 1, true});
    for (float scale : {1.f, 2.f}) {
        cases.push_back({"the 20-lane ladder gel", ladderGel(), scale, 0, 1, false});
        cases.push_back({"the band benchmark's full gel",
                         velmor::testing::gelOfLanes(20, crowdedSample(30, 7)), scale, 0, 1, false});
        cases.push_back({"the editors' full gel", velmor::testing::editorsFullGel(), scale, 0, 1, false});
    }
    for (const Case& c : cases) {
        ASSERT_LE(c.gel->mBands.size(), CrowdedBands::kGelBands) << c.name;
        ASSERT_LE(c.gel->mBands.size() / size_t(c.gel->mNumLanes), CrowdedBands::kLaneBandsAlone) << c.name;
        for (int step = int(c.from * 20); step <= int(c.to * 20); ++step) {
            c.gel->setTime(float(step) / 20);
            const std::vector<BandPlan> plans = plansOf(*c.gel, c.scale);
            const int64_t cost = CrowdedBands::costAlone(c.gel->mBands, plans);
            const int pile = CrowdedBands::deepestPile(c.gel->mBands, plans);
            EXPECT_EQ(CrowdedBands::areCrowded(c.gel->mBands, plans, c.scale), c.crowded)
                << c.name << " at scale " << c.scale << ", time " << c.gel->mTime << ": " << cost << ", "
                << pile;
            // Normal gels all along their run, with room to spare.
            if (!c.crowded) {
                EXPECT_LT(double(cost) * 3 / 2, double(CrowdedBands::kWorkAlone) * c.scale)
                    << c.name << " at scale " << c.scale << ", time " << c.gel->mTime;
                EXPECT_LT(pile * 4, CrowdedBands::kDeepestAlone) << c.name;
            }
        }
    }
}

TEST(CrowdedBands, EveryBandIsDrawnOnceAndMembersShareWhatTheirPassesRead) {
    // One crowded lane of multimers beside a ladder-sized lane that stays alone.
    std::vector<Band> bands = bandsOf(4, 1, crowdedSample(1500, 2));
    for (const Band& b : bandsOf(4, 1, crowdedSample(14, 1))) {
        bands.push_back(b);
        bands.back().mLane = 3;
    }
    const std::vector<BandPlan> plans = plansOf(bands);
    for (int64_t budget : {int64_t(1) << 60, CrowdedBands::kWorkBudget / 100}) {
        const bool apart = budget > CrowdedBands::kWorkBudget;
        const CombinedBands c =
            combineBands(bands, plans, 1, 520, budget, apart ? 1 << 30 : CrowdedBands::kDeepest);
        std::vector<int> seen(bands.size(), 0);
        for (size_t d = 0; d < c.mMembers.size(); ++d) {
            const Band& lead = bands[c.mMembers[d].front()];
            for (size_t i : c.mMembers[d]) {
                ++seen[i];
                EXPECT_EQ(bands[i].mLane, lead.mLane);
                EXPECT_EQ(bands[i].mBlur, lead.mBlur);
                EXPECT_EQ(bands[i].mRect.x1, lead.mRect.x1);
                EXPECT_EQ(bands[i].mSmileHeight, lead.mSmileHeight);
                // The drawn band's passes cover every member's.
                if (plans[i].mRegion && !plans[i].isOffTarget()) {
                    const PixelBox& own = plans[i].mRegion->mGuard;
                    EXPECT_EQ(unite(c.mPlans[d].mRegion->mGuard, own), c.mPlans[d].mRegion->mGuard);
                }
            }
            if (lead.mLane == 3) {
                EXPECT_EQ(c.mMembers[d].size(), 1u) << "a lane of 14 bands stays alone";
            }
            EXPECT_GE(c.mScale[d], 1.f);
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }))
            << "budget " << budget;
        if (apart) {
            // One track to a drawn band: no two members' guards meet.
            EXPECT_EQ(c.mShare, 1);
            for (const std::vector<size_t>& members : c.mMembers)
                for (size_t a = 0; a < members.size(); ++a)
                    for (size_t b = a + 1; b < members.size() && b < a + 50; ++b) {
                        const PixelBox& ga = plans[members[a]].mRegion->mGuard;
                        const PixelBox& gb = plans[members[b]].mRegion->mGuard;
                        EXPECT_TRUE(ga.mMax.y < gb.mMin.y || gb.mMax.y < ga.mMin.y);
                    }
        } else {
            EXPECT_GT(c.mShare, 1);
        }
    }
}

TEST(CrowdedBands, ManyNarrowLanesShareDrawnBandsOnlyWhenTheirOwnWouldPassTheBudget) {
    // 100 lanes of 200 fragments of five bands: about 33 kinds a lane, each drawn band passing
    // over its blur's reach beside a lane 3.9 points wide.
    const std::vector<Band> bands = bandsOf(100, 100, crowdedSample(200, 5));
    const std::vector<BandPlan> plans = plansOf(bands);
    const CombinedBands apart = combineBands(bands, plans, 1, 520, int64_t(1) << 60, 1 << 30);
    EXPECT_FALSE(apart.mAcrossLanes);
    EXPECT_GT(apart.mMembers.size(), 3000u);
    for (const std::vector<glm::vec2>& spans : apart.mLaneSpans)
        EXPECT_TRUE(spans.empty());

    const CombinedBands c = combineBands(bands, plans, 1, 520);
    EXPECT_TRUE(c.mAcrossLanes);
    EXPECT_LT(c.mMembers.size(), 400u);
    ASSERT_EQ(c.mLaneSpans.size(), c.mMembers.size());
    std::vector<int> seen(bands.size(), 0);
    size_t acrossLanes = 0;
    for (size_t d = 0; d < c.mMembers.size(); ++d) {
        const Band& lead = bands[c.mMembers[d].front()];
        std::vector<glm::vec2> spans;
        for (size_t i : c.mMembers[d]) {
            ++seen[i];
            // One blur, one smile, no dents: one map over the columns bends every member.
            EXPECT_EQ(bands[i].mBlur, lead.mBlur);
            EXPECT_EQ(bands[i].mSmileHeight, lead.mSmileHeight);
            EXPECT_EQ(bands[i].mRect.x2 - bands[i].mRect.x1, lead.mRect.x2 - lead.mRect.x1);
            EXPECT_TRUE(plans[i].mDents.empty());
            spans.emplace_back(bands[i].mRect.x1, bands[i].mRect.x2);
        }
        std::sort(spans.begin(), spans.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
        spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
        if (spans.size() > 1) {
            ++acrossLanes;
            EXPECT_EQ(c.mLaneSpans[d], spans);
        } else {
            EXPECT_TRUE(c.mLaneSpans[d].empty());
        }
    }
    EXPECT_GT(acrossLanes, 0u);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));

    // 20 lanes of 1,000 such fragments need fewer drawn bands than that: each lane keeps its own.
    const std::vector<Band> wide = bandsOf(20, 20, crowdedSample(1000, 5));
    const CombinedBands w = combineBands(wide, plansOf(wide), 1, 520);
    EXPECT_FALSE(w.mAcrossLanes);
    EXPECT_LE(w.mMembers.size(), CrowdedBands::kMostDrawnBands);
}

TEST(CrowdedBands, ARenderOfTheBandBudgetInOneLaneDrawsAsFewAsASpreadGel) {
    // 100,000 bands in one lane (20,000 fragments of five bands), spread or all of one size (five
    // spots of 20,000): recorded draws stay in the thousands, not in the hundreds of thousands.
    struct Case {
        const char* name;
        std::shared_ptr<Sample> sample;
    };
    const Case cases[] = {{"spread", crowdedSample(20000, 5)}, {"one size", crowdedSample(20000, 5, 3000)}};
    for (const Case& c : cases) {
        gl::RecordingBackend recorder;
        gl::ScopedBackend scope(recorder);
        GelRender render;
        render.setup({390, 520}, 1);
        GelRenderAccess::blur5(render) = gl::GlslProg::create("", "");
        GelRenderAccess::blur9(render) = gl::GlslProg::create("", "");
        GelRenderAccess::blur13(render) = gl::GlslProg::create("", "");
        GelRenderAccess::warp(render) = gl::GlslProg::create("", "");
        std::vector<Band> bands = bandsOf(1, 1, c.sample);
        ASSERT_EQ(bands.size(), 100000u) << c.name;
        render.setInput(std::move(bands), {});
        render.render();
        EXPECT_LT(recorder.records().size(), 20000u) << c.name;
        EXPECT_LT(render.getSchedule().mBands, 2000) << c.name;
        EXPECT_GT(render.getSchedule().mCombined, 40000) << c.name;
    }
}

TEST(CrowdedBands, SmearedAndPiledLanesRenderCombinedOnFineTargetsWhileTheEditorsFullGelStaysAlone) {
    struct Case {
        const char* name;
        std::shared_ptr<Gel> gel;
        float scale;
        float time;
        bool combined;
    };
    using velmor::testing::smearedGel;
    const Case cases[] = {
        {"5 lanes of 2,000 bands degraded 1.5", smearedGel(5, 400, 1.5f), 1, 1, true},
        {"5 lanes of 2,000 bands degraded 2, at one spot", smearedGel(5, 400, 2), 1, 1, true},
        // Halfway, neither its piles nor its pixels are many, but its 10,000 bands alone are.
        {"5 lanes of 2,000 bands undegraded, halfway along their run", smearedGel(5, 400, 0), 1, 0.5f, true},
        {"20 lanes of 500 bands degraded 1.5, early in their run", smearedGel(20, 100, 1.5f), 1, 0.2f, true},
        {"the editors' full gel at scale 2", velmor::testing::editorsFullGel(), 2, 1, false},
        {"the band benchmark's full gel halfway, at scale 2",
         velmor::testing::gelOfLanes(20, crowdedSample(30, 7)), 2, 0.5f, false},
    };
    for (const Case& c : cases) {
        c.gel->setTime(c.time);
        gl::RecordingBackend recorder;
        gl::ScopedBackend scope(recorder);
        GelRender render;
        render.setup({390, 520}, c.scale);
        GelRenderAccess::blur5(render) = gl::GlslProg::create("", "");
        GelRenderAccess::blur9(render) = gl::GlslProg::create("", "");
        GelRenderAccess::blur13(render) = gl::GlslProg::create("", "");
        GelRenderAccess::warp(render) = gl::GlslProg::create("", "");
        render.setInput(c.gel->mBands, c.gel->getRenderGlobalWarp());
        render.render();
        const GelRender::Schedule& s = render.getSchedule();
        EXPECT_EQ(s.mFineTargets, c.combined) << c.name;
        if (c.combined) {
            EXPECT_GT(s.mCombined, int(c.gel->mBands.size()) * 9 / 10) << c.name;
            EXPECT_LT(s.mBands, 1000) << c.name;
        } else {
            EXPECT_EQ(s.mCombined, 0) << c.name;
            EXPECT_EQ(s.mWorkAlone, 0) << c.name;
        }
    }
}

TEST(CrowdedBands, AFlameAddsOverItsOwnSmearWhatItShowsAlone) {
    // Alone, a flame is drawn over its band's smear: a pixel there shows the flame's grey. In a
    // shared image the smear stays and the flame adds the rest, so the two sum to the same grey,
    // clipped as an 8-bit target clips them (a smear brighter than its flame cannot be darkened
    // by adding: there the smear shows).
    struct Case {
        const char* name;
        float smear, edge, far, brightness, faint, scale;
    };
    const Case cases[] = {
        {"no smear", 0, 0, 0, 0.8f, 1, 1},
        {"smear beyond the flame", 20, 0.6f, 0.1f, 0.8f, 1, 1},
        {"smear within the flame", 4, 0.6f, 0.1f, 0.8f, 1, 1},
        {"smear and flame clipped at 1", 20, 0.9f, 0.2f, 0.8f, 2, 1},
        {"smear brighter than the flame near the band", 10, 0.6f, 0.1f, 0.3f, 1, 1},
        {"at a quarter of the grey", 20, 0.6f, 0.1f, 0.8f, 1, 4},
    };
    for (const Case& c : cases) {
        Band band;
        band.mRect = Rectf(10, 50, 30, 54);
        band.mBrightness = c.brightness;
        band.mSmearAbove = c.smear;
        band.mSmearAboveBrightness = {c.edge, c.far};
        const Rectf flame(14, 40, 16, 50);
        TriMesh mesh;
        appendFlameLight(mesh, band, flame, c.faint, c.scale);
        ASSERT_EQ(mesh.getNumVertices() % 4, 0u) << c.name;
        const float core = std::min(c.faint * c.brightness, 1.f);
        for (float y = 40.05f; y < 50; y += 0.1f) {
            // The smear's grey alone, as its gradient quad leaves it in an 8-bit target.
            float own = 0;
            if (c.smear > 0 && y >= band.mRect.y1 - c.smear) {
                const float t = (y - (band.mRect.y1 - c.smear)) / c.smear;
                own = std::clamp(c.faint * (c.far + (c.edge - c.far) * t), 0.f, 1.f);
            }
            // The quads covering y, each a ramp from its top row to its bottom row.
            int covering = 0;
            float added = 0;
            for (size_t q = 0; q < mesh.getNumVertices(); q += 4) {
                const float a = mesh.getPositions()[q].y, b = mesh.getPositions()[q + 2].y;
                EXPECT_EQ(mesh.getPositions()[q].x, flame.x1) << c.name;
                EXPECT_EQ(mesh.getPositions()[q + 1].x, flame.x2) << c.name;
                if (y >= a && y < b) {
                    ++covering;
                    const float top = mesh.getColors()[q].r, bottom = mesh.getColors()[q + 2].r;
                    added += top + (bottom - top) * (y - a) / (b - a);
                }
            }
            EXPECT_EQ(covering, 1) << c.name << " at " << y;
            EXPECT_NEAR(own + added * c.scale, std::max(core, own), 1e-4f) << c.name << " at " << y;
        }
    }
}
