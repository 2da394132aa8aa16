// The batched pass schedule gives the per-band schedule's image, every channel of every pixel
// within one step, over gels that exercise every pass: the ladder, a full gel of ladders, plain
// water, damaged wells, a high voltage, dyes, degraded and multimer fragments, at content
// scales 1 and 2; and with a missing program it falls back as the per-band schedule does.
#include "GelRenderGlTest.h"

#include "model/Buffer.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "platform/core/XmlTree.h"
#include "tests/model/FragmentTestUtil.h"

#include "model/testing/CrowdedGel.h"
#include "tests/gel/GelRenderAccess.h"
#include "tests/support/TempDir.h"
#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <functional>

using namespace velmor;
using namespace velmor::test;
namespace fs = boost::filesystem;

namespace {

std::shared_ptr<Sample> ladder() {
    return std::make_shared<Sample>(XmlTree::load(shippedAssets() / "palette" / "1kbladder.xml"));
}

std::shared_ptr<Gel> gelOf(int lanes, int ladders) {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(390, 520, lanes, 20);
    for (int lane = 0; lane < ladders; ++lane)
        gel->setSample(ladder(), lane);
    return gel;
}

// A sample of degraded fragments, multimers and all four dyes.
std::shared_ptr<Sample> mixedSample() {
    auto s = std::make_shared<Sample>();
    Sample::Fragment f = dnaFrag(3000, 120);
    f.mDegrade = 1.2f;
    s->mFragments.push_back(f);
    f = dnaFrag(800, 200);
    f.mAggregate.mWeights = {1, 0.6f, 0.3f, 0.1f};
    s->mFragments.push_back(f);
    f = dnaFrag(1500, 60);
    f.mDegrade = 2;
    f.mAggregate.mWeights = {0.5f, 1};
    s->mFragments.push_back(f);
    for (int dye = 0; dye < 4; ++dye)
        s->mFragments.push_back(dyeFrag(dye, 40));
    return s;
}

// A blurred, smiling band of its own colour.
Band colouredBand(const Rectf& rect, const Color& color, float brightness, int blur, float smile, int seed) {
    Band b;
    b.mRect = rect;
    b.mColor = color;
    b.mBrightness = brightness;
    b.mBlur = blur;
    b.mSmileHeight = smile;
    b.mSmileExp = 2;
    b.mRandSeed = seed;
    return b;
}

// Bright, blurred bands of a 120 x 100 gel on its bottom and top rows, some in its corners,
// several in one lane.
std::vector<Band> bandsOnTheBottomAndTopRows() {
    std::vector<Band> bands;
    for (int i = 0; i < 6; ++i) {
        const float x = 12.f * float(i) - 4;
        bands.push_back(colouredBand(Rectf(x, 95, x + 20, 100), Color(1, 0.7f, 0.2f + 0.1f * float(i)), 1,
                                     2 + i % 3, float(i % 2) * 2, i));
        bands.push_back(
            colouredBand(Rectf(x + 40, 0, x + 60, 4), Color(0.3f, 1, 0.5f), 1, 3 + i % 2, 0, 10 + i));
    }
    return bands;
}

// The vertex stage every program shares, written as plainly as a user editing it might: the
// texture coordinate is offset + scale times the corner, and the corner is all it reads.
constexpr const char* kCornerOnlyVertexStage = R"(#version 150
uniform mat4 uModelViewProjection;
uniform vec2 uPositionOffset;
uniform vec2 uPositionScale;
uniform vec2 uTexCoordOffset;
uniform vec2 uTexCoordScale;
in vec4 aPosition;
out vec2 vTexCoord;
void main()
{
    vec2 c = aPosition.xy;
    gl_Position = uModelViewProjection * vec4(uPositionOffset + uPositionScale * c, 0.0, 1.0);
    vTexCoord = uTexCoordOffset + uTexCoordScale * c;
}
)";

struct GelCase {
    const char* name;
    std::function<std::shared_ptr<Gel>()> make;
};

