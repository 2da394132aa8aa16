/*
 * Checks the gel view's plain band drawing with the realistic renderer off: the band mesh is drawn
 * once into a kept offscreen image, which each frame blits to the window, and the image is made
 * again only when bands change, the view moves or the image was let go. Off whole pixels, or with
 * mCachePlainBands off, the mesh goes straight to the window every frame. Focus frames must match
 * a pass over every band, and a gel past the band limit reaches the image as one composited
 * texture. Each frame is drawn by the collection into a recording backend whose records the tests
 * count.
 */
#include "GelViewTestUtil.h"

#include "gel/PlainBandCache.h"
#include "gel/PlainBands.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"

#include <functional>
#include <limits>

namespace velmor {
namespace {

using gl::PrimitiveKind;
using test::dnaSample;

// The gel view drawn by its collection under the window's matrices, as the program draws it,
// with the plain band drawing.
class PlainBandCacheFixture : public test::GelViewFixture {
protected:
    // The base fixture's view, with the realistic renderer switched off so the plain bands are
    // what gets drawn.
    void SetUp() override {
        test::GelViewFixture::SetUp();
        mView->mMicrotubeIcon = gl::Texture2d::create(32, 32);
        mView->enableGelRender(false);
        // Drawing uses the window's viewport and matrices, as a frame of the program would.
        gl::viewport({0, 0}, getWindowSize());
        gl::setMatricesWindow(getWindowSize());
        mSample = dnaSample({500, 3000});
        // Fragment 1 gets two aggregate weights, as the crowded test's two-band fragments do.
        mSample->mFragments[1].mAggregate.mWeights = {1.f, 1.f};
        mSample->mFragments[0].mDegrade = 1.2f; // smears
        mView->setSample(0, mSample);
        // A second lane, so the image holds bands of two lanes.
        mView->setSample(3, dnaSample({1500}));
    }

    void drawFrame() {
        // The records are cleared first so each call sees one frame's drawing only.
        mRecorder.reset();
        mCollection.draw();
    }

    std::vector<gl::DrawRecord> meshes() const { return mRecorder.recordsOf(PrimitiveKind::Mesh); }
    std::vector<gl::DrawRecord> blits() const { return mRecorder.recordsOf(PrimitiveKind::Blit); }

    // The focus frames drawn (2-point strokes).
    std::vector<gl::DrawRecord> frames() const {
        auto f = mRecorder.recordsOf(PrimitiveKind::StrokedRect);
        // Only 2-point strokes count as focus frames; other stroked rectangles are dropped.
        std::erase_if(f, [](const gl::DrawRecord& r) { return r.primitive.lineWidth != 2.f; });
        return f;
    }

    // The mesh of the gel's bands as a fresh frame builds it.
    TriMesh freshMesh() const {
        TriMesh mesh;
        // The reference mesh comes from the gel's current bands with no cache involved.
        appendPlainBandMesh(mesh, mGel->mBands);
        return mesh;
    }

    static bool sameMesh(const TriMesh& a, const TriMesh& b) {
        return a.getPositions() == b.getPositions() && a.getColors() == b.getColors() &&
               a.getIndices() == b.getIndices();
    }

