// The renderer's passes recorded without a display: which passes run, in which target, with
// which program and colour, and that the drawing state is put back.
#include "gel/GelRender.h"
#include "gel/GelRenderPlan.h"

#include "platform/core/JsonTree.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/State.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include "tests/gel/GelRenderAccess.h"

using namespace velmor;
using velmor::test::GelRenderAccess;
using gl::PrimitiveKind;

namespace {

Band plainBand() {
    Band b;
    b.mRect = Rectf(20, 40, 50, 46);
    b.mBrightness = 0.5f;
    return b;
}

class GelRenderRecording : public ::testing::Test {
protected:
    void SetUp() override {
        mRender.setup({100, 80}, 1);
        // Without a context programs are made unchecked: enough to tell passes apart.
        GelRenderAccess::blur5(mRender) = gl::GlslProg::create("", "");
        GelRenderAccess::blur9(mRender) = gl::GlslProg::create("", "");
        GelRenderAccess::blur13(mRender) = gl::GlslProg::create("", "");
        GelRenderAccess::warp(mRender) = gl::GlslProg::create("", "");
    }

    void renderOne(const Band& band) {
        GelRenderAccess::bands(mRender) = {band};
        mRec.reset();
        mRender.render();
    }

    // The programs of the unit quads, as tap counts (5, 9, 13) or 0 for the warp.
    std::vector<int> quadPrograms() const {
        std::vector<int> out;
        for (const gl::DrawRecord& r : mRec.recordsOf(PrimitiveKind::UnitQuad)) {
            const gl::GlslProg* p = r.program;
            out.push_back(p == GelRenderAccess::blur5(mRender).get()    ? 5
                          : p == GelRenderAccess::blur9(mRender).get()  ? 9
                          : p == GelRenderAccess::blur13(mRender).get() ? 13
                          : p == GelRenderAccess::warp(mRender).get()   ? 0
                                                           : -1);
        }
        return out;
    }

    std::vector<ColorA> clearColors() const {
        std::vector<ColorA> out;
        for (const gl::DrawRecord& r : mRec.records())
            if (r.isClear)
                out.push_back(r.color);
        return out;
    }

    gl::RecordingBackend mRec;
    gl::ScopedBackend mScope{mRec};
    GelRender mRender;
};

} // namespace

TEST_F(GelRenderRecording, SetupSizesTargetsAndMarksDirty) {
    GelRender r;
    EXPECT_FALSE(r.isDirty());
    r.setup({390, 520}, 2);
    EXPECT_TRUE(r.isDirty());
    EXPECT_EQ(r.getPixelSize(), glm::ivec2(780, 1040));
    ASSERT_TRUE(r.hasTargets());
    EXPECT_EQ(r.getComposite()->getSize(), glm::ivec2(780, 1040));
    EXPECT_EQ(GelRenderAccess::bandScratch(r)->getSize(), glm::ivec2(780, 1040));
}

