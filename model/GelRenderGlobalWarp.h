#pragma once

namespace velmor {

// The one fact about the whole gel the renderer needs, passed by value. The renderer names it
// GelRender::GlobalWarp; it lives here so the model never includes GL.
struct GelRenderGlobalWarp {
    bool mH2ODistort = false; // the gel runs in plain water: bands dim and the image distorts

    bool operator==(const GelRenderGlobalWarp&) const = default;
};

} // namespace velmor
