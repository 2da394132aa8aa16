// Bands rendered with their passes limited to the pixels they can reach give the same image,
// pixel for pixel, as passes over the whole target: smiles, dents, flames, smears, blur, bands
// at and beyond the target's edges, in plain water, at content scales 1 and 2.
#include "GelRenderGlTest.h"

#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/XmlTree.h"
#include "model/testing/CrowdedGel.h"
#include "tests/gel/GelRenderAccess.h"

#include <cstddef>
#include <optional>
#include <string>

using namespace velmor;
using namespace velmor::test;

namespace {

Band band(Rectf rect, Color color, int seed) {
    Band b;
    b.mRect = rect;
    b.mColor = color;
    b.mBrightness = 0.8f;
    b.mRandSeed = seed;
    b.mWellDamageRandSeed = seed * 7 + 1;
    return b;
}

// Every feature at once, in the middle, at each edge and corner, off the target, overlapping.
std::vector<Band> mixedBands() {
    std::vector<Band> bands;
    Band b = band(Rectf(40, 60, 100, 66), Color(1, 0.5f, 0.2f), 1);
    b.mSmileHeight = 8, b.mSmileExp = 4, b.mBlur = 3, b.mFlameHeight = 10, b.mWellDamage = 0.7f;
    b.mSmearAbove = 6, b.mSmearAboveBrightness = {0.9f, 0.1f};
    b.mSmearBelow = 20, b.mSmearBelowBrightness = {0.7f, 0.2f};
    bands.push_back(b);
    b = band(Rectf(50, 62, 90, 70), Color(0.2f, 0.6f, 1), 2); // overlaps the first
    b.mBlur = 2, b.mBrightness = 0.6f;
    bands.push_back(b);
    b = band(Rectf(-3, 20, 30, 26), Color(1, 1, 1), 3); // past the left edge
    b.mBlur = 5, b.mSmileHeight = -4, b.mSmileExp = 2, b.mFlameHeight = 15, b.mWellDamage = 1;
    bands.push_back(b);
    b = band(Rectf(185, 100, 215, 108), Color(0.5f, 1, 0.5f), 4); // past the right edge
    b.mBlur = 2, b.mSmearBelow = 60, b.mWellDamage = 0.3f;
    bands.push_back(b);
    b = band(Rectf(80, 1, 140, 5), Color(1, 0.8f, 0.6f), 5); // flames off the top
    b.mFlameHeight = 20, b.mBlur = 4, b.mSmileHeight = 3, b.mSmileExp = 3;
    bands.push_back(b);
    b = band(Rectf(170, 150, 199, 158), Color(0.9f, 0.9f, 1), 6); // bottom right corner
    b.mBlur = 6, b.mSmileHeight = 6, b.mSmileExp = 4, b.mSmearBelow = 10;
    bands.push_back(b);
    b = band(Rectf(0, 152, 12, 160), Color(1, 0.3f, 0.3f), 7); // bottom left, flush
    b.mBlur = 1, b.mWellDamage = 0.5f;
    bands.push_back(b);
    b = band(Rectf(203, 10, 230, 20), Color(1, 1, 1), 8); // off the target, blurred back onto it
    b.mBlur = 3;
    bands.push_back(b);
    b = band(Rectf(250, 10, 270, 20), Color(1, 1, 1), 9); // far off the target
    b.mBlur = 3, b.mSmileHeight = 5, b.mSmileExp = 2;
    bands.push_back(b);
    b = band(Rectf(100, 30, 101, 130), Color(1, 1, 1), 10); // one point wide, unblurred
    bands.push_back(b);
    b = band(Rectf(60, 120, 120, 124), Color(0.3f, 0.3f, 1), 11); // a dye: blur only
    b.mBlur = 1, b.mSmileExp = 0;
    bands.push_back(b);
    return bands;
}

class GelRenderRegions : public GlSuite {
protected:
    // The largest channel difference between the image with limited passes and without.
    int limitedAgainstWhole(glm::ivec2 size, float scale, const std::vector<Band>& bands, bool water,
                            GelRender::Pipeline pipeline = GelRender::Pipeline::Batched) {
        std::unique_ptr<GelRender> r = makeRenderer(size, scale);
        r->mPipeline = pipeline;
        GelRenderAccess::bands(*r) = bands;
        GelRenderAccess::globalWarp(*r).mH2ODistort = water;
        if (mWaterFaint)
            GelRenderAccess::tuning(*r).mH2ODistortFaint = *mWaterFaint;
        r->mLimitBandRegions = false;
        r->render();
        mWhole = readTarget(r->getComposite());
        r->mLimitBandRegions = true;
        r->render();
        mLimited = readTarget(r->getComposite());
        return maxChannelDifference(mWhole, mLimited);
    }

