/*
 * Holds the current backend, which falls back to a static null backend so backend() always returns
 * a usable object, and implements ScopedBackend. On entry it saves the backend, draw state and
 * matrices, then installs the new backend with reset state and matrices. On exit it puts all three
 * back and reapplies the whole state through the restored backend.
 */
#include "platform/gfx/Backend.h"

#include "platform/gfx/Matrices.h"

namespace velmor::gl {
namespace {

NullBackend sNull;
Backend* sCurrent = &sNull;

} // namespace

void Backend::applyAll() {
    applyBlend();
    applyScissor();
    applyColorMask();
    applyViewport();
    applyFramebuffer();
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        applyTexture(unit);
    applyProgram();
}

Backend& backend() {
    return *sCurrent;
}

void setBackend(Backend* b) {
    sCurrent = b ? b : &sNull;
}

struct ScopedBackend::Saved {
    Backend* backend;
    DrawState state;
    detail::MatrixStacks matrices;
};

ScopedBackend::ScopedBackend(Backend& b) : mSaved(new Saved{sCurrent, state(), detail::saveMatrices()}) {
    sCurrent = &b;
    resetState();
    resetMatrices();
}

ScopedBackend::~ScopedBackend() {
    sCurrent = mSaved->backend;
    detail::replaceState(mSaved->state);
    detail::restoreMatrices(std::move(mSaved->matrices));
    // Objects made inside the scope may have touched real GL bindings: apply everything again.
    sCurrent->applyAll();
}

} // namespace velmor::gl