TEST_F(GelRenderRecording, PlainBandIsCoreAndCompositeAddOnly) {
    mRender.mPipeline = GelRender::Pipeline::PerBand;
    Band b = plainBand();
    b.mColor = Color(1, 0.5f, 0.25f);
    renderOne(b);
    EXPECT_FALSE(mRender.isDirty());
    EXPECT_TRUE(quadPrograms().empty()); // no smile, dent or blur pass
    auto rects = mRec.recordsOf(PrimitiveKind::SolidRect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].primitive.rect, b.mRect);
    EXPECT_EQ(rects[0].color, ColorA(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(rects[0].framebuffer, GelRenderAccess::bandTarget(mRender).get());
    auto adds = mRec.recordsOf(PrimitiveKind::Texture);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].framebuffer, mRender.getComposite().get());
    EXPECT_EQ(adds[0].primitive.texture, GelRenderAccess::bandTarget(mRender)->getColorTexture());
    EXPECT_EQ(adds[0].primitive.rect, Rectf(0, 0, 100, 80));
    EXPECT_EQ(adds[0].color, ColorA(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(adds[0].blend, (gl::BlendState{true, gl::BlendFactor::SrcAlpha, gl::BlendFactor::One}));
    // Composite and both band targets cleared to opaque black; the band targets only around
    // the band: its pixels (rows counted from the bottom) and one more for rounding, then a
    // guard of the farthest read of one pass (none here) and one more.
    EXPECT_EQ(clearColors(), (std::vector<ColorA>(3, ColorA(0, 0, 0, 1))));
    std::vector<gl::DrawRecord> clears;
    for (const gl::DrawRecord& r : mRec.records())
        if (r.isClear)
            clears.push_back(r);
    EXPECT_FALSE(clears[0].scissor.enabled);
    const gl::ScissorState guard{true, {18, 32}, {34, 10}};
    EXPECT_EQ(clears[1].scissor, guard);
    EXPECT_EQ(clears[1].framebuffer, GelRenderAccess::bandTarget(mRender).get());
    EXPECT_EQ(clears[2].scissor, guard);
    EXPECT_EQ(clears[2].framebuffer, GelRenderAccess::bandScratch(mRender).get());
    const gl::ScissorState region{true, {19, 33}, {32, 8}};
    EXPECT_EQ(rects[0].scissor, region);
    EXPECT_EQ(adds[0].scissor, region);
}

TEST_F(GelRenderRecording, WholeTargetWhenSwitchedOffOrFilling) {
    Band b = plainBand();
    mRender.mLimitBandRegions = false;
    renderOne(b);
    for (const gl::DrawRecord& r : mRec.records())
        EXPECT_FALSE(r.scissor.enabled);
    EXPECT_EQ(clearColors().size(), 2u); // no guard to clear in the scratch target
    // A warning fill covers the whole target, so its band's passes do too.
    mRender.mLimitBandRegions = true;
    GelRenderAccess::blur5(mRender) = nullptr;
    renderOne(b);
    for (const gl::DrawRecord& r : mRec.records())
        EXPECT_FALSE(r.scissor.enabled);
}

TEST_F(GelRenderRecording, BandOffTheTargetDrawsNothing) {
    Band b = plainBand();
    b.mRect = Rectf(150, 40, 170, 46);
    renderOne(b);
    EXPECT_EQ(mRec.records().size(), 1u); // the composite clear only
    b.mRect.x1 = std::nanf("");
    renderOne(b); // not finite: whole-target passes, as without the limit
    EXPECT_EQ(mRec.count(PrimitiveKind::Texture), 1u);
    EXPECT_FALSE(mRec.recordsOf(PrimitiveKind::Texture)[0].scissor.enabled);
}

TEST_F(GelRenderRecording, SmileAndDentPasses) {
    Band b = plainBand();
    b.mSmileHeight = 2;
    b.mSmileExp = 4;
    renderOne(b);
    EXPECT_EQ(quadPrograms(), std::vector<int>{0});
    b.mWellDamage = 0.5f;
    renderOne(b);
    EXPECT_EQ(quadPrograms(), (std::vector<int>{0, 0}));
    // Dents without a smile still run.
    b.mSmileHeight = 0;
    renderOne(b);
    EXPECT_EQ(quadPrograms(), std::vector<int>{0});
}

TEST_F(GelRenderRecording, BlurScheduleAndScale) {
    mRender.mPipeline = GelRender::Pipeline::PerBand;
    Band b = plainBand();
    b.mBlur = 7;
    renderOne(b);
    EXPECT_EQ(quadPrograms(), (std::vector<int>{13, 13, 13, 13, 5, 5}));
    mRender.setup({100, 80}, 2);
    b.mBlur = 3;
    renderOne(b);
    EXPECT_EQ(quadPrograms(), (std::vector<int>{13, 13, 13, 13}));
    // Passes alternate between the two band targets and end in the image reference.
    auto quads = mRec.recordsOf(PrimitiveKind::UnitQuad);
    EXPECT_NE(quads[0].framebuffer, quads[1].framebuffer);
    EXPECT_EQ(quads[1].framebuffer, GelRenderAccess::bandTarget(mRender).get());
}

TEST_F(GelRenderRecording, MissingProgramsFallBack) {
    Band b = plainBand();
    b.mBlur = 3;
    b.mSmileHeight = 1;
    GelRenderAccess::blur9(mRender) = nullptr;
    renderOne(b);
    EXPECT_EQ(quadPrograms(), (std::vector<int>{0, 5, 5, 5, 5, 5, 5}));

    GelRenderAccess::blur5(mRender) = nullptr;
    GelRenderAccess::warp(mRender) = nullptr;
    b.mBlur = 0; // the yellow fill happens whatever the radius
    renderOne(b);
    EXPECT_TRUE(quadPrograms().empty());
    std::vector<ColorA> clears = clearColors();
    // The band target, the smile pass, the blur pass, then the composite right before the
    // addition.
    ASSERT_EQ(clears.size(), 4u);
    EXPECT_EQ(clears[1], ColorA(0, 1, 1, 1));
    EXPECT_EQ(clears[2], ColorA(1, 1, 0, 1));
    EXPECT_EQ(clears[3], ColorA(0, 0, 0, 1));
    // The fill is what reaches the composite.
    auto adds = mRec.recordsOf(PrimitiveKind::Texture);
    EXPECT_EQ(adds[0].primitive.texture, GelRenderAccess::bandTarget(mRender)->getColorTexture());
}

TEST_F(GelRenderRecording, FlamesFromTheBandSeed) {
    mRender.mPipeline = GelRender::Pipeline::PerBand; // one draw per shape
    Band b = plainBand();                             // 30 points wide: 15 columns
    b.mFlameHeight = 12;
    b.mRandSeed = 4321;
    renderOne(b);
    auto rects = mRec.recordsOf(PrimitiveKind::SolidRect);
    ASSERT_EQ(rects.size(), 16u); // the core, then the flames
    std::mt19937 ref(4321);
    for (size_t i = 1; i < rects.size(); ++i) {
        float r1 = float(ref()) * 0x1p-32f;
        float r2 = float(ref()) * 0x1p-32f;
        float t = float(i - 1) * (1.f / 14.f);
        float e = 1 - std::min(1 - t, t);
        EXPECT_EQ(rects[i].primitive.rect.y1, 40 - (r1 * r2 + 0.25f * (e * e)) * 12);
        EXPECT_EQ(rects[i].color, rects[0].color);
    }
    b.mFlameHeight = 0;
    renderOne(b);
    EXPECT_EQ(mRec.count(PrimitiveKind::SolidRect), 1u);
}

TEST_F(GelRenderRecording, SmearsOnlyWithPositiveLength) {
    mRender.mPipeline = GelRender::Pipeline::PerBand; // one draw per shape
    Band b = plainBand();
    b.mSmearAbove = 10;
    b.mSmearAboveBrightness = {0.8f, 0.2f};
    b.mSmearBelow = -3;
    renderOne(b);
    auto meshes = mRec.recordsOf(PrimitiveKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);
    const TriMesh& m = *meshes[0].mesh;
    ASSERT_EQ(m.getNumVertices(), 4u);
    EXPECT_EQ(m.getPositions()[0], glm::vec2(20, 30));
    EXPECT_EQ(m.getPositions()[2], glm::vec2(50, 40));
    EXPECT_EQ(m.getColors()[0], ColorA(0.2f, 0.2f, 0.2f, 1)); // far end at the top
    EXPECT_EQ(m.getColors()[3], ColorA(0.8f, 0.8f, 0.8f, 1)); // band edge at the bottom
    EXPECT_EQ(m.getIndices(), (std::vector<uint32_t>{2, 1, 0, 0, 3, 2}));

    b.mSmearAbove = 0;
    b.mSmearBelow = 5;
    b.mSmearBelowBrightness = {0.6f, 0.1f};
    renderOne(b);
    meshes = mRec.recordsOf(PrimitiveKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].mesh->getPositions()[0], glm::vec2(20, 46));
    EXPECT_EQ(meshes[0].mesh->getPositions()[2], glm::vec2(50, 51));
    EXPECT_EQ(meshes[0].mesh->getColors()[0], ColorA(0.6f, 0.6f, 0.6f, 1));
}

