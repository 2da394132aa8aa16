#include "gel/GelRender.h"

#include "gel/GelRenderPlan.h"
#include "gel/WarpMap.h"
#include "platform/core/FileWatch.h"
#include "platform/core/JsonTree.h"
#include "platform/core/Numbers.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"
#include "platform/gfx/TriMesh.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iostream>
#include <utility>

namespace velmor {

gl::ScissorState GelRender::scissorOf(const PixelBox& box) {
    return {true, box.mMin, box.getSize()};
}

void GelRender::setup(glm::ivec2 size, float scale) {
    mIsDirty = true;
    mSize = size;
    mScale = scale;
    mPixelSize = {saturatingCast<int>(float(size.x) * scale), saturatingCast<int>(float(size.y) * scale)};
    makeTargets();
}

void GelRender::setInput(std::vector<Band> bands, const GlobalWarp& warp) {
    mBands = std::move(bands);
    mGlobalWarp = warp;
    mIsDirty = true;
}

void GelRender::makeTargets() {
    mCompositeFbo = mCompositeScratchFbo = mBandFbo = mBandScratchFbo = nullptr;
    mAtlasFbo = mAtlasScratchFbo = nullptr;
    std::string why;
    if (mPixelSize.x <= 0 || mPixelSize.y <= 0) {
        why = "empty size";
    } else {
        try {
            gl::FboRef targets[4];
            for (gl::FboRef& t : targets) {
                t = gl::Fbo::create(mPixelSize.x, mPixelSize.y, targetFormat());
                if (!t->isComplete())
                    throw Exception(t->getStatus());
            }
            mCompositeFbo = targets[0];
            mCompositeScratchFbo = targets[1];
            mBandFbo = targets[2];
            mBandScratchFbo = targets[3];
            return;
        } catch (const std::exception& e) { // the driver's refusal, or memory for a huge size
            why = e.what();
        }
    }
    // Without targets render() does nothing; the gel view then shows the slab without bands.
    std::cerr << "GelRender: cannot make render targets of " << mPixelSize.x << " x " << mPixelSize.y
              << " pixels: " << why << std::endl;
}

void GelRender::useTargets(bool fine) {
    using Channels = gl::TextureFormat::Channels;
    const Channels wanted = fine || mFineTargets ? Channels::Short : Channels::Byte;
    if (wanted == mTargetChannels || !hasTargets())
        return;
    mTargetChannels = wanted;
    makeTargets();
    if (!hasTargets() && wanted != Channels::Byte) {
        mTargetChannels = Channels::Byte;
        makeTargets();
    }
}

bool GelRender::hasTargets() const {
    return mCompositeFbo && mCompositeScratchFbo && mBandFbo && mBandScratchFbo;
}

Rectf GelRender::targetRect() const {
    return Rectf(0, 0, float(mSize.x), float(mSize.y));
}

void GelRender::registerFiles(FileWatch& watch, const boost::filesystem::path& folder) {
    const boost::filesystem::path shaders = folder / "shaders";
    const boost::filesystem::path vertex = shaders / "passthrough.vert";
    const FileWatch::Owner owner = mWatchToken;
    auto build = [](const ShaderSource& src) { return gl::GlslProg::create(src.mVertex, src.mFragment); };
    struct Pair {
        gl::GlslProgRef GelRender::*member;
        const char* fragment;
    };
    const Pair pairs[] = {{&GelRender::mBlur5Prog, "blur5.frag"},
                          {&GelRender::mBlur9Prog, "blur9.frag"},
                          {&GelRender::mBlur13Prog, "blur13.frag"},
                          {&GelRender::mWarpProg, "warp.frag"}};
    for (const Pair& p : pairs) {
        // A null program (failed build) replaces a working one: the passes fall back.
        watch.loadShader(vertex, shaders / p.fragment, owner, build,
                         [this, m = p.member](gl::GlslProgRef prog) {
                             this->*m = std::move(prog);
                             mIsDirty = true;
                         });
    }
    watch.loadJson(folder / "tuning" / "gel-render.json", owner,
                   [this](JsonTree tree) { applyTuning(tree); });
}

void GelRender::applyTuning(const JsonTree& tree) {
    mTuning.apply(tree);
    mIsDirty = true;
}

void GelRender::render() {
    mIsDirty = false;
    ++mRenderCount;
    if (!hasTargets())
        return;
    // Rendering may happen inside a draw: everything changed here is put back.
    gl::ScopedFramebuffer framebuffer(mCompositeFbo);
    gl::ScopedViewport viewport({0, 0}, mCompositeFbo->getSize());
    // Off, so clears and passes cover whole targets even inside a scissored draw; bands then
    // limit their passes to their own regions.
    gl::ScopedScissor noScissor(gl::ScissorState{});
    gl::ScopedBlend noBlend(false);
    gl::ScopedColor color;
    gl::ScopedGlslProg program(gl::getCurrentGlslProg());
    gl::ScopedTextureBind unit0(gl::state().textures[0], 0);
    gl::ScopedTextureBind unit1(gl::state().textures[1], 1);
    gl::ScopedMatrices matrices;
    gl::setMatricesOrtho(0, float(mSize.x), float(mSize.y), 0, -1, 1);

    // The batched schedule clears the composite right before its first addition: every change
    // of target costs the software driver a flush.
    mCompositeCleared = false;
    mWarpMaps.clear(); // made anew for this render's size and bands
    const PassSetup setup = passSetup();
    std::vector<BandPlan> plans;
    plans.reserve(mBands.size());
    for (const Band& band : mBands)
        plans.push_back(planBand(band, setup));
    mSchedule = {};
    mSchedule.mBandWork = CrowdedBands::costAlone(mBands, plans);
    if (mPipeline == Pipeline::Batched && mCombineCrowdedBands &&
        CrowdedBands::areCrowded(mBands, plans, mScale)) {
        renderCombined(plans);
    } else if (mPipeline == Pipeline::Batched) {
        useTargets(false);
        renderBatched(plans);
    } else {
        useTargets(false);
        clearComposite();
        for (size_t i = 0; i < mBands.size(); ++i) {
            renderBand(mBands[i], plans[i]);
            mSchedule.mBands += !plans[i].isOffTarget();
        }
        mSchedule.mLayers = mSchedule.mBands;
    }
    mSchedule.mFineTargets = mTargetChannels != gl::TextureFormat::Channels::Byte;
    clearComposite(); // a gel with nothing to add
    float amount = mGlobalWarp.mH2ODistort ? kTuning.mH2ODistortOvercook : 0.f;
    overcook(mCompositeFbo, mCompositeScratchFbo, amount);
    dropLeastRecentWarpTextures(mWarpMaps.size());
}

void GelRender::dropLeastRecentWarpTextures(size_t usedThisRender) {
    const size_t keep = std::max(kMaxWarpTextures, usedThisRender);
    if (mWarpTextures.size() <= keep)
        return;
    // Every use has a stamp of its own: the keep most recent stamps are one threshold away.
    std::vector<uint64_t> uses;
    uses.reserve(mWarpTextures.size());
    for (const auto& [key, kept] : mWarpTextures)
        uses.push_back(kept.mLastUse);
    const auto newest = uses.end() - std::ptrdiff_t(keep);
    std::nth_element(uses.begin(), newest, uses.end());
    const uint64_t oldestKept = *newest;
    std::erase_if(mWarpTextures, [&](const auto& entry) { return entry.second.mLastUse < oldestKept; });
}

void GelRender::renderCombined(const std::vector<BandPlan>& plans) {
    CombinedBands combined = combineBands(mBands, plans, faintFactor(), float(mSize.y), mCrowdWorkBudget,
                                          mCrowdDeepest, mCrowdMostDrawn);
    for (const std::vector<size_t>& members : combined.mMembers)
        mSchedule.mCombined += members.size() > 1 ? int(members.size()) : 0;
    mSchedule.mShare = combined.mShare;
    mSchedule.mAcrossLanes = combined.mAcrossLanes;
    mSchedule.mWorkAlone = combined.mWorkAlone;
    // Crowded light is many faint bands: alone, 8-bit passes round each one's edges to black, and
    // a band image drawn at a fraction of its grey and added back that many times multiplies its
    // roundings as much. 16-bit passes keep the image within a few steps of the exact one.
    useTargets(true);
    // The schedule reads mBands: the drawn bands stand in for the input while it runs, and the
    // input is back afterwards even when the schedule throws.
    struct StandIn {
        GelRender& r;
        std::vector<Band> input;
        ~StandIn() {
            r.mCombined = nullptr;
            r.mMemberBands = nullptr;
            r.mMemberPlans = nullptr;
            r.mBands = std::move(input);
        }
    } standIn{*this, std::exchange(mBands, std::move(combined.mBands))};
    mCombined = &combined;
    mMemberBands = &standIn.input;
    mMemberPlans = &plans;
    renderBatched(combined.mPlans);
}

void GelRender::clearComposite() {
    if (mCompositeCleared)
        return;
    mCompositeCleared = true;
    gl::ScopedFramebuffer target(mCompositeFbo);
    gl::ScopedScissor whole(gl::ScissorState{});
    gl::clear(ColorA(0, 0, 0, 1), true);
}

PassSetup GelRender::passSetup() const {
    PassSetup s;
    s.mGelSize = mSize;
    s.mPixelSize = mPixelSize;
    s.mScale = mScale;
    s.mGrey = faintFactor();
    s.mHave5 = bool(mBlur5Prog);
    s.mHave9 = bool(mBlur9Prog);
    s.mHave13 = bool(mBlur13Prog);
    s.mHaveWarp = bool(mWarpProg);
    s.mLimitRegions = mLimitBandRegions;
    return s;
}

float GelRender::faintFactor() const {
    return mGlobalWarp.mH2ODistort ? kTuning.mH2ODistortFaint : 1.f;
}

void GelRender::drawBandShapes(const Band& band, const BandPlan& plan) const {
    const float f = faintFactor();
    drawSmear(band.mRect, -1, band.mSmearAbove, ColorA::gray(f * band.mSmearAboveBrightness[0]),
              ColorA::gray(f * band.mSmearAboveBrightness[1]));
    drawSmear(band.mRect, +1, band.mSmearBelow, ColorA::gray(f * band.mSmearBelowBrightness[0]),
              ColorA::gray(f * band.mSmearBelowBrightness[1]));
    gl::color(ColorA::gray(f * band.mBrightness));
    gl::drawSolidRect(band.mRect);
    drawFlames(plan.mFlames);
}

void GelRender::renderBand(const Band& band, const BandPlan& plan) {
    if (plan.isOffTarget())
        return;
    const std::optional<BandRegion>& region = plan.mRegion;
    // Passes over the whole target leave the scissor off, as render() set it.
    gl::ScopedScissor scissor(region ? scissorOf(region->mGuard) : gl::ScissorState{});
    {
        gl::ScopedFramebuffer target(mBandFbo);
        gl::clear(ColorA(0, 0, 0, 1), true);
        if (region) {
            // Reads that leave the region land in the guard: black in both targets.
            gl::ScopedFramebuffer other(mBandScratchFbo);
            gl::clear(ColorA(0, 0, 0, 1), true);
            gl::setScissor(scissorOf(region->mRegion));
        }
        drawBandShapes(band, plan);
    }
    smileBand(mBandFbo, mBandScratchFbo, band.mRect.x1, band.mRect.x2, band.mSmileHeight, band.mSmileExp);
    wellDamageBand(mBandFbo, mBandScratchFbo, band.mRect, plan.mDents);
    blur(mBandFbo, mBandScratchFbo, saturatingCast<int>(float(band.mBlur) * mScale));

    // Each composite pixel gains the band pixel times the band colour.
    gl::ScopedFramebuffer target(mCompositeFbo);
    clearComposite();
    gl::ScopedBlend add(gl::BlendFactor::SrcAlpha, gl::BlendFactor::One);
    gl::color(ColorA(band.mColor, 1));
    gl::draw(mBandFbo->getColorTexture(), targetRect());
}

void GelRender::drawSmear(const Rectf& band, float direction, float length, const ColorA& edge,
                          const ColorA& far) const {
    TriMesh mesh;
    appendSmear(mesh, band, direction, length, edge, far);
    if (mesh.getNumVertices() > 0)
        gl::draw(mesh);
}

void GelRender::appendSmear(TriMesh& mesh, const Rectf& band, float direction, float length,
                            const ColorA& edge, const ColorA& far) {
    if (!(length > 0))
        return;
    const Rectf r = smearRect(band, direction, length);
    const ColorA top = direction > 0 ? edge : far;
    const ColorA bottom = direction > 0 ? far : edge;
    const auto at = uint32_t(mesh.getNumVertices());
    mesh.appendPosition(r.getUpperLeft());
    mesh.appendPosition(r.getUpperRight());
    mesh.appendPosition(r.getLowerRight());
    mesh.appendPosition(r.getLowerLeft());
    for (const ColorA& c : {top, top, bottom, bottom})
        mesh.appendColorRgba(c);
    mesh.appendTriangle(at + 2, at + 1, at);
    mesh.appendTriangle(at, at + 3, at + 2);
}

void GelRender::drawFlames(const std::vector<Rectf>& flames) const {
    for (const Rectf& r : flames)
        gl::drawSolidRect(r);
}

void GelRender::smileBand(gl::FboRef& image, gl::FboRef& scratch, float x1, float x2, float smile,
                          float exponent) const {
    if (smile == 0)
        return;
    auto map = makeSmileMap(mPixelSize.x, x1 / float(mSize.x), x2 / float(mSize.x), exponent);
    warp(image, scratch, get1dTex(map), glm::vec2(smile, smile));
}

void GelRender::wellDamageBand(gl::FboRef& image, gl::FboRef& scratch, const Rectf& band,
                               const std::vector<WellDent>& dents) const {
    if (dents.empty())
        return;
    const float h = band.y2 - band.y1;
    warp(image, scratch, get1dTex(makeDentMap(mPixelSize.x, dents)), glm::vec2(h, h));
}

GelRender::BandWarp GelRender::sharedWarp(std::vector<uint32_t> key,
                                          const std::function<std::shared_ptr<WarpMap>()>& make,
                                          glm::vec2 scale) const {
    // The maps depend on the key's values alone: a map made for one band serves every band that
    // has them (all bands of a lane bend alike), each made and uploaded once.
    std::shared_ptr<WarpMap>& map = mWarpMaps[key];
    if (!map)
        map = make();
    KeptTexture& kept = mWarpTextures[std::move(key)];
    if (!kept.mTexture)
        kept.mTexture = gl::Texture2d::create(*map);
    kept.mLastUse = ++mWarpTextureUses;
    return BandWarp{kept.mTexture, scale};
}

std::vector<GelRender::BandWarp> GelRender::warpsOf(const Band& band, const BandPlan& plan) const {
    std::vector<BandWarp> warps;
    const Rectf& r = band.mRect;
    const float a = r.x1 / float(mSize.x);
    const float b = r.x2 / float(mSize.x);
    if (plan.mSmile)
        warps.push_back(sharedWarp(
            {0, uint32_t(mPixelSize.x), bitsOf(a), bitsOf(b), bitsOf(band.mSmileExp)},
            [&] { return makeSmileMap(mPixelSize.x, a, b, band.mSmileExp); }, glm::vec2(band.mSmileHeight)));
    if (!plan.mDents.empty()) {
        std::vector<uint32_t> key{1, uint32_t(mPixelSize.x)};
        for (const WellDent& d : plan.mDents)
            key.insert(key.end(), {bitsOf(d.mCenter), bitsOf(d.mHalfWidth), bitsOf(d.mDepth)});
        warps.push_back(sharedWarp(
            std::move(key), [&] { return makeDentMap(mPixelSize.x, plan.mDents); }, glm::vec2(r.y2 - r.y1)));
    }
    return warps;
}

std::vector<GelRender::BandWarp> GelRender::warpsOf(const Band& band, const BandPlan& plan,
                                                    const std::vector<glm::vec2>& laneSpans) const {
    if (!plan.mSmile || !plan.mDents.empty() || laneSpans.empty())
        return warpsOf(band, plan); // lanes share drawn bands only without dents
    std::vector<uint32_t> key{2, uint32_t(mPixelSize.x), bitsOf(band.mSmileExp)};
    std::vector<glm::vec2> spans;
    for (const glm::vec2& s : laneSpans) {
        spans.emplace_back(s.x / float(mSize.x), s.y / float(mSize.x));
        key.insert(key.end(), {bitsOf(spans.back().x), bitsOf(spans.back().y)});
    }
    return {sharedWarp(
        std::move(key), [&] { return makeLanesSmileMap(mPixelSize.x, spans, band.mSmileExp); },
        glm::vec2(band.mSmileHeight))};
}

} // namespace velmor