const GelCase kCases[] = {
    {"ladder", [] { return gelOf(7, 1); }},
    {"20 ladders", [] { return gelOf(20, 20); }},
    {"plain water",
     [] {
         auto g = gelOf(7, 3);
         g->setBuffer(kBufferPresets[kBufferPresetH2O]);
         return g;
     }},
    {"well damage",
     [] {
         auto g = gelOf(7, 3);
         g->setWellDamage(0.8f);
         return g;
     }},
    {"300 V",
     [] {
         auto g = gelOf(7, 3);
         g->setVoltage(300);
         return g;
     }},
    {"dyes, degraded and multimers",
     [] {
         auto g = gelOf(7, 1);
         for (int lane = 1; lane < 7; ++lane)
             g->setSample(mixedSample(), lane);
         g->setWellDamage(0.3f);
         return g;
     }},
};

class GelRenderBatch : public GlSuite {
protected:
    Surface8u renderWith(GelRender& r, GelRender::Pipeline pipeline) {
        r.mPipeline = pipeline;
        GelRenderAccess::setDirty(r, true);
        r.render();
        return readTarget(r.getComposite());
    }

    // The largest channel difference between the two schedules; the per-band image is kept.
    int batchedAgainstPerBand(GelRender& r) {
        mPerBand = renderWith(r, GelRender::Pipeline::PerBand);
        return maxChannelDifference(mPerBand, renderWith(r, GelRender::Pipeline::Batched));
    }

    Surface8u mPerBand;
};

} // namespace

TEST_F(GelRenderBatch, EveryGelMatchesThePerBandSchedule) {
    for (float scale : {1.f, 2.f}) {
        std::unique_ptr<GelRender> r = makeRenderer({390, 520}, scale);
        for (const GelCase& c : kCases) {
            std::shared_ptr<Gel> gel = c.make();
            ASSERT_FALSE(gel->mBands.empty()) << c.name;
            r->setInput(gel->mBands, gel->getRenderGlobalWarp());
            EXPECT_LE(batchedAgainstPerBand(*r), 1) << c.name << ", scale " << scale;
            // Not a comparison of two black images.
            EXPECT_GT(litPixels(mPerBand), 390 * 520 * int(scale * scale) / 50) << c.name;
        }
    }
}

TEST_F(GelRenderBatch, MissingProgramsFallBackAsPerBand) {
    std::unique_ptr<GelRender> r = makeRenderer({390, 520});
    std::shared_ptr<Gel> gel = kCases[5].make();
    r->setInput(gel->mBands, gel->getRenderGlobalWarp());
    struct Missing {
        const char* name;
        gl::GlslProgRef& (*program)(GelRender&);
    };
    for (const Missing& m : {Missing{"warp", &GelRenderAccess::warp}, Missing{"blur9", &GelRenderAccess::blur9},
                             Missing{"blur5", &GelRenderAccess::blur5}}) {
        const gl::GlslProgRef kept = m.program(*r);
        m.program(*r) = nullptr;
        EXPECT_LE(batchedAgainstPerBand(*r), 1) << "without " << m.name;
        m.program(*r) = kept;
    }
}

TEST_F(GelRenderBatch, BandsThatMeetRunInSeparateLayers) {
    // Overlapping bands, each blurred and smiling: they cannot share a pass, and the sum of
    // their images is what the per-band schedule adds.
    std::unique_ptr<GelRender> r = makeRenderer({120, 100}, 2);
    std::vector<Band> bands;
    for (int i = 0; i < 6; ++i)
        bands.push_back(colouredBand(Rectf(10 + 6.f * float(i), 30 + 4.f * float(i), 60 + 6.f * float(i), 36 + 4.f * float(i)),
                                     Color(1 - 0.1f * float(i), 0.5f, 0.2f + 0.1f * float(i)), 0.6f, i % 3,
                                     float(i % 2) * 3, i));
    r->setInput(bands, {});
    EXPECT_LE(batchedAgainstPerBand(*r), 1);
    EXPECT_GT(litPixels(mPerBand), 1000);
}


