#include "gel/GelRender.h"

#include "gel/GelRenderPlan.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/State.h"
#include "platform/gfx/TriMesh.h"

#include <algorithm>
#include <glm/common.hpp>
#include <utility>

namespace velmor {

namespace {

// A missing program leaves its pass as a solid warning fill over the whole target.
void fillInstead(gl::FboRef& image, gl::FboRef& scratch, const ColorA& warning) {
    std::swap(image, scratch);
    gl::ScopedFramebuffer target(image);
    gl::clear(warning, true);
}

// The texture refilled in place while it has the map's size, else made anew.
const gl::Texture2dRef& refill(gl::Texture2dRef& texture, const WarpMap& map) {
    if (texture && texture->getSize() == map.getSize())
        texture->update(map);
    else
        texture = gl::Texture2d::create(map);
    return texture;
}

} // namespace

void GelRender::blur(gl::FboRef& image, gl::FboRef& scratch, int radius) const {
    const BlurSchedule schedule = planBlur(radius, bool(mBlur5Prog), bool(mBlur9Prog), bool(mBlur13Prog));
    if (schedule.mFillYellow) {
        fillInstead(image, scratch, ColorA(1, 1, 0, 1));
        return;
    }
    if (schedule.mPasses.empty())
        return;
    gl::ScopedGlslProg restore(gl::getCurrentGlslProg());
    const glm::vec2 resolution(mPixelSize);
    const gl::GlslProgRef* program = nullptr;
    for (const BlurPass& pass : schedule.mPasses) {
        if (pass.mBindProgram) {
            program = pass.mTaps == 13 ? &mBlur13Prog : pass.mTaps == 9 ? &mBlur9Prog : &mBlur5Prog;
            gl::bindGlslProg(*program);
        }
        std::swap(image, scratch);
        gl::ScopedFramebuffer target(image);
        (*program)->uniform("uBlurResolution", resolution);
        (*program)->uniform("uBlurDirection", pass.mDirection);
        shadeRect(scratch->getColorTexture(), *program, targetRect());
    }
}

void GelRender::warp(gl::FboRef& image, gl::FboRef& scratch, const gl::Texture2dRef& map,
                     glm::vec2 scale) const {
    if (!mWarpProg) {
        fillInstead(image, scratch, ColorA(0, 1, 1, 1));
        return;
    }
    {
        gl::ScopedFramebuffer target(scratch);
        gl::ScopedGlslProg program(mWarpProg);
        mWarpProg->uniform("uWarpScale", glm::vec2(scale.x / float(mSize.x), scale.y / float(mSize.y)));
        mWarpProg->uniform("uTexWarp", 1);
        gl::ScopedTextureBind warpMap(map, 1);
        shadeRect(image->getColorTexture(), mWarpProg, targetRect());
    }
    std::swap(image, scratch);
}

void GelRender::overcook(gl::FboRef& image, gl::FboRef& scratch, float amount) const {
    if (!(amount > 0))
        return;
    // The map depends on the target's size alone: made once per size, not on every render.
    if (!mWarpTex2d || mWarpTex2d->getSize() != mPixelSize)
        get2dTex(makeWarpByFracPos(mPixelSize, overcookDisplacement));
    warp(image, scratch, mWarpTex2d,
         glm::vec2(kTuning.mOvercookScaleX * amount, kTuning.mOvercookScaleY * amount));
}

gl::Texture2dRef GelRender::get1dTex(const std::shared_ptr<WarpMap>& map) const {
    return refill(mWarpTex1d, *map);
}

gl::Texture2dRef GelRender::get2dTex(const std::shared_ptr<WarpMap>& map) const {
    return refill(mWarpTex2d, *map);
}

const gl::Texture2dRef& GelRender::warpRowTexture(size_t slot, const WarpMap& map) const {
    if (mWarpRowPool.size() <= slot)
        mWarpRowPool.resize(slot + 1);
    return refill(mWarpRowPool[slot], map);
}

void GelRender::prepareWholeTargetQuad(const gl::Texture2dRef& source, const gl::GlslProg& program) const {
    gl::bindTexture(source, 0);
    const Rectf rect = targetRect();
    program.uniform("uTex0", 0);
    program.uniform("uPositionOffset", glm::vec2(rect.x1, rect.y1));
    program.uniform("uPositionScale", glm::vec2(rect.x2 - rect.x1, rect.y2 - rect.y1));
    program.uniform("uTexCoordOffset", glm::vec2(0, 1));
    program.uniform("uTexCoordScale", glm::vec2(1, -1));
}

void GelRender::renderBatched(const std::vector<BandPlan>& plans) {
    std::vector<size_t> batched;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (!plans[i].mRegion)
            renderBand(mBands[i], plans[i]); // whole-target passes share nothing
        else if (!plans[i].isOffTarget())
            batched.push_back(i);
    }
    // The composite adds 8-bit band images with saturation: the order of the bands is free.
    for (const std::vector<size_t>& layer : assignLayers(plans, batched))
        renderLayer(layer, plans);
}

