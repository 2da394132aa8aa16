/*
 * Records what GelView::draw issues and checks each primitive kind. That covers a rounded tab
 * under each tube, icons for tubes holding a sample, and an opaque slab over the tabs. It also
 * covers scissored wells and bands, focus frames for the selected and hovered fragment, a floating
 * icon during a tube drag, and the renderer's composite texture when the realistic renderer is on.
 * SetUp turns the renderer off, so tests get the plain additive band mesh unless they turn it back
 * on.
 */
#include "GelViewTestUtil.h"

#include "gel/GelRender.h"
#include "gel/PlainBands.h"
#include "tests/gel/GelRenderAccess.h"
#include "platform/gfx/Texture.h"
#include "ui/Layout.h"

namespace velmor {
namespace {

using gl::PrimitiveKind;
using test::dnaSample;
using test::GelRenderAccess;

class GelViewDraw : public test::GelViewFixture {
protected:
    void SetUp() override {
        test::GelViewFixture::SetUp();
        // Gives the view a 32-by-32 icon texture so that icon draws get recorded;
        // IconsOnlyInOccupiedTubes clears it again.
        mView->mMicrotubeIcon = gl::Texture2d::create(32, 32);
        // The plain drawing unless a test switches the renderer back on.
        mView->enableGelRender(false);
    }

    // What the view itself draws: the realistic image is brought up to date first.
    std::vector<gl::DrawRecord> drawView() {
        // This runs before the recorder is reset, so anything updateGelImage records is dropped
        // and only draw()'s records are returned.
        mView->updateGelImage();
        mRecorder.reset();
        mView->draw();
        return mRecorder.records();
    }

    // Compares each component within 1e-6 instead of requiring exact equality.
    static bool sameColor(ColorA a, ColorA b) {
        return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
               std::abs(a.a - b.a) < 1e-6f;
    }
};

TEST_F(GelViewDraw, NothingWithoutAGel) {
    mView->setGel(nullptr);
    EXPECT_TRUE(drawView().empty());
}

// Draws one tab for each of the 7 lanes, in lane order. Lane 2 is selected and gets the select
// colour; the others get the tab colour.
TEST_F(GelViewDraw, TabsInLaneOrderTheSelectedOneHighlighted) {
    mView->setSample(2, dnaSample({1000}));
    mView->selectMicrotube(2);
    drawView();
    const auto tabs = mRecorder.recordsOf(PrimitiveKind::SolidRoundedRect);
    ASSERT_EQ(tabs.size(), 7u);
    for (int lane = 0; lane < 7; ++lane) {
        const Rectf tube = mView->calcMicrotubeRect(lane);
        // A tab has its tube's width and runs from 16 points below the tube's top down to the gel
        // bottom at 520, with corners of radius 20.
        EXPECT_EQ(tabs[lane].primitive.rect, Rectf(tube.x1, tube.y1 + 16.f, tube.x2, 520.f));
        EXPECT_FLOAT_EQ(tabs[lane].primitive.radius, 20.f);
        const Color want = lane == 2 ? kLayout.mMicrotubeSelectColor : kLayout.mMicrotubeTabColor;
        EXPECT_TRUE(sameColor(tabs[lane].color, ColorA(want, 1))) << lane;
    }
}

TEST_F(GelViewDraw, IconsOnlyInOccupiedTubes) {
    mView->setSample(1, dnaSample({1000}));
    // A sample with no fragments still counts as occupied, so lane 5 gets an icon too.
    mView->setSample(5, std::make_shared<Sample>());
    drawView();
    const auto icons = mRecorder.recordsOf(PrimitiveKind::Texture);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].primitive.rect, mView->calcMicrotubeIconRect(mView->calcMicrotubeRect(1)));
    EXPECT_EQ(icons[1].primitive.rect, mView->calcMicrotubeIconRect(mView->calcMicrotubeRect(5)));
    EXPECT_EQ(icons[0].primitive.texture, mView->mMicrotubeIcon);
    // Without the icon picture only the tabs show.
    mView->mMicrotubeIcon = nullptr;
    drawView();
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Texture), 0u);
    EXPECT_EQ(mRecorder.count(PrimitiveKind::SolidRoundedRect), 7u);
}