    std::shared_ptr<Sample> mSample;
};

TEST_F(PlainBandCacheFixture, AnIdleFrameDrawsTheKeptImageAndBuildsNoMesh) {
    drawFrame();
    // The first frame builds the image: one mesh into an offscreen framebuffer with additive
    // blending, then one blit to the window.
    ASSERT_EQ(meshes().size(), 1u);
    // Drawn into the kept target with the window's scissor and matrices, then copied.
    EXPECT_NE(meshes()[0].framebuffer, nullptr);
    EXPECT_TRUE(meshes()[0].scissor.enabled);
    EXPECT_EQ(meshes()[0].blend.dst, gl::BlendFactor::One);
    EXPECT_TRUE(sameMesh(*meshes()[0].mesh, freshMesh()));
    ASSERT_EQ(blits().size(), 1u);
    EXPECT_EQ(blits()[0].framebuffer, nullptr);
    EXPECT_EQ(blits()[0].primitive.source.get(), meshes()[0].framebuffer);
    // The scissor box, but only where the image has pixels: the 640 x 480 window (without a
    // display) ends 164 pixels above the gel's bottom.
    const glm::ivec2 ll = mView->getScissorLowerLeftForBounds(), size = mView->getScissorSizeForBounds();
    // The window is 480 pixels tall and the gel's bottom is at 644, so the scissor's lower-left y
    // is 480 - 644 = -164.
    ASSERT_EQ(ll, glm::ivec2(208, -164));
    // The blit's lower edge is raised to y 0; its right and top stay at the scissor box's.
    EXPECT_EQ(blits()[0].primitive.rect, Rectf(glm::vec2(ll.x, 0), glm::vec2(ll + size)));

    // Idle frames blit the kept image and draw no mesh, so only one image is ever made.
    for (int i = 0; i < 3; ++i) {
        drawFrame();
        EXPECT_TRUE(meshes().empty()) << i;
        EXPECT_EQ(blits().size(), 1u) << i;
    }
    EXPECT_EQ(mView->mPlainBandCache->imagesMade(), 1);
}

// An edit with a name for failure messages, the change it applies and whether it changes bands.
struct Edit {
    const char* mName;
    std::function<void(GelView&, Gel&, const std::shared_ptr<Sample>&)> mApply;
    bool mBandsChange;
};

TEST_F(PlainBandCacheFixture, OnlyABandChangeMakesTheImageAgainAndItIsTheFreshOne) {
    const Edit edits[] = {
        {"selection", [](GelView& v, Gel&, const auto& s) { *v.mSelection = SampleFragRef(s, 1); }, false},
        {"rollover", [](GelView& v, Gel&, const auto& s) { *v.mRollover = SampleFragRef(s, 0); }, false},
        {"both cleared",
         [](GelView& v, Gel&, const auto&) {
             v.mSelection->clear();
             v.mRollover->clear();
         },
         false},
        {"band",
         [](GelView& v, Gel&, const auto&) {
             v.setSample(5, dnaSample({800, 9000}));
         },
         true},
        {"fragment edited",
         [](GelView& v, Gel&, const auto& s) {
             s->mFragments[0].mMass = 400.f;
             v.sampleDidChange(s);
         },
         true},
        {"lane count",
         [](GelView& v, Gel& g, const auto&) {
             g.setNumLanes(9);
             v.gelDidChange();
         },
         true},
        {"time",
         [](GelView& v, Gel& g, const auto&) {
             g.setTime(0.6f);
             v.gelDidChange();
         },
         true},
    };
    // The edits apply one after another to the same view, so "both cleared" undoes the selection
    // and rollover set just before it.
    drawFrame();
    for (const Edit& e : edits) {
        const std::vector<Band> before = mGel->mBands;
        e.mApply(*mView, *mGel, mSample);
        drawFrame();
        // A band change rebuilds the mesh, which must equal a fresh one; selection and rollover
        // edits only blit.
        if (e.mBandsChange) {
            ASSERT_EQ(meshes().size(), 1u) << e.mName;
            EXPECT_TRUE(sameMesh(*meshes()[0].mesh, freshMesh())) << e.mName;
        } else {
            EXPECT_TRUE(meshes().empty()) << e.mName;
        }
        EXPECT_EQ(blits().size(), 1u) << e.mName;
        // The frame after any edit is idle again.
        drawFrame();
        EXPECT_TRUE(meshes().empty()) << e.mName << ": the frame after";
    }
}

TEST_F(PlainBandCacheFixture, AMovedViewMakesTheImageAgainWhereItIsNow) {
    drawFrame();
    // Same size, new place: the kept image no longer matches where the view is.
    mView->setFrame(Rectf(300, 100, 690, 620));
    drawFrame();
    ASSERT_EQ(meshes().size(), 1u);
    ASSERT_EQ(blits().size(), 1u);
    EXPECT_EQ(blits()[0].primitive.rect.x1, float(mView->getScissorLowerLeftForBounds().x));
    // The mesh and its blit are drawn under the same modelview matrix.
    EXPECT_EQ(meshes()[0].modelView, blits()[0].modelView);
}

TEST_F(PlainBandCacheFixture, OffWholePixelsOrSwitchedOffTheBandsAreDrawnAtEveryFrame) {
    struct Case {
        const char* mName;
        Rectf mFrame;
        bool mCache;
    };
    const Case cases[] = {
        {"half a point", Rectf(208.5f, 124, 598.5f, 644), true},
        {"switched off", Rectf(208, 124, 598, 644), false},
    };
    for (const Case& c : cases) {
        mView->setFrame(c.mFrame);
        mView->mCachePlainBands = c.mCache;
        // Two frames per case, so the second shows nothing was kept: the mesh goes straight to the
        // window with no blit.
        for (int i = 0; i < 2; ++i) {
            drawFrame();
            ASSERT_EQ(meshes().size(), 1u) << c.mName;
            EXPECT_EQ(meshes()[0].framebuffer, nullptr) << c.mName;
            EXPECT_TRUE(sameMesh(*meshes()[0].mesh, freshMesh())) << c.mName;
            EXPECT_TRUE(blits().empty()) << c.mName;
        }
    }
}

TEST_F(PlainBandCacheFixture, TheRealisticImageLetsTheKeptImageGo) {
    drawFrame();
    mView->enableGelRender(true);
    mView->updateGelImage();
    drawFrame();
    // With the realistic renderer on and its image updated, no plain band image is blitted.
    EXPECT_TRUE(blits().empty());
    mView->enableGelRender(false);
    drawFrame();
    EXPECT_EQ(meshes().size(), 1u);
    // A second image after switching back shows the first was let go.
    EXPECT_EQ(mView->mPlainBandCache->imagesMade(), 2);
}

// Focus frames as a pass over every band draws them.
std::vector<std::pair<Rectf, float>> everyBandsFrames(const Gel& gel, const SampleFragRef& sel,
                                                      const SampleFragRef& roll) {
    std::vector<std::pair<Rectf, float>> out;
    for (const Band& b : gel.mBands) {
        // A band is framed only where its focus alpha is above 0, by its picking rectangle grown 1
        // point on each side, in band order.
        const float a = bandFocusAlpha(b, gel.mSamples, sel, roll);
        if (a > 0.f)
            out.emplace_back(b.mUIRect.inflated(glm::vec2(1.f)), a);
    }
    return out;
}

TEST_F(PlainBandCacheFixture, FocusFramesAreThoseOfAPassOverEveryBand) {
    // The same sample in two shown lanes and in a hidden one.
    mView->setSample(2, mSample);
    // Pushing past the lane count puts the sample in a hidden lane too.
    mGel->mSamples.push_back(mSample);
    struct Case {
        SampleFragRef mSelection;
        SampleFragRef mRollover;
    };
    // Lane 3's sample.
    auto other = mGel->mSamples[3];
    // Selection only, rollover only, both on one fragment, two different samples, then a fragment
    // index past the sample's end with a sample in no lane.
    const Case cases[] = {
        {SampleFragRef(mSample, 1), SampleFragRef()},
        {SampleFragRef(), SampleFragRef(mSample, 0)},
        {SampleFragRef(mSample, 1), SampleFragRef(mSample, 1)},
        {SampleFragRef(mSample, 0), SampleFragRef(other, 0)},
        {SampleFragRef(mSample, 7), SampleFragRef(std::make_shared<Sample>(), 0)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        *mView->mSelection = cases[i].mSelection;
        *mView->mRollover = cases[i].mRollover;
        drawFrame();
        const auto want = everyBandsFrames(*mGel, cases[i].mSelection, cases[i].mRollover);
        const auto got = frames();
        ASSERT_EQ(got.size(), want.size()) << i;
        // Frames are compared in order, rectangle and alpha, against the reference pass.
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].primitive.rect, want[k].first) << i;
            EXPECT_FLOAT_EQ(got[k].color.a, want[k].second) << i;
        }
    }
    // The bands of each fragment were found once for all these frames.
    EXPECT_EQ(mView->mPlainBandCache->indicesMade(), 1);
}