TEST_F(GelRenderBatch, AtlasAndLayersTogetherMatchThePerBandSchedule) {
    // An atlas too short for every band: the rest go through the layers, in the same render.
    std::unique_ptr<GelRender> r = makeRenderer({390, 520}, 1);
    std::shared_ptr<Gel> gel = kCases[1].make();
    r->setInput(gel->mBands, gel->getRenderGlobalWarp());
    r->mMaxAtlasRows = 100;
    EXPECT_LE(batchedAgainstPerBand(*r), 1);
    const GelRender::Schedule& s = r->getSchedule();
    EXPECT_GT(s.mAtlasBands, 0);
    EXPECT_LT(s.mAtlasBands, s.mBands);
    EXPECT_LE(s.mAtlasSize.y, 100);
}

TEST_F(GelRenderBatch, BandsSharingACellByChannelMatchThePerBandSchedule) {
    // Three bands of different colours and blurs in one cell: their first passes step by
    // different kernels, the least blurred is done first and must keep its channel while the
    // others go on. Then the same three in cells of their own.
    std::unique_ptr<GelRender> r = makeRenderer({120, 100}, 2);
    std::vector<Band> bands;
    const int blurs[] = {1, 2, 5};
    for (int i = 0; i < 3; ++i)
        bands.push_back(colouredBand(Rectf(15 + 30.f * float(i), 20 + 25.f * float(i), 35 + 30.f * float(i), 26 + 25.f * float(i)),
                                     Color(i == 0 ? 1.f : 0.2f, i == 1 ? 1.f : 0.3f, i == 2 ? 1.f : 0.1f), 0.9f, blurs[i],
                                     float(i) - 1, i));
    r->setInput(bands, {});
    EXPECT_LE(batchedAgainstPerBand(*r), 1);
    EXPECT_GT(litPixels(mPerBand), 1000);
    EXPECT_EQ(r->getSchedule().mAtlasBands, 3);
    EXPECT_EQ(r->getSchedule().mAtlasCells, 1);
    // Bands that share no cell give the same image.
    const Surface8u shared = renderWith(*r, GelRender::Pipeline::Batched);
    r->mAtlasChannels = 1;
    EXPECT_LE(maxChannelDifference(shared, renderWith(*r, GelRender::Pipeline::Batched)), 1);
    EXPECT_EQ(r->getSchedule().mAtlasCells, 3);
}

TEST_F(GelRenderBatch, TwentyLanesShareAFewGroups) {
    for (float scale : {1.f, 2.f}) {
        std::unique_ptr<GelRender> r = makeRenderer({390, 520}, scale);
        std::shared_ptr<Gel> gel = kCases[1].make();
        r->setInput(gel->mBands, gel->getRenderGlobalWarp());
        r->render();
        const GelRender::Schedule& s = r->getSchedule();
        EXPECT_EQ(s.mBands, 280);
        EXPECT_GE(s.mAtlasBands, 260) << "scale " << scale;
        EXPECT_LE(s.mLayers, 3) << "scale " << scale;
        r->mPipeline = GelRender::Pipeline::PerBand;
        r->render();
        EXPECT_EQ(r->getSchedule().mLayers, 280);
    }
}

TEST_F(GelRenderBatch, AtlasRoundsTakeWhatOneAtlasCannotHold) {
    // Atlases too short for every band: the rest go through the atlas again, round after
    // round, each round's cells black again before its bands are drawn there.
    std::vector<Band> edge; // all lit on the gel's left edge, so one atlas column holds them
    for (int i = 0; i < 40; ++i)
        edge.push_back(colouredBand(Rectf(-4, 8 + 12.f * float(i), 18, 14 + 12.f * float(i)),
                                    Color(0.4f + 0.015f * float(i), 0.9f, 0.3f), 0.8f, 2 + i % 3,
                                    float(i % 2) * 2, i));
    std::shared_ptr<Gel> gel = kCases[1].make();
    struct Case {
        const char* name;
        glm::ivec2 size;
        float scale;
        std::vector<Band> bands;
        int maxRows;
        int rounds; // at least
    };
    const Case cases[] = {
        {"20 ladders, 150 rows", {390, 520}, 1, gel->mBands, 150, 2},
        {"crowded lanes at scale 2, 300 rows", {390, 520}, 2, velmor::testing::crowdedBands(4, 60), 300, 2},
        {"a column on the left edge, 100 rows", {120, 500}, 1, edge, 100, 4},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GelRender> r = makeRenderer(c.size, c.scale);
        r->setInput(c.bands, gel->getRenderGlobalWarp());
        r->mMaxAtlasRows = c.maxRows;
        EXPECT_LE(batchedAgainstPerBand(*r), 1) << c.name;
        EXPECT_GT(litPixels(mPerBand), 1000) << c.name;
        const GelRender::Schedule& s = r->getSchedule();
        EXPECT_GE(s.mAtlasRounds, c.rounds) << c.name;
        EXPECT_LE(s.mAtlasSize.y, c.maxRows) << c.name;
        // The rounds took most of these bands; what a couple of layers hold went there.
        EXPECT_GE(s.mAtlasBands, s.mBands * 3 / 4) << c.name;
    }
}