TEST_F(GelRenderRecording, PlainWaterDimsAndOvercooks) {
    mRender.mPipeline = GelRender::Pipeline::PerBand; // one draw per shape
    Band b = plainBand();
    b.mBrightness = 0.8f;
    renderOne(b);
    EXPECT_EQ(quadPrograms().size(), 0u);
    GelRenderAccess::globalWarp(mRender).mH2ODistort = true;
    renderOne(b);
    EXPECT_EQ(mRec.recordsOf(PrimitiveKind::SolidRect)[0].color, ColorA(0.4f, 0.4f, 0.4f, 1));
    EXPECT_EQ(quadPrograms(), std::vector<int>{0});
    // With no bands a plain-water composite is still overcooked.
    GelRenderAccess::bands(mRender).clear();
    mRec.reset();
    mRender.render();
    EXPECT_EQ(quadPrograms(), std::vector<int>{0});
    // Amount 0 from the tuning: no pass.
    GelRenderAccess::tuning(mRender).mH2ODistortOvercook = 0;
    mRec.reset();
    mRender.render();
    EXPECT_TRUE(quadPrograms().empty());
}

TEST_F(GelRenderRecording, BatchedLayerDrawsTheSameShapesInOneMesh) {
    // Two bands far apart share a layer: their smears, cores and flames are one mesh of the
    // very quads the per-band schedule draws one by one.
    Band a = plainBand();
    a.mRect = Rectf(5, 10, 25, 14);
    a.mSmearAbove = 4, a.mSmearAboveBrightness = {0.8f, 0.2f};
    a.mFlameHeight = 3, a.mRandSeed = 9;
    Band b = plainBand();
    b.mRect = Rectf(60, 50, 90, 55);
    b.mSmearBelow = 6, b.mSmearBelowBrightness = {0.6f, 0.1f};
    GelRenderAccess::bands(mRender) = {a, b};
    mRender.mPipeline = GelRender::Pipeline::PerBand;
    mRec.reset();
    mRender.render();
    std::vector<glm::vec2> corners;
    for (const gl::DrawRecord& r : mRec.records()) {
        if (r.isClear)
            continue;
        if (r.kind() == PrimitiveKind::SolidRect) {
            const Rectf& q = r.primitive.rect;
            for (glm::vec2 p : {q.getUpperLeft(), q.getUpperRight(), q.getLowerLeft(), q.getLowerRight()})
                corners.push_back(p);
        } else if (r.kind() == PrimitiveKind::Mesh) {
            for (glm::vec2 p : r.mesh->getPositions())
                corners.push_back(p);
        }
    }
    mRender.mPipeline = GelRender::Pipeline::Batched;
    mRec.reset();
    mRender.render();
    // Besides the black boxes that clear where the bands read.
    std::vector<gl::DrawRecord> meshes;
    for (const gl::DrawRecord& r : mRec.recordsOf(PrimitiveKind::Mesh)) {
        const std::vector<ColorA>& colors = r.mesh->getColors();
        if (!std::all_of(colors.begin(), colors.end(), [](const ColorA& c) { return c == ColorA(0, 0, 0, 1); }))
            meshes.push_back(r);
    }
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(mRec.count(PrimitiveKind::SolidRect), 0u);
    EXPECT_EQ(meshes[0].framebuffer, GelRenderAccess::bandTarget(mRender).get());
    EXPECT_FALSE(meshes[0].scissor.enabled);
    EXPECT_EQ(meshes[0].mesh->getPositions(), corners);
    EXPECT_EQ(mRec.count(PrimitiveKind::Texture), 2u); // each band added under its own region
}

