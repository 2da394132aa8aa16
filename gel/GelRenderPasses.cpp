#include "gel/GelRender.h"

#include "gel/GelRenderPlan.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/State.h"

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