// Checks the black slab, then the seven wells. The slab is drawn after the last tab and covers the
// whole 390 by 520 gel without a scissor. The wells are grey outlines clipped to the view's
// scissor.
TEST_F(GelViewDraw, SlabCoversTheTabsThenWellsInsideTheScissor) {
    const auto records = drawView();
    const auto slab = mRecorder.recordsOf(PrimitiveKind::SolidRect);
    ASSERT_EQ(slab.size(), 1u);
    EXPECT_EQ(slab[0].primitive.rect, Rectf(0, 0, 390, 520));
    EXPECT_TRUE(sameColor(slab[0].color, ColorA(0, 0, 0, 1)));
    EXPECT_FALSE(slab[0].scissor.enabled);
    // The slab follows the last tab.
    size_t lastTab = 0, slabAt = 0;
    // Keeps the last index of each kind, so the check below compares the slab with the final tab.
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].kind() == PrimitiveKind::SolidRoundedRect)
            lastTab = i;
        if (records[i].kind() == PrimitiveKind::SolidRect)
            slabAt = i;
    }
    EXPECT_GT(slabAt, lastTab);

    const auto wells = mRecorder.recordsOf(PrimitiveKind::StrokedRect);
    ASSERT_EQ(wells.size(), 7u);
    for (int lane = 0; lane < 7; ++lane) {
        EXPECT_EQ(wells[lane].primitive.rect, mGel->getWellBounds(lane));
        // A line width of 0 for the wells also lets the focus-frame test pick out the 2-point
        // frames.
        EXPECT_FLOAT_EQ(wells[lane].primitive.lineWidth, 0.f);
        EXPECT_TRUE(sameColor(wells[lane].color, ColorA(0.8f, 0.8f, 0.8f, 0.8f)));
        EXPECT_TRUE(wells[lane].scissor.enabled);
        EXPECT_EQ(wells[lane].scissor.lowerLeft, mView->getScissorLowerLeftForBounds());
        EXPECT_EQ(wells[lane].scissor.size, mView->getScissorSizeForBounds());
    }
    // Without bands there is no mesh.
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Mesh), 0u);
}

// All plain bands go into one additively blended mesh (SrcAlpha, One). Each BandQuad becomes 4
// vertices, top-left, top-right, bottom-right, bottom-left, and two triangles. For example, quad 2
// uses vertices 8 to 11 and indices 12 to 17, which read 8, 9, 10, 10, 11, 8.
TEST_F(GelViewDraw, PlainBandsAreOneAdditiveMeshOfTheirQuads) {
    mView->setSample(0, dnaSample({500, 3000}));
    mView->setSample(3, dnaSample({1500}));
    drawView();
    const auto meshes = mRecorder.recordsOf(PrimitiveKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);
    const gl::DrawRecord& m = meshes[0];
    EXPECT_TRUE(m.blend.enabled);
    EXPECT_EQ(m.blend.src, gl::BlendFactor::SrcAlpha);
    EXPECT_EQ(m.blend.dst, gl::BlendFactor::One);
    EXPECT_TRUE(m.scissor.enabled);
    ASSERT_TRUE(m.mesh);

    // Rebuilds the expected quads in the same order as mGel->mBands, one plainBandQuads call per
    // band.
    std::vector<BandQuad> quads;
    for (const Band& b : mGel->mBands)
        for (const BandQuad& q : plainBandQuads(b))
            quads.push_back(q);
    ASSERT_EQ(m.mesh->getNumVertices(), quads.size() * 4);
    ASSERT_EQ(m.mesh->getNumTriangles(), quads.size() * 2);
    for (size_t i = 0; i < quads.size(); ++i) {
        const auto& pos = m.mesh->getPositions();
        const auto& col = m.mesh->getColors();
        const Rectf& r = quads[i].mRect;
        EXPECT_EQ(pos[4 * i + 0], glm::vec2(r.x1, r.y1));
        EXPECT_EQ(pos[4 * i + 1], glm::vec2(r.x2, r.y1));
        EXPECT_EQ(pos[4 * i + 2], glm::vec2(r.x2, r.y2));
        EXPECT_EQ(pos[4 * i + 3], glm::vec2(r.x1, r.y2));
        // Vertex 1 takes the quad's top colour and vertex 2 its bottom colour.
        EXPECT_EQ(col[4 * i + 1], quads[i].mTop);
        EXPECT_EQ(col[4 * i + 2], quads[i].mBottom);
        const auto& idx = m.mesh->getIndices();
        const uint32_t base = uint32_t(4 * i);
        EXPECT_EQ(std::vector<uint32_t>(idx.begin() + 6 * i, idx.begin() + 6 * i + 6),
                  (std::vector<uint32_t>{base, base + 1, base + 2, base + 2, base + 3, base}));
    }
    // Blending is back to the default afterwards.
    EXPECT_EQ(gl::state().blend, gl::BlendState());
}