void GelRender::renderLayer(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans) {
    gl::FboRef image = mBandFbo;
    gl::FboRef scratch = mBandScratchFbo;
    // Black wherever a band of this layer reads (its guard), as in the per-band order. No pass
    // tests depth: the colour alone is cleared, and only around the layer's guards.
    PixelBox guards = plans[layer.front()].mRegion->mGuard;
    for (size_t i : layer) {
        const PixelBox& g = plans[i].mRegion->mGuard;
        guards = PixelBox{glm::min(guards.mMin, g.mMin), glm::max(guards.mMax, g.mMax)};
    }
    gl::ScopedScissor cleared(scissorOf(guards));
    for (const gl::FboRef& t : {image, scratch}) {
        gl::ScopedFramebuffer target(t);
        gl::clear(ColorA(0, 0, 0, 1), false);
    }
    gl::setScissor(gl::ScissorState{});
    {
        // Every band's shapes in one draw: they lie inside the band's region, and regions of
        // one layer do not meet. The triangles are those the single draws would make.
        gl::ScopedFramebuffer target(image);
        TriMesh shapes;
        for (size_t i : layer)
            appendBandShapes(shapes, mBands[i], plans[i]);
        gl::draw(shapes);
    }
    std::vector<std::vector<BandWarp>> warps;
    warps.reserve(layer.size());
    for (size_t i : layer)
        warps.push_back(warpsOf(mBands[i], plans[i]));
    layerWarps(layer, plans, warps, image, scratch);
    layerBlur(layer, plans, image, scratch);

    gl::ScopedFramebuffer target(mCompositeFbo);
    gl::ScopedBlend add(gl::BlendFactor::SrcAlpha, gl::BlendFactor::One);
    gl::ScopedScissor regions(gl::state().scissor);
    for (size_t i : layer) {
        gl::setScissor(scissorOf(plans[i].mRegion->mRegion));
        gl::color(ColorA(mBands[i].mColor, 1));
        gl::draw(image->getColorTexture(), targetRect());
    }
}

void GelRender::layerWarps(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                           const std::vector<std::vector<BandWarp>>& warps, gl::FboRef& image,
                           gl::FboRef& scratch) const {
    size_t steps = 0;
    for (const auto& w : warps)
        steps = std::max(steps, w.size());
    for (size_t step = 0; step < steps; ++step) {
        // Every map is uploaded before the pass draws: updating a texture that a queued draw
        // reads would make the driver finish that draw first.
        std::vector<gl::Texture2dRef> maps(layer.size());
        size_t slot = 0;
        for (size_t k = 0; k < layer.size(); ++k)
            if (step < warps[k].size())
                maps[k] = warpRowTexture(slot++, *warps[k][step].mMap);
        {
            gl::ScopedFramebuffer target(scratch);
            gl::ScopedGlslProg program(mWarpProg);
            // Unbound after the pass: a target's texture left bound while later passes draw
            // into that target makes the driver copy it on every draw.
            gl::ScopedTextureBind source(gl::state().textures[0], 0);
            gl::ScopedTextureBind map(gl::state().textures[1], 1);
            prepareWholeTargetQuad(image->getColorTexture(), *mWarpProg);
            mWarpProg->uniform("uTexWarp", 1);
            gl::ScopedScissor regions(gl::state().scissor);
            for (size_t k = 0; k < layer.size(); ++k) {
                if (!maps[k])
                    continue;
                const glm::vec2 scale = warps[k][step].mScale;
                // Only where this pass can light the band: most of its region stays black.
                gl::setScissor(scissorOf(plans[layer[k]].mRegion->mPassBoxes[step]));
                mWarpProg->uniform("uWarpScale",
                                   glm::vec2(scale.x / float(mSize.x), scale.y / float(mSize.y)));
                gl::bindTexture(maps[k], 1);
                gl::drawUnitQuad();
            }
        }
        // Bands without this step keep their image where it was: one layer has one parity,
        // so they rest in the target the others come back to.
        std::swap(image, scratch);
    }
}

