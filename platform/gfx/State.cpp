/*
 * Holds the one global DrawState and the setters that change it. Each setter stores the new value,
 * then calls the matching backend apply hook so the backend can read state(). Blend, scissor,
 * colour mask and viewport skip equal values. The scoped types capture the old value in their
 * constructor and set it back in their destructor, so nested scopes unwind in reverse order.
 */
#include "platform/gfx/State.h"

#include "platform/core/Exception.h"
#include "platform/gfx/Backend.h"

#include <string>

namespace velmor::gl {
namespace {

DrawState sState;

// Rejects units outside [0, kMaxTextureUnits) before they index the textures array.
void checkUnit(int unit) {
    if (unit < 0 || unit >= kMaxTextureUnits)
        throw Exception("gl: texture unit " + std::to_string(unit) + " out of range");
}

} // namespace

const DrawState& state() {
    return sState;
}

void resetState() {
    // Only the stored state changes; no backend hook is called.
    sState = DrawState();
}

void detail::replaceState(const DrawState& s) {
    sState = s;
}

void color(const ColorA& c) {
    sState.color = c;
}
void color(const Color& c) {
    sState.color = ColorA(c, 1);
}
void color(float r, float g, float b, float a) {
    sState.color = ColorA(r, g, b, a);
}
ColorA getColor() {
    return sState.color;
}

void setBlend(const BlendState& b) {
    // An equal value returns early, so the backend is not asked to reapply.
    if (sState.blend == b)
        return;
    sState.blend = b;
    backend().applyBlend();
}

void enableAlphaBlending() {
    setBlend({true, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha});
}
void enableAdditiveBlending() {
    setBlend({true, BlendFactor::SrcAlpha, BlendFactor::One});
}
void disableBlending() {
    // The source and destination factors are kept, so the ScopedBlend(bool) constructor can
    // re-enable blending with them.
    setBlend({false, sState.blend.src, sState.blend.dst});
}

void setScissor(const ScissorState& s) {
    if (sState.scissor == s)
        return;
    sState.scissor = s;
    backend().applyScissor();
}

void setColorMask(const ColorMask& m) {
    if (sState.colorMask == m)
        return;
    sState.colorMask = m;
    backend().applyColorMask();
}

void setViewport(const Viewport& v) {
    if (sState.viewport == v)
        return;
    sState.viewport = v;
    backend().applyViewport();
}

void viewport(glm::ivec2 lowerLeft, glm::ivec2 size) {
    setViewport({lowerLeft, size});
}

void bindFramebuffer(std::shared_ptr<const Fbo> fbo) {
    // There is no equality check, so the backend is notified even when the same framebuffer is
    // bound again.
    sState.framebuffer = std::move(fbo);
    backend().applyFramebuffer();
}

void bindTexture(std::shared_ptr<const Texture2d> texture, int unit) {
    checkUnit(unit);
    sState.textures[size_t(unit)] = std::move(texture);
    backend().applyTexture(unit);
}

void bindGlslProg(std::shared_ptr<const GlslProg> program) {
    sState.program = std::move(program);
    backend().applyProgram();
}

std::shared_ptr<const GlslProg> getCurrentGlslProg() {
    return sState.program;
}

void clear(const ColorA& c, bool depth) {
    // Goes straight to the backend and leaves the stored state unchanged.
    backend().clear(c, depth);
}

// mPrev is taken before setBlend, so the destructor restores the outer state.
ScopedBlend::ScopedBlend(BlendFactor src, BlendFactor dst) : mPrev(sState.blend) {
    setBlend({true, src, dst});
}

ScopedBlend::ScopedBlend(bool enable) : mPrev(sState.blend) {
    setBlend({enable, mPrev.src, mPrev.dst});
}

ScopedBlend::~ScopedBlend() {
    setBlend(mPrev);
}

ScopedScissor::ScopedScissor(glm::ivec2 lowerLeft, glm::ivec2 size) : mPrev(sState.scissor) {
    setScissor({true, lowerLeft, size});
}

ScopedScissor::ScopedScissor(const ScissorState& s) : mPrev(sState.scissor) {
    setScissor(s);
}

ScopedScissor::~ScopedScissor() {
    setScissor(mPrev);
}

ScopedColorMask::ScopedColorMask(const ColorMask& m) : mPrev(sState.colorMask) {
    setColorMask(m);
}

ScopedColorMask::~ScopedColorMask() {
    setColorMask(mPrev);
}

ScopedViewport::ScopedViewport(glm::ivec2 lowerLeft, glm::ivec2 size) : mPrev(sState.viewport) {
    setViewport({lowerLeft, size});
}

ScopedViewport::~ScopedViewport() {
    setViewport(mPrev);
}

ScopedFramebuffer::ScopedFramebuffer(std::shared_ptr<const Fbo> fbo) : mPrev(sState.framebuffer) {
    bindFramebuffer(std::move(fbo));
}

ScopedFramebuffer::~ScopedFramebuffer() {
    bindFramebuffer(std::move(mPrev));
}

ScopedTextureBind::ScopedTextureBind(std::shared_ptr<const Texture2d> texture, int unit) : mUnit(unit) {
    // Checked before mPrev reads the slot. If the check throws, the constructor fails and the
    // destructor never runs.
    checkUnit(unit);
    mPrev = sState.textures[size_t(unit)];
    bindTexture(std::move(texture), unit);
}

ScopedTextureBind::~ScopedTextureBind() {
    // Rebinds the previous texture, even if it is null, to the same unit.
    bindTexture(std::move(mPrev), mUnit);
}

ScopedGlslProg::ScopedGlslProg(std::shared_ptr<const GlslProg> program) : mPrev(sState.program) {
    bindGlslProg(std::move(program));
}

ScopedGlslProg::~ScopedGlslProg() {
    bindGlslProg(std::move(mPrev));
}

} // namespace velmor::gl