TEST_F(GelViewDraw, FocusFramesOfTheSelectedAndHoveredFragment) {
    auto s = dnaSample({500, 3000});
    // Two multimer weights give fragment 1 two bands, so selecting it yields two frames.
    s->mFragments[1].mAggregate.mWeights = {1.f, 1.f};
    s->mFragments[1].mColor = Color(0.f, 1.f, 0.f);
    mView->setSample(0, s);
    *mView->mSelection = SampleFragRef(s, 1);
    drawView();
    auto frames = mRecorder.recordsOf(PrimitiveKind::StrokedRect);
    // Only 2-point outlines are focus frames; the wells are drawn at width 0.
    std::erase_if(frames, [](const gl::DrawRecord& r) { return r.primitive.lineWidth != 2.f; });
    // Every multimer band of the fragment gets its frame.
    ASSERT_EQ(frames.size(), 2u);
    // Each frame is the band's UI rect grown by 1 point, in the fragment's green at alpha 0.65
    // when the fragment is only selected.
    EXPECT_EQ(frames[0].primitive.rect, mGel->mBands[1].mUIRect.inflated(glm::vec2(1.f)));
    EXPECT_TRUE(sameColor(frames[0].color, ColorA(Color(0.f, 1.f, 0.f), 0.65f)));
    EXPECT_TRUE(frames[0].scissor.enabled);

    *mView->mRollover = SampleFragRef(s, 1);
    drawView();
    frames = mRecorder.recordsOf(PrimitiveKind::StrokedRect);
    std::erase_if(frames, [](const gl::DrawRecord& r) { return r.primitive.lineWidth != 2.f; });
    ASSERT_EQ(frames.size(), 2u);
    // When the selected fragment is also hovered, the frame's alpha rises to 1.
    EXPECT_FLOAT_EQ(frames[1].color.a, 1.f);

    mView->mSelection->clear();
    *mView->mRollover = SampleFragRef(s, 0);
    drawView();
    frames = mRecorder.recordsOf(PrimitiveKind::StrokedRect);
    std::erase_if(frames, [](const gl::DrawRecord& r) { return r.primitive.lineWidth != 2.f; });
    ASSERT_EQ(frames.size(), 1u);
    // A fragment that is only hovered gets one frame for its single band, at alpha 0.35.
    EXPECT_FLOAT_EQ(frames[0].color.a, 0.35f);
}

TEST_F(GelViewDraw, DraggedTubeFollowsThePointerOffTheTubeRow) {
    mView->setSample(1, dnaSample({1000}));
    // Sets the tube-drag state directly instead of producing it through mouse events.
    mView->mDragMode = GelView::DragMode::Sample;
    mView->mMouseDownMicrotube = 1;
    mView->mDragSample = mView->getSample(1);
    const Rectf icon = mView->calcMicrotubeIconRect(mView->calcMicrotubeRect(1));
    mCollection.mMouseDownLoc = test::GelViewFixture::window(icon.getCenter());
    // Over the gel: the icon moves with the pointer, outside the scissor.
    mCollection.mMouseLoc = mCollection.mMouseDownLoc + glm::vec2(40, 200);
    // The pointer is 40 right and 200 down from the press on the icon. The floating copy is drawn
    // with that same offset and no scissor, after lane 1's own icon.
    drawView();
    auto textures = mRecorder.recordsOf(PrimitiveKind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[1].primitive.rect, icon + glm::vec2(40, 200));
    EXPECT_FALSE(textures[1].scissor.enabled);
    // Over another tube: none floats.
    const Rectf tube4 = mView->calcMicrotubeRect(4);
    mCollection.mMouseLoc = test::GelViewFixture::window(tube4.getCenter());
    drawView();
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Texture), 1u);
    // An empty tube's drag carries nothing: none floats.
    mCollection.mMouseLoc = mCollection.mMouseDownLoc + glm::vec2(40, 200);
    mView->mDragSample.reset();
    drawView();
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Texture), 1u);
    // Not dragging a tube: none floats.
    mView->mDragSample = mView->getSample(1);
    // With a sample to carry but drag mode None, nothing floats either.
    mView->mDragMode = GelView::DragMode::None;
    drawView();
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Texture), 1u);
}