void GelRender::layerBlur(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                          gl::FboRef& image, gl::FboRef& scratch) const {
    size_t passes = 0;
    for (size_t i : layer)
        passes = std::max(passes, plans[i].mBlur.mPasses.size());
    const glm::vec2 resolution(mPixelSize);
    for (size_t p = 0; p < passes; ++p) {
        gl::ScopedFramebuffer target(scratch);
        gl::ScopedGlslProg restore(gl::getCurrentGlslProg());
        gl::ScopedTextureBind source(gl::state().textures[0], 0);
        // One draw per kernel: the bands of a pass may step by different kernels.
        for (int taps : {13, 9, 5}) {
            std::vector<Rectf> parts;
            glm::vec2 direction(0);
            for (size_t i : layer) {
                const std::vector<BlurPass>& schedule = plans[i].mBlur.mPasses;
                if (p < schedule.size() && schedule[p].mTaps == taps) {
                    const BandRegion& r = *plans[i].mRegion;
                    parts.push_back(unitSquarePart(r.mPassBoxes[size_t(plans[i].numWarps()) + p]));
                    direction = schedule[p].mDirection;
                }
            }
            if (parts.empty())
                continue;
            const gl::GlslProgRef& program = taps == 13 ? mBlur13Prog : taps == 9 ? mBlur9Prog : mBlur5Prog;
            gl::bindGlslProg(program);
            prepareWholeTargetQuad(image->getColorTexture(), *program);
            program->uniform("uBlurResolution", resolution);
            program->uniform("uBlurDirection", direction);
            gl::drawUnitQuadParts(parts);
        }
        // Every schedule has pairs of passes: bands that are done rest where all others end.
        std::swap(image, scratch);
    }
}

namespace {

// A quad as drawSolidRect's strip makes it (upper left, upper right, lower left, lower right).
void appendSolidRect(TriMesh& mesh, const Rectf& r, const ColorA& c) {
    const auto at = uint32_t(mesh.getNumVertices());
    for (glm::vec2 p : {r.getUpperLeft(), r.getUpperRight(), r.getLowerLeft(), r.getLowerRight()}) {
        mesh.appendPosition(p);
        mesh.appendColorRgba(c);
    }
    mesh.appendTriangle(at, at + 1, at + 2);
    mesh.appendTriangle(at + 2, at + 1, at + 3);
}

} // namespace

void GelRender::appendBandShapes(TriMesh& mesh, const Band& band, const BandPlan& plan) const {
    const float f = faintFactor();
    appendSmear(mesh, band.mRect, -1, band.mSmearAbove, ColorA::gray(f * band.mSmearAboveBrightness[0]),
                ColorA::gray(f * band.mSmearAboveBrightness[1]));
    appendSmear(mesh, band.mRect, +1, band.mSmearBelow, ColorA::gray(f * band.mSmearBelowBrightness[0]),
                ColorA::gray(f * band.mSmearBelowBrightness[1]));
    const ColorA core = ColorA::gray(f * band.mBrightness);
    appendSolidRect(mesh, band.mRect, core);
    for (const Rectf& r : plan.mFlames)
        appendSolidRect(mesh, r, core);
}

Rectf GelRender::unitSquarePart(const PixelBox& box) const {
    // Box rows count from the bottom; the square's y runs down from the top of the gel.
    const glm::vec2 size(mPixelSize);
    return Rectf(float(box.mMin.x) / size.x, 1 - float(box.mMax.y) / size.y, float(box.mMax.x) / size.x,
                 1 - float(box.mMin.y) / size.y);
}

void GelRender::shadeRect(const gl::Texture2dRef& source, const gl::GlslProgRef& program,
                          const Rectf& rect) const {
    gl::ScopedTextureBind bind(source, 0);
    program->uniform("uTex0", 0);
    program->uniform("uPositionOffset", glm::vec2(rect.x1, rect.y1));
    program->uniform("uPositionScale", glm::vec2(rect.x2 - rect.x1, rect.y2 - rect.y1));
    program->uniform("uTexCoordOffset", glm::vec2(0, 1));
    program->uniform("uTexCoordScale", glm::vec2(1, -1));
    gl::drawUnitQuad();
}

} // namespace velmor
