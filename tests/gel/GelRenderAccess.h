#pragma once

#include "gel/GelRender.h"

#include <vector>

namespace velmor::test {

// What tests of the renderer check or replace inside it: its programs (a missing one falls
// back), its targets, its tuning and its input as a render finds them.
struct GelRenderAccess {
    static gl::GlslProgRef& blur5(GelRender& r) { return r.mBlur5Prog; }
    static gl::GlslProgRef& blur9(GelRender& r) { return r.mBlur9Prog; }
    static gl::GlslProgRef& blur13(GelRender& r) { return r.mBlur13Prog; }
    static gl::GlslProgRef& warp(GelRender& r) { return r.mWarpProg; }
    static const gl::GlslProgRef& blur5(const GelRender& r) { return r.mBlur5Prog; }
    static const gl::GlslProgRef& blur9(const GelRender& r) { return r.mBlur9Prog; }
    static const gl::GlslProgRef& blur13(const GelRender& r) { return r.mBlur13Prog; }
    static const gl::GlslProgRef& warp(const GelRender& r) { return r.mWarpProg; }
    // The cached warp-map textures (one row; full size).
    static gl::Texture2dRef warpTexture1d(const GelRender& r, const std::shared_ptr<WarpMap>& map) {
        return r.get1dTex(map);
    }
    static gl::Texture2dRef warpTexture2d(const GelRender& r, const std::shared_ptr<WarpMap>& map) {
        return r.get2dTex(map);
    }
    static GelRenderTuning& tuning(GelRender& r) { return r.mTuning; }
    static std::vector<Band>& bands(GelRender& r) { return r.mBands; }
    static GelRender::GlobalWarp& globalWarp(GelRender& r) { return r.mGlobalWarp; }
    static void setDirty(GelRender& r, bool dirty) { r.mIsDirty = dirty; }
    static gl::FboRef& composite(GelRender& r) { return r.mCompositeFbo; }
    static const gl::FboRef& bandTarget(const GelRender& r) { return r.mBandFbo; }
    static const gl::FboRef& bandScratch(const GelRender& r) { return r.mBandScratchFbo; }
    static const gl::FboRef& atlas(const GelRender& r) { return r.mAtlasFbo; }
    static const gl::FboRef& atlasScratch(const GelRender& r) { return r.mAtlasScratchFbo; }
    // The one-row warp maps the last render made, and the textures its warp passes hold them in.
    static size_t warpMapsMade(const GelRender& r) { return r.mWarpMaps.size(); }
    static size_t warpRowTextures(const GelRender& r) { return r.mWarpTextures.size(); }
    static std::vector<gl::Texture2dRef> keptWarpRowTextures(const GelRender& r) {
        std::vector<gl::Texture2dRef> out;
        for (const auto& [key, kept] : r.mWarpTextures)
            out.push_back(kept.mTexture);
        return out;
    }
};

} // namespace velmor::test