TEST_F(PlainBandCacheFixture, ACrowdedGelIsDrawnAsOneCompositedTexture) {
    // 7 lanes of 1,500 fragments of two bands: 21,000 bands, past the band limit.
    auto crowded = std::make_shared<Sample>();
    crowded->mFragments.clear();
    for (int i = 0; i < 1500; ++i) {
        Sample::Fragment f = test::dnaFrag(250 + 6 * i, 0.3f);
        f.mAggregate.mWeights = {1.f, 1.f};
        crowded->mFragments.push_back(f);
    }
    for (int lane = 0; lane < 7; ++lane)
        mView->setSample(lane, crowded);
    ASSERT_EQ(mGel->mBands.size(), 21000u);
    drawFrame();
    // Past the limit no mesh is drawn; the bands reach the image as a single texture draw.
    EXPECT_TRUE(meshes().empty());
    std::vector<gl::DrawRecord> intoImage = mRecorder.recordsOf(PrimitiveKind::Texture);
    // Texture draws to the window are dropped, leaving those into an offscreen target.
    std::erase_if(intoImage, [](const gl::DrawRecord& r) { return r.framebuffer == nullptr; });
    ASSERT_EQ(intoImage.size(), 1u);
    EXPECT_EQ(intoImage[0].blend.dst, gl::BlendFactor::One);
    ASSERT_EQ(blits().size(), 1u);
    EXPECT_EQ(blits()[0].primitive.source.get(), intoImage[0].framebuffer);
    EXPECT_EQ(mView->mPlainBandCache->imagesComposited(), 1);
    // The texture covers the part of the scissor box the image holds, pixel for pixel.
    const glm::ivec2 ll = mView->getScissorLowerLeftForBounds(), size = mView->getScissorSizeForBounds();
    const glm::ivec2 lo(ll.x, 0);
    // The texture is the scissor size less the rows below the window: width size.x, height ll.y +
    // size.y, which is size.y - 164 here.
    EXPECT_EQ(intoImage[0].primitive.texture->getSize(), ll + size - lo);
    // Without the limits, the quads as before.
    mView->mPlainBandCache->setLimits(
        {std::numeric_limits<size_t>::max(), std::numeric_limits<double>::infinity()});
    // The limits are raised as far as their types go, and gelDidChange is called before the next
    // frame.
    mView->gelDidChange();
    drawFrame();
    ASSERT_EQ(meshes().size(), 1u);
    EXPECT_TRUE(sameMesh(*meshes()[0].mesh, freshMesh()));
    // The composite count stays at 1: this frame drew quads instead.
    EXPECT_EQ(mView->mPlainBandCache->imagesComposited(), 1);
}

} // namespace
} // namespace velmor