    Surface8u mWhole, mLimited;
    // The grey factor of plain water, when not the shipped tuning's.
    std::optional<float> mWaterFaint;
};

} // namespace

TEST_F(GelRenderRegions, MixedBandsMatchWholeTargetPasses) {
    for (float scale : {1.f, 2.f})
        for (bool water : {false, true}) {
            EXPECT_LE(limitedAgainstWhole({200, 160}, scale, mixedBands(), water), 1)
                << "scale " << scale << (water ? ", plain water" : "");
            EXPECT_GT(litPixels(mWhole), mWhole.getWidth() * mWhole.getHeight() / 10);
        }
}

TEST_F(GelRenderRegions, EachBandAloneMatches) {
    // Alone, a band's own region has to hold all of it: nothing else lights the target.
    for (const Band& b : mixedBands())
        for (float scale : {1.f, 2.f})
            EXPECT_LE(limitedAgainstWhole({200, 160}, scale, {b}, false), 1)
                << "band seed " << b.mRandSeed << " scale " << scale;
}

TEST_F(GelRenderRegions, LadderGelMatches) {
    auto ladder = std::make_shared<Sample>(XmlTree::load(shippedAssets() / "palette" / "1kbladder.xml"));
    Gel gel;
    gel.setLayout(390, 520, 4, 20);
    for (int lane = 0; lane < 4; ++lane)
        gel.setSample(ladder, lane);
    ASSERT_GT(gel.mBands.size(), 40u);
    for (float scale : {1.f, 2.f})
        EXPECT_LE(limitedAgainstWhole({390, 520}, scale, gel.mBands, false), 1) << "scale " << scale;
}


TEST_F(GelRenderRegions, PassesLimitedToWhatCanBeLitChangeNoByte) {
    // One band at a time, each pass only where the band can be lit: a blur pass lights fewer
    // pixels past the band than it reads, the fainter the band the fewer, and everything
    // beyond them rounds to black. Bright and faint bands, crowded lanes, long chains.
    std::vector<Band> crowded = velmor::testing::crowdedBands(2, 30);
    std::vector<Band> faint = crowded;
    for (Band& b : faint)
        b.mBrightness *= 0.1f;
    auto ladder = std::make_shared<Sample>(XmlTree::load(shippedAssets() / "palette" / "1kbladder.xml"));
    Gel gel;
    gel.setLayout(390, 520, 2, 20);
    gel.setSample(ladder, 0);
    struct Case {
        std::string name;
        glm::ivec2 size;
        std::vector<Band> bands;
        std::optional<float> waterFaint = {}; // in plain water, every grey level times this
    };
    std::vector<Case> cases = {{"mixed", {200, 160}, mixedBands()},
                               {"ladder", {390, 520}, gel.mBands},
                               {"crowded", {390, 520}, crowded},
                               {"faint", {390, 520}, faint}};
    // Plain water draws every grey at its factor, which the tuning file may set above 1: the
    // faint bands are then drawn as bright as the others, or brighter.
    const std::vector<Band> faintLane(faint.begin(), faint.begin() + std::ptrdiff_t(faint.size() / 2));
    for (float f : {0.5f, 1.f, 4.f, 20.f})
        cases.push_back({"faint lane, plain water, Faint " + std::to_string(f), {390, 520}, faintLane, f});
    cases.push_back({"mixed, plain water, Faint 20", {200, 160}, mixedBands(), 20.f});
    for (const Case& c : cases)
        for (float scale : {1.f, 2.f}) {
            mWaterFaint = c.waterFaint;
            EXPECT_EQ(
                limitedAgainstWhole(c.size, scale, c.bands, bool(c.waterFaint), GelRender::Pipeline::PerBand),
                0)
                << c.name << ", scale " << scale;
            EXPECT_GT(litPixels(mWhole), 1000) << c.name;
        }
}
