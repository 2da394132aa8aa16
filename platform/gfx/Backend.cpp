#include "platform/gfx/Backend.h"

#include "platform/gfx/Matrices.h"

namespace velmor::gl {
namespace {

NullBackend sNull;
Backend* sCurrent = &sNull;

} // namespace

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
    // The previous backend never saw the changes made in this scope, so it still has the
    // saved state applied.
    sCurrent = mSaved->backend;
    detail::replaceState(mSaved->state);
    detail::restoreMatrices(std::move(mSaved->matrices));
}

} // namespace velmor::gl
