#include "gel/GelRender.h"

#include "gel/GelRenderPlan.h"
#include "platform/core/FileWatch.h"
#include "platform/core/JsonTree.h"
#include "platform/core/Numbers.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"
#include "platform/gfx/TriMesh.h"

#include <exception>
#include <iostream>

namespace velmor {

FileWatch* GelRender::sFileWatch = nullptr;
boost::filesystem::path GelRender::sReloadableFolder;

namespace {

// Sets the scissor for the duration and puts back the one found. render() starts with it off,
// so clears and passes cover whole targets even when the caller renders from inside a
// scissored draw; a band then limits its passes to its own region.
class ScopedScissorState {
public:
    explicit ScopedScissorState(const gl::ScissorState& s) : mPrev(gl::state().scissor) { gl::setScissor(s); }
    ~ScopedScissorState() { gl::setScissor(mPrev); }
    ScopedScissorState(const ScopedScissorState&) = delete;
    ScopedScissorState& operator=(const ScopedScissorState&) = delete;

private:
    gl::ScissorState mPrev;
};

gl::ScissorState scissorOf(const PixelBox& box) {
    return {true, box.mMin, box.getSize()};
}

} // namespace

void GelRender::setup(glm::ivec2 size, float scale) {
    mIsDirty = true;
    mSize = size;
    mScale = scale;
    mPixelSize = {saturatingCast<int>(float(size.x) * scale), saturatingCast<int>(float(size.y) * scale)};
    makeTargets();
    if (sFileWatch)
        registerFiles(*sFileWatch, sReloadableFolder);
}

void GelRender::makeTargets() {
    mCompositeFbo = mCompositeScratchFbo = mBandFbo = mBandScratchFbo = nullptr;
    std::string why;
    if (mPixelSize.x <= 0 || mPixelSize.y <= 0) {
        why = "empty size";
    } else {
        try {
            gl::FboRef targets[4];
            for (gl::FboRef& t : targets) {
                t = gl::Fbo::create(mPixelSize.x, mPixelSize.y);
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
    if (!hasTargets())
        return;
    // Rendering happens inside mouse and key events: everything changed here is put back.
    gl::ScopedFramebuffer framebuffer(mCompositeFbo);
    gl::ScopedViewport viewport({0, 0}, mCompositeFbo->getSize());
    ScopedScissorState noScissor(gl::ScissorState{});
    gl::ScopedBlend noBlend(false);
    gl::ScopedColor color;
    gl::ScopedGlslProg program(gl::getCurrentGlslProg());
    gl::ScopedTextureBind unit0(gl::state().textures[0], 0);
    gl::ScopedTextureBind unit1(gl::state().textures[1], 1);
    gl::ScopedMatrices matrices;
    gl::setMatricesOrtho(0, float(mSize.x), float(mSize.y), 0, -1, 1);

    gl::clear(ColorA(0, 0, 0, 1), true);
    for (const Band& band : mBands)
        renderBand(band);
    float amount = mGlobalWarp.mH2ODistort ? kTuning.mH2ODistortOvercook : 0.f;
    overcook(mCompositeFbo, mCompositeScratchFbo, amount);
}

std::optional<BandRegion> GelRender::regionOf(const Band& band, const Rand& rand) const {
    if (!mLimitBandRegions || !mBlur5Prog)
        return std::nullopt;
    const std::vector<WellDent> dents =
        wellDents(band.mRect, float(mSize.x), band.mWellDamage, band.mWellDamageRandSeed);
    if (!mWarpProg && (band.mSmileHeight != 0 || !dents.empty()))
        return std::nullopt;
    std::vector<Rectf> flames;
    if (band.mFlameHeight > 0) {
        Rand copy = rand; // the flames draw from the band's own generator afterwards
        flames = flameRects(band.mRect, band.mFlameHeight, copy);
    }
    const BlurSchedule blur =
        planBlur(saturatingCast<int>(float(band.mBlur) * mScale), true, bool(mBlur9Prog), bool(mBlur13Prog));
    return bandRegion(band, flames, dents, blur, mSize, mPixelSize);
}

void GelRender::renderBand(const Band& band) {
    Rand rand(static_cast<uint32_t>(band.mRandSeed));
    const float f = mGlobalWarp.mH2ODistort ? kTuning.mH2ODistortFaint : 1.f;
    const std::optional<BandRegion> region = regionOf(band, rand);
    if (region && region->mRegion.isEmpty())
        return; // nothing of the band lands on the target
    // Passes over the whole target leave the scissor off, as render() set it.
    ScopedScissorState scissor(region ? scissorOf(region->mGuard) : gl::ScissorState{});
    {
        gl::ScopedFramebuffer target(mBandFbo);
        gl::clear(ColorA(0, 0, 0, 1), true);
        if (region) {
            // Reads that leave the region land in the guard: black in both targets.
            gl::ScopedFramebuffer other(mBandScratchFbo);
            gl::clear(ColorA(0, 0, 0, 1), true);
            gl::setScissor(scissorOf(region->mRegion));
        }
        drawSmear(band.mRect, -1, band.mSmearAbove, ColorA::gray(f * band.mSmearAboveBrightness[0]),
                  ColorA::gray(f * band.mSmearAboveBrightness[1]));
        drawSmear(band.mRect, +1, band.mSmearBelow, ColorA::gray(f * band.mSmearBelowBrightness[0]),
                  ColorA::gray(f * band.mSmearBelowBrightness[1]));
        gl::color(ColorA::gray(f * band.mBrightness));
        gl::drawSolidRect(band.mRect);
        if (band.mFlameHeight > 0)
            drawFlames(band.mRect, band.mFlameHeight, rand);
    }
    smileBand(mBandFbo, mBandScratchFbo, band.mRect.x1, band.mRect.x2, band.mSmileHeight, band.mSmileExp);
    wellDamageBand(mBandFbo, mBandScratchFbo, band.mRect, band.mWellDamage, band.mWellDamageRandSeed);
    blur(mBandFbo, mBandScratchFbo, saturatingCast<int>(float(band.mBlur) * mScale));

    // Each composite pixel gains the band pixel times the band colour.
    gl::ScopedFramebuffer target(mCompositeFbo);
    gl::ScopedBlend add(gl::BlendFactor::SrcAlpha, gl::BlendFactor::One);
    gl::color(ColorA(band.mColor, 1));
    gl::draw(mBandFbo->getColorTexture(), targetRect());
}

void GelRender::drawSmear(const Rectf& band, float direction, float length, const ColorA& edge,
                          const ColorA& far) const {
    if (!(length > 0))
        return;
    const Rectf r = smearRect(band, direction, length);
    const ColorA top = direction > 0 ? edge : far;
    const ColorA bottom = direction > 0 ? far : edge;
    TriMesh mesh;
    mesh.appendPosition(r.getUpperLeft());
    mesh.appendPosition(r.getUpperRight());
    mesh.appendPosition(r.getLowerRight());
    mesh.appendPosition(r.getLowerLeft());
    for (const ColorA& c : {top, top, bottom, bottom})
        mesh.appendColorRgba(c);
    mesh.appendTriangle(2, 1, 0);
    mesh.appendTriangle(0, 3, 2);
    gl::draw(mesh);
}

void GelRender::drawFlames(const Rectf& band, float height, Rand& rand) const {
    for (const Rectf& r : flameRects(band, height, rand))
        gl::drawSolidRect(r);
}

void GelRender::smileBand(gl::FboRef& image, gl::FboRef& scratch, float x1, float x2, float smile,
                          float exponent) const {
    if (smile == 0)
        return;
    const float a = x1 / float(mSize.x);
    const float b = x2 / float(mSize.x);
    auto map = makeWarpByFracPos({mPixelSize.x, 1},
                                 [&](glm::vec2 p) { return smileDisplacement(a, b, exponent, p); });
    warp(image, scratch, get1dTex(map), glm::vec2(smile, smile));
}

void GelRender::wellDamageBand(gl::FboRef& image, gl::FboRef& scratch, const Rectf& band, float damage,
                               int seed) const {
    std::vector<WellDent> dents = wellDents(band, float(mSize.x), damage, seed);
    if (dents.empty())
        return;
    auto map = makeWarpByFracPos({mPixelSize.x, 1},
                                 [&](glm::vec2 p) { return glm::vec2(0, wellDentDisplacement(dents, p.x)); });
    const float h = band.y2 - band.y1;
    warp(image, scratch, get1dTex(map), glm::vec2(h, h));
}

} // namespace velmor