// With the renderer on, the plain mesh is gone. The composite's colour texture is drawn over the
// full 390 by 520 gel, untinted and scissored, after the tube icon.
TEST_F(GelViewDraw, RendererImageReplacesThePlainBands) {
    mView->setSample(0, dnaSample({1000}));
    mView->enableGelRender(true);
    ASSERT_TRUE(mView->mGelRender);
    ASSERT_TRUE(mView->mGelRender->getComposite());
    drawView();
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Mesh), 0u);
    const auto textures = mRecorder.recordsOf(PrimitiveKind::Texture);
    ASSERT_EQ(textures.size(), 2u); // the tube icon, then the gel image
    EXPECT_EQ(textures[1].primitive.texture, mView->mGelRender->getComposite()->getColorTexture());
    EXPECT_EQ(textures[1].primitive.rect, Rectf(0, 0, 390, 520));
    EXPECT_TRUE(sameColor(textures[1].color, ColorA(1, 1, 1, 1)));
    EXPECT_TRUE(textures[1].scissor.enabled);
}

TEST_F(GelViewDraw, RendererImageAtTwiceTheDensityFillsTheGelInPoints) {
    mView->enableGelRender(true);
    // At density 2 the composite is 780 by 1040 pixels.
    mView->mGelRender->setup({390, 520}, 2.f);
    ASSERT_EQ(mView->mGelRender->getComposite()->getSize(), glm::ivec2(780, 1040));
    drawView();
    const auto textures = mRecorder.recordsOf(PrimitiveKind::Texture);
    ASSERT_EQ(textures.size(), 1u);
    // The texture is still laid over 390 by 520 points. It is the only texture because no lane
    // holds a sample, so there are no icons.
    EXPECT_EQ(textures[0].primitive.rect, Rectf(0, 0, 390, 520));
}

TEST_F(GelViewDraw, RendererWithoutATargetShowsNoBands) {
    mView->setSample(0, dnaSample({1000}));
    mView->enableGelRender(true);
    // With no composite, the bands get neither the image nor the plain mesh, while the rest of the
    // view still draws.
    GelRenderAccess::composite(*mView->mGelRender) = nullptr;
    drawView();
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Mesh), 0u);
    EXPECT_EQ(mRecorder.count(PrimitiveKind::Texture), 1u);     // the tube icon only
    EXPECT_EQ(mRecorder.count(PrimitiveKind::SolidRect), 1u);   // the slab
    EXPECT_EQ(mRecorder.count(PrimitiveKind::StrokedRect), 7u); // the wells
}

TEST_F(GelViewDraw, DrawLeavesTheColourAsItWas) {
    mView->setSample(0, dnaSample({1000}));
    // draw() must put back the colour set here and leave the scissor off when it finishes.
    gl::color(0.1f, 0.2f, 0.3f, 0.4f);
    drawView();
    EXPECT_TRUE(sameColor(gl::getColor(), ColorA(0.1f, 0.2f, 0.3f, 0.4f)));
    EXPECT_FALSE(gl::state().scissor.enabled);
}

TEST_F(GelViewDraw, ReverseSolverOverlayMarksTheSolvedBandAndTheSearch) {
    mView->setSample(2, dnaSample({1000}));
    // x is 2.5 lane widths, the middle of lane 2, which spans 2 to 3 widths of 390/7.
    const glm::vec2 p(2.5f * 390.f / 7.f, 300.f);
    mCollection.mMouseLoc = test::GelViewFixture::window(p);
    mCollection.updateRollover(mCollection.mMouseLoc);
    mRecorder.reset();
    mView->drawReverseSolverTest();
    const auto fills = mRecorder.recordsOf(PrimitiveKind::SolidRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(sameColor(fills[0].color, ColorA(1, 0, 0, 1)));
    // The red band's top is where the pointer is.
    EXPECT_EQ(int(fills[0].primitive.rect.y1), 300);
    const auto lines = mRecorder.recordsOf(PrimitiveKind::Line);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_LE(lines.size(), 51u);
    for (const auto& l : lines) {
        EXPECT_TRUE(sameColor(l.color, ColorA(0, 0, 1, 1)));
        EXPECT_FLOAT_EQ(l.primitive.points[0].x, fills[0].primitive.rect.x1 - 10.f);
        EXPECT_FLOAT_EQ(l.primitive.points[1].x, fills[0].primitive.rect.x2 + 10.f);
    }
    // Over an empty lane nothing is drawn.
    mCollection.mMouseLoc = test::GelViewFixture::window({0.5f * 390.f / 7.f, 300.f});
    // Lane 0 holds no sample.
    mRecorder.reset();
    mView->drawReverseSolverTest();
    EXPECT_TRUE(mRecorder.records().empty());
}

} // namespace
} // namespace velmor