TEST_F(GelRenderBatch, BandsLitOnTheBottomOrTopRowMatchThePerBandSchedule) {
    // Bright, blurred bands on the gel's bottom and top rows, some in its corners, several in
    // one lane: past those rows each pass reads the row again, as the band targets' edge
    // repeats it. They go through the atlas anywhere, in one round.
    const std::vector<Band> bands = bandsOnTheBottomAndTopRows();
    for (float scale : {1.f, 2.f}) {
        std::unique_ptr<GelRender> r = makeRenderer({120, 100}, scale);
        r->setInput(bands, {});
        EXPECT_LE(batchedAgainstPerBand(*r), 1) << "scale " << scale;
        EXPECT_GT(litPixels(mPerBand), 1000);
        const GelRender::Schedule& s = r->getSchedule();
        EXPECT_EQ(s.mAtlasBands, int(bands.size())) << "scale " << scale;
        EXPECT_EQ(s.mAtlasRounds, 1) << "scale " << scale;
    }
}

TEST_F(GelRenderBatch, AVertexStageReadingOnlyTheCornerGivesTheSameImages) {
    // The shipped fragment stages and tuning with that vertex stage: the batched schedule still
    // matches the per-band one (the atlas's margin rows past the gel's bottom or top row read
    // that row through the offset and scale alone), and gives the shipped files' image.
    TempDir temp;
    fs::create_directories(temp.path() / "tuning");
    fs::copy(shippedAssets() / "shaders", temp.path() / "shaders");
    fs::copy_file(shippedAssets() / "tuning" / "gel-render.json", temp.path() / "tuning" / "gel-render.json");
    std::ofstream((temp.path() / "shaders" / "passthrough.vert").string(), std::ios::trunc)
        << kCornerOnlyVertexStage;
    struct Case {
        const char* name;
        glm::ivec2 size;
        std::vector<Band> bands;
        GelRender::GlobalWarp warp;
    };
    std::vector<Case> cases = {{"bottom and top rows", {120, 100}, bandsOnTheBottomAndTopRows(), {}}};
    for (const GelCase& c : {kCases[4], kCases[5]}) {
        std::shared_ptr<Gel> gel = c.make();
        cases.push_back({c.name, {390, 520}, gel->mBands, gel->getRenderGlobalWarp()});
    }
    for (float scale : {1.f, 2.f}) {
        for (const Case& c : cases) {
            std::unique_ptr<GelRender> shipped = makeRenderer(c.size, scale);
            shipped->setInput(c.bands, c.warp);
            const Surface8u shippedImage = renderWith(*shipped, GelRender::Pipeline::Batched);
            auto r = std::make_unique<GelRender>();
            r->setup(c.size, scale);
            loadFiles(*r, temp.path());
            ASSERT_TRUE(GelRenderAccess::blur5(*r) && GelRenderAccess::warp(*r));
            r->setInput(c.bands, c.warp);
            EXPECT_LE(batchedAgainstPerBand(*r), 1) << c.name << ", scale " << scale;
            EXPECT_GT(litPixels(mPerBand), 1000) << c.name;
            EXPECT_EQ(maxChannelDifference(shippedImage, renderWith(*r, GelRender::Pipeline::Batched)), 0)
                << c.name << ", scale " << scale;
        }
    }
}