TEST_F(GelRenderRecording, BandsThatBendAlikeShareOneWarpMap) {
    // Four smiling bands of one lane, far enough apart to share their passes: the smile map
    // depends on the band's columns and exponent alone (its height scales the pass), the dent
    // map on the dents.
    struct Case {
        const char* name;
        void (*vary)(std::vector<Band>&);
        size_t maps;
        size_t newMaps; // maps no earlier case made
    };
    const Case cases[] = {
        {"alike", [](std::vector<Band>&) {}, 1, 1},
        {"heights differ", [](std::vector<Band>& b) { b[1].mSmileHeight = 3, b[2].mSmileHeight = 0.5f; }, 1, 0},
        {"an exponent differs", [](std::vector<Band>& b) { b[2].mSmileExp = 3; }, 2, 1},
        {"columns differ", [](std::vector<Band>& b) { b[3].mRect.x2 += 4; }, 2, 1},
        {"same dents",
         [](std::vector<Band>& b) {
             for (Band& band : b)
                 band.mWellDamage = 0.7f, band.mWellDamageRandSeed = 11;
         },
         2, 1},
        {"dents differ",
         [](std::vector<Band>& b) {
             for (Band& band : b)
                 band.mWellDamage = 0.7f, band.mWellDamageRandSeed = 11;
             b[0].mWellDamageRandSeed = 12;
         },
         3, 1},
    };
    size_t kept = 0;
    for (const Case& c : cases) {
        std::vector<Band> bands;
        for (int i = 0; i < 4; ++i) {
            Band b = plainBand();
            b.mRect = Rectf(20, 5 + 20 * float(i), 50, 8 + 20 * float(i));
            b.mSmileHeight = 2;
            b.mSmileExp = 2;
            bands.push_back(b);
        }
        c.vary(bands);
        GelRenderAccess::bands(mRender) = bands;
        mRec.reset();
        mRender.render();
        EXPECT_EQ(mRender.getSchedule().mLayers, 1) << c.name;
        EXPECT_EQ(GelRenderAccess::warpMapsMade(mRender), c.maps) << c.name;
        const std::vector<int> programs = quadPrograms();
        EXPECT_EQ(std::count(programs.begin(), programs.end(), 0), bands[0].mWellDamage > 0 ? 8 : 4)
            << c.name;
        // A texture per map, not per band, kept from render to render.
        kept += c.newMaps;
        EXPECT_EQ(GelRenderAccess::warpRowTextures(mRender), kept) << c.name;
    }
}

