#pragma once

#include "gel/GelRenderRegion.h"
#include "gel/GelRenderTuning.h"
#include "gel/WarpMap.h"
#include "model/Band.h"
#include "model/GelRenderGlobalWarp.h"
#include "platform/core/Color.h"
#include "platform/core/Rand.h"
#include "platform/core/Rect.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/GlslProg.h"
#include "platform/gfx/Texture.h"

#include <boost/filesystem/path.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class FileWatch;
class JsonTree;

// The off-screen GPU renderer of the realistic gel image: every band drawn as a grey core with
// smears and flames, bent into a smile, dented by well damage, blurred, tinted and added into
// one composite; a gel in plain water is dimmed and overcooked as a whole. Plain class, public
// members: the gel view writes the bands and the global warp and reads the composite.
class GelRender {
public:
    using GlobalWarp = GelRenderGlobalWarp;

    // Where renderers find the watcher and the folder of reloadable files ("shaders",
    // "tuning"). The application sets them at start-up: the renderer lives below it.
    static FileWatch* sFileWatch;
    static boost::filesystem::path sReloadableFolder;

    GelRender() = default;
    // Callbacks registered with the watcher capture this object.
    GelRender(const GelRender&) = delete;
    GelRender& operator=(const GelRender&) = delete;

    GelRenderTuning mTuning;
    const GelRenderTuning& kTuning = mTuning;
    bool mIsDirty = false;
    std::vector<Band> mBands;
    GlobalWarp mGlobalWarp;
    glm::ivec2 mSize{0, 0};
    float mScale = 0;
    glm::ivec2 mPixelSize{0, 0};
    gl::FboRef mBandFbo;
    gl::FboRef mBandScratchFbo;
    gl::FboRef mCompositeFbo;
    gl::FboRef mCompositeScratchFbo;
    gl::GlslProgRef mBlur5Prog, mBlur9Prog, mBlur13Prog, mWarpProg;
    mutable gl::Texture2dRef mWarpTex1d;
    // The overcook map at the target's pixel size.
    mutable gl::Texture2dRef mWarpTex2d;
    // Each band's clears, passes and addition run only over the pixels the band can reach.
    // Tests switch it off to compare against passes over the whole target.
    bool mLimitBandRegions = true;
    // Owner token of the watcher registrations: they end with the renderer.
    std::shared_ptr<int> mWatchToken = std::make_shared<int>(0);

    // Sizes the renderer, (re)creates its targets and registers its files with sFileWatch
    // (loaded at once). Does not render.
    void setup(glm::ivec2 size, float scale);
    // Registers the four shader pairs and "gel-render.json" under folder with the watcher.
    void registerFiles(FileWatch& watch, const boost::filesystem::path& folder);
    // The tuning callback: applies the tree, then marks the renderer dirty.
    void applyTuning(const JsonTree& tree);
    // Draws the realistic image of mBands into mCompositeFbo. Leaves GL state as it found it.
    void render();

    void drawSmear(const Rectf& band, float direction, float length, const ColorA& edge,
                   const ColorA& far) const;
    void drawFlames(const Rectf& band, float height, Rand& rand) const;
    void smileBand(gl::FboRef& image, gl::FboRef& scratch, float x1, float x2, float smile,
                   float exponent) const;
    void wellDamageBand(gl::FboRef& image, gl::FboRef& scratch, const Rectf& band, float damage,
                        int seed) const;

    // Blurs the image by radius units (pairs of 5-, 9- or 13-tap passes worth 1, 2 or 3).
    void blur(gl::FboRef& image, gl::FboRef& scratch, int radius) const;
    // Displaces the image by the map times scale (points).
    void warp(gl::FboRef& image, gl::FboRef& scratch, const gl::Texture2dRef& map, glm::vec2 scale) const;
    // The fixed whole-image distortion of a plain-water gel, strength amount.
    void overcook(gl::FboRef& image, gl::FboRef& scratch, float amount) const;
    // The cached one-row and full-size warp-map textures, refilled in place while sizes fit.
    gl::Texture2dRef get1dTex(const std::shared_ptr<WarpMap>& map) const;
    gl::Texture2dRef get2dTex(const std::shared_ptr<WarpMap>& map) const;
    // One quad over rect (points) through the bound program, sampling source on unit 0.
    void shadeRect(const gl::Texture2dRef& source, const gl::GlslProgRef& program, const Rectf& rect) const;

    // All four render targets exist (setup succeeded).
    bool hasTargets() const;

private:
    void makeTargets();
    void renderBand(const Band& band);
    // The band's pixel region and guard (gel/GelRenderRegion.h), or nothing when its passes
    // must cover the whole target: switched off, a value not finite, or a missing program's
    // warning fill, which covers the whole target.
    std::optional<BandRegion> regionOf(const Band& band, const Rand& rand) const;
    Rectf targetRect() const;
};

} // namespace velmor