TEST_F(GelRenderRecording, MostRecentlyUsedWarpTexturesAreKept) {
    // Smiling bands apart from each other, each exponent a map of its own.
    auto smiling = [](size_t n, float firstExponent) {
        std::vector<Band> bands;
        for (size_t i = 0; i < n; ++i) {
            Band b = plainBand();
            const float x = 15 * float(i % 40), y = 20 * float(i / 40);
            b.mRect = Rectf(x + 2, y + 5, x + 12, y + 7);
            b.mSmileHeight = 1;
            b.mSmileExp = firstExponent + 0.001f * float(i);
            bands.push_back(b);
        }
        return bands;
    };
    GelRender r;
    r.setup({600, 600}, 1);
    GelRenderAccess::blur5(r) = gl::GlslProg::create("", "");
    GelRenderAccess::blur9(r) = gl::GlslProg::create("", "");
    GelRenderAccess::blur13(r) = gl::GlslProg::create("", "");
    GelRenderAccess::warp(r) = gl::GlslProg::create("", "");
    // Textures the render made: kept ones it did not have before.
    std::vector<gl::Texture2dRef> before;
    auto renderCountingNew = [&](const std::vector<Band>& bands) {
        GelRenderAccess::bands(r) = bands;
        r.render();
        const std::vector<gl::Texture2dRef> after = GelRenderAccess::keptWarpRowTextures(r);
        const size_t made = size_t(std::count_if(after.begin(), after.end(), [&](const gl::Texture2dRef& t) {
            return std::find(before.begin(), before.end(), t) == before.end();
        }));
        before = after;
        return made;
    };
    const std::vector<Band> many = smiling(1100, 2); // more maps than are kept of older gels
    const std::vector<Band> few = smiling(10, 50);
    ASSERT_EQ(renderCountingNew(many), 1100u);
    EXPECT_EQ(GelRenderAccess::warpMapsMade(r), 1100u);
    // The same gel again: every texture it used is still there.
    EXPECT_EQ(renderCountingNew(many), 0u);
    // Another gel: its own, and the most recently used of the last, up to 1,024 in all.
    EXPECT_EQ(renderCountingNew(few), 10u);
    EXPECT_EQ(GelRenderAccess::warpRowTextures(r), 1024u);
    // Back to the first: only the maps it used longest ago are made again.
    EXPECT_EQ(renderCountingNew(many), 1100u - (1024u - 10u));
    EXPECT_EQ(GelRenderAccess::warpRowTextures(r), 1100u);
}

TEST_F(GelRenderRecording, WarpMapTexturesCachedBySize) {
    auto t400 = GelRenderAccess::warpTexture1d(mRender, makeWarpByFracPos({400, 1}, [](glm::vec2) { return glm::vec2(0); }));
    auto again = GelRenderAccess::warpTexture1d(mRender, makeWarpByFracPos({400, 1}, [](glm::vec2) { return glm::vec2(0); }));
    EXPECT_EQ(t400, again);
    auto t800 = GelRenderAccess::warpTexture1d(mRender, makeWarpByFracPos({800, 1}, [](glm::vec2) { return glm::vec2(0); }));
    EXPECT_NE(t800, t400);
    EXPECT_EQ(t800->getWidth(), 800);
    EXPECT_EQ(GelRenderAccess::warpTexture1d(mRender, makeWarpByFracPos({800, 1}, [](glm::vec2) { return glm::vec2(0); })), t800);
    auto a = GelRenderAccess::warpTexture2d(mRender, makeWarpByFracPos({10, 20}, overcookDisplacement));
    EXPECT_EQ(GelRenderAccess::warpTexture2d(mRender, makeWarpByFracPos({10, 20}, overcookDisplacement)), a);
    EXPECT_NE(GelRenderAccess::warpTexture2d(mRender, makeWarpByFracPos({10, 21}, overcookDisplacement)), a);
}

TEST_F(GelRenderRecording, StatePutBackAfterRender) {
    for (GelRender::Pipeline pipeline : {GelRender::Pipeline::PerBand, GelRender::Pipeline::Batched}) {
        SCOPED_TRACE(int(pipeline));
        mRender.mPipeline = pipeline;
        gl::resetState();
        auto prog = gl::GlslProg::create("", "");
        gl::bindGlslProg(prog);
        gl::setScissor({true, {3, 4}, {50, 60}});
        gl::viewport({1, 2}, {300, 200});
        gl::color(0.1f, 0.2f, 0.3f, 0.4f);
        gl::setMatricesWindow(300, 200);
        const gl::DrawState before = gl::state();
        const glm::mat4 mvp = gl::getModelViewProjection();
        Band b = plainBand();
        b.mBlur = 4;
        b.mSmileHeight = 1;
        GelRenderAccess::globalWarp(mRender).mH2ODistort = true;
        // The target the render starts with (the overcook pass then swaps it with its scratch).
        const gl::Fbo* composite = mRender.getComposite().get();
        renderOne(b);
        const gl::DrawState& after = gl::state();
        EXPECT_EQ(after.color, before.color);
        EXPECT_EQ(after.blend, before.blend);
        EXPECT_EQ(after.scissor, before.scissor);
        EXPECT_EQ(after.viewport, before.viewport);
        EXPECT_EQ(after.framebuffer, before.framebuffer);
        EXPECT_EQ(after.program, before.program);
        EXPECT_EQ(after.textures, before.textures);
        EXPECT_EQ(gl::getModelViewProjection(), mvp);
        // Inside, the viewport is the whole target; the composite clear and the overcook pass
        // cover it all, the band's draws only a box within it.
        const std::vector<gl::DrawRecord>& records = mRec.records();
        ASSERT_GE(records.size(), 3u);
        for (const gl::DrawRecord& r : records) {
            const bool atlas = GelRenderAccess::atlas(mRender) && (r.framebuffer == GelRenderAccess::atlas(mRender).get() ||
                                                     r.framebuffer == GelRenderAccess::atlasScratch(mRender).get());
            EXPECT_EQ(r.viewport.size, atlas ? GelRenderAccess::atlas(mRender)->getSize() : glm::ivec2(100, 80));
        }
        EXPECT_FALSE(records.front().scissor.enabled);
        EXPECT_FALSE(records.back().scissor.enabled);
        for (size_t i = 1; i + 1 < records.size(); ++i) {
            const gl::ScissorState& s = records[i].scissor;
            // Batched layers draw their bands' shapes, which lie inside the bands' regions, and
            // run blur passes over the bands' parts of the target, without a scissor.
            if (pipeline == GelRender::Pipeline::Batched && records[i].kind() == PrimitiveKind::Mesh)
                continue;
            // The batched schedule clears the whole composite right before its first addition.
            if (records[i].isClear && records[i].framebuffer == composite) {
                EXPECT_FALSE(s.enabled);
                continue;
            }
            const bool atlas = records[i].framebuffer == GelRenderAccess::atlas(mRender).get() ||
                               records[i].framebuffer == GelRenderAccess::atlasScratch(mRender).get();
            if (atlas) {
                // The first blur pass into the atlas is scissored to the band's place there.
                if (records[i].primitive.points.empty()) {
                    EXPECT_TRUE(s.enabled);
                    EXPECT_LE(s.lowerLeft.x + s.size.x, GelRenderAccess::atlas(mRender)->getWidth());
                    EXPECT_LE(s.lowerLeft.y + s.size.y, GelRenderAccess::atlas(mRender)->getHeight());
                }
                continue;
            }
            if (pipeline == GelRender::Pipeline::Batched && !records[i].primitive.points.empty()) {
                for (glm::vec2 corner : records[i].primitive.points) {
                    EXPECT_GE(std::min(corner.x, corner.y), 0.f);
                    EXPECT_LE(std::max(corner.x, corner.y), 1.f);
                }
                continue;
            }
            EXPECT_TRUE(s.enabled);
            EXPECT_GE(s.lowerLeft.x, 0);
            EXPECT_GE(s.lowerLeft.y, 0);
            EXPECT_LE(s.lowerLeft.x + s.size.x, 100);
            EXPECT_LE(s.lowerLeft.y + s.size.y, 80);
        }
    }
}

TEST_F(GelRenderRecording, EmptySizeIsReportedAndRenderDoesNothing) {
    GelRender r;
    testing::internal::CaptureStderr();
    r.setup({0, 80}, 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GelRender: cannot make render targets"),
              std::string::npos);
    EXPECT_FALSE(r.hasTargets());
    GelRenderAccess::bands(r) = {plainBand()};
    mRec.reset();
    r.render();
    EXPECT_FALSE(r.isDirty());
    EXPECT_TRUE(mRec.records().empty());
}

TEST_F(GelRenderRecording, TuningCallbackMarksDirtyEvenForAnEmptyFile) {
    GelRenderAccess::setDirty(mRender, false);
    mRender.applyTuning(JsonTree::parse("{}"));
    EXPECT_TRUE(mRender.isDirty());
    EXPECT_EQ(mRender.getTuning().mOvercookScaleX, 20);
    GelRenderAccess::setDirty(mRender, false);
    EXPECT_THROW(mRender.applyTuning(JsonTree::parse(R"({"H2ODistort": {"Faint": "dim"}})")),
                 ExcNonConvertible);
    EXPECT_FALSE(mRender.isDirty());
}

TEST_F(GelRenderRecording, AtlasBandsLeaveTheBandTargetsWithTheirFirstBlurPass) {
    // Two blurred bands whose blurs meet: one layer each in the layered order; drawn together
    // here, each blurred in its own cell of the atlas.
    Band a = plainBand();
    a.mBlur = 7;
    Band b = plainBand();
    b.mRect = Rectf(22, 62, 52, 68);
    b.mBlur = 3;
    GelRenderAccess::bands(mRender) = {a, b};
    mRec.reset();
    mRender.render();
    ASSERT_TRUE(GelRenderAccess::atlas(mRender));
    const gl::Fbo* atlas = GelRenderAccess::atlas(mRender).get();
    const gl::Fbo* scratch = GelRenderAccess::atlasScratch(mRender).get();
    EXPECT_EQ(mRender.getSchedule().mAtlasBands, 2);
    EXPECT_EQ(mRender.getSchedule().mLayers, 1);
    std::vector<const gl::Fbo*> blurTargets;
    for (const gl::DrawRecord& r : mRec.recordsOf(PrimitiveKind::UnitQuad))
        if (r.program != GelRenderAccess::warp(mRender).get())
            blurTargets.push_back(r.framebuffer);
    // Band a: 13, 13 | 13, 13 | 5, 5; band b: 13, 13. The first pass of each writes the atlas
    // (one draw per band); later passes alternate, one draw for both, and end in the scratch.
    EXPECT_EQ(blurTargets, (std::vector<const gl::Fbo*>{atlas, atlas, scratch, atlas, scratch, atlas, scratch}));
    // Each band is added from the atlas's scratch under its own region.
    const auto added = mRec.recordsOf(PrimitiveKind::Texture);
    ASSERT_EQ(added.size(), 2u);
    for (const gl::DrawRecord& r : added) {
        EXPECT_EQ(r.primitive.texture, GelRenderAccess::atlasScratch(mRender)->getColorTexture());
        EXPECT_EQ(r.framebuffer, mRender.getComposite().get());
        EXPECT_TRUE(r.scissor.enabled);
    }
    // Without rows to spare the same bands go through the layers, in two.
    mRender.mMaxAtlasRows = 0;
    mRec.reset();
    mRender.render();
    EXPECT_EQ(mRender.getSchedule().mAtlasBands, 0);
    EXPECT_EQ(mRender.getSchedule().mLayers, 2);
    for (const gl::DrawRecord& r : mRec.records())
        EXPECT_TRUE(r.framebuffer != atlas && r.framebuffer != scratch);
}
