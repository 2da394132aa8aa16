#pragma once

#include "gel/GelRenderBandPlan.h"
#include "gel/GelRenderCombine.h"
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
#include "platform/gfx/State.h"
#include "platform/gfx/Texture.h"

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

namespace test {
struct GelRenderAccess;
}

class FileWatch;
class JsonTree;
class TriMesh;

// The off-screen GPU renderer of the realistic gel image: every band drawn as a grey core with
// smears and flames, bent into a smile, dented by well damage, blurred, tinted and added into
// one composite; a gel in plain water is dimmed and overcooked as a whole. The gel view hands
// it the bands and the global warp (setInput) and reads the composite.
class GelRender {
public:
    using GlobalWarp = GelRenderGlobalWarp;

    // How the passes are scheduled. Both give the same image.
    enum class Pipeline {
        // Every band through its own chain of passes, one band after another.
        PerBand,
        // Bands whose passes cannot meet share one pair of band targets and run each pass
        // together: a few dozen target switches per render instead of thousands. Software GL
        // waits for the end of every pass that a later one reads, so this is what counts.
        Batched,
    };

    GelRender() = default;
    // Callbacks registered with the watcher capture this object.
    GelRender(const GelRender&) = delete;
    GelRender& operator=(const GelRender&) = delete;

    // How the passes run; every setting gives the same image. Tests and the benchmark compare
    // and bound them.
    Pipeline mPipeline = Pipeline::Batched;
    // Each band's clears, passes and addition run only over the pixels the band can reach.
    // Tests switch it off to compare against passes over the whole target.
    bool mLimitBandRegions = true;
    // The batched schedule's atlas is never taller than this (half of it on 16-bit targets).
    int mMaxAtlasRows = 4096;
    // Bands to an atlas cell, one per colour channel (fewer where the driver cannot read one
    // channel as grey).
    int mAtlasChannels = 3;
    // Every render on targets of 16-bit channels, as renders that combine crowded bands are:
    // passes that round 256 times finer. Tests measure images against it.
    bool mFineTargets = false;
    // Past the crowding threshold (gel/GelRenderCombine.h), the batched schedule draws the bands
    // of a crowded lane that bend, blur and tint alike together. Off: every band alone.
    bool mCombineCrowdedBands = true;
    // How much pass work crowded lanes may cost before more of their bands share a band image.
    int64_t mCrowdWorkBudget = CrowdedBands::kWorkBudget;
    // How many drawn bands of a crowded lane may meet on one row.
    int mCrowdDeepest = CrowdedBands::kDeepest;
    // How many drawn bands crowded lanes may need before lanes share them.
    size_t mCrowdMostDrawn = CrowdedBands::kMostDrawnBands;

    // Sizes the renderer and (re)creates its targets; programs and tuning stay. Marks it
    // dirty; does not render.
    void setup(glm::ivec2 size, float scale);
    // Registers the four shader pairs and "gel-render.json" under folder with the watcher;
    // each loads at once and again whenever it changes. Once per renderer is enough.
    void registerFiles(FileWatch& watch, const boost::filesystem::path& folder);
    // The bands and global warp to render next; marks the renderer dirty.
    void setInput(std::vector<Band> bands, const GlobalWarp& warp);
    // The tuning callback: applies the tree, then marks the renderer dirty.
    void applyTuning(const JsonTree& tree);
    // Draws the realistic image of mBands into mCompositeFbo. Leaves GL state as it found it.
    void render();

    // The input changed since the last render (or the programs, tuning or size did).
    bool isDirty() const { return mIsDirty; }
    // How many times render() ran (the gel view renders at most once per frame).
    int getRenderCount() const { return mRenderCount; }
    // The realistic image of the last render, at getPixelSize(); null before setup.
    const gl::FboRef& getComposite() const { return mCompositeFbo; }
    const std::vector<Band>& getBands() const { return mBands; }
    const GlobalWarp& getGlobalWarp() const { return mGlobalWarp; }
    const GelRenderTuning& getTuning() const { return mTuning; }
    // The gel's size in points, the content scale, and the targets' size in pixels.
    glm::ivec2 getSize() const { return mSize; }
    float getScale() const { return mScale; }
    glm::ivec2 getPixelSize() const { return mPixelSize; }

    // How the last render() was scheduled.
    struct Schedule {
        int mBands = 0;       // bands with passes of their own (not off the target)
        int mLayers = 0;      // groups of bands sharing the band targets, pass for pass
        int mAtlasBands = 0;  // bands blurred in the atlas
        int mAtlasCells = 0;  // places in the atlas, each for up to three bands, over all rounds
        int mAtlasRounds = 0; // times the atlas was planned and blurred
        glm::ivec2 mAtlasSize{0, 0}; // the largest round's
        int mCombined = 0;    // bands drawn together with others (crowded lanes)
        int mShare = 0;       // tracks of a crowded lane to a drawn band (1: members never meet)
        // Lanes of undamaged wells share drawn bands.
        bool mAcrossLanes = false;
        int64_t mWorkAlone = 0; // crowded lanes' pass work with one track to a drawn band
        // The cost of every band alone (pass work and each band's own), as the crowding threshold
        // counts it.
        int64_t mBandWork = 0;
        bool mFineTargets = false; // the targets had 16-bit channels
    };
    const Schedule& getSchedule() const { return mSchedule; }

    // All four render targets exist (setup succeeded).
    bool hasTargets() const;

private:
    // Tests reach the programs and tuning through this (tests/gel/gl/GelRenderGlTest.h).
    friend struct test::GelRenderAccess;

    // One warp pass of a band: its one-row map's texture and its scale in points.
    struct BandWarp {
        gl::Texture2dRef mTexture;
        glm::vec2 mScale;
    };

    GelRenderTuning mTuning;
    const GelRenderTuning& kTuning = mTuning;
    bool mIsDirty = false;
    std::vector<Band> mBands;
    GlobalWarp mGlobalWarp;
    glm::ivec2 mSize{0, 0};
    float mScale = 0;
    glm::ivec2 mPixelSize{0, 0};
    gl::TextureFormat::Channels mTargetChannels = gl::TextureFormat::Channels::Byte;
    gl::FboRef mBandFbo;
    gl::FboRef mBandScratchFbo;
    gl::FboRef mCompositeFbo;
    gl::FboRef mCompositeScratchFbo;
    // The batched schedule's atlas and its scratch: a few gel widths wide, as tall as the bands
    // need (grown in steps, never above mMaxAtlasRows).
    gl::FboRef mAtlasFbo;
    gl::FboRef mAtlasScratchFbo;
    gl::GlslProgRef mBlur5Prog, mBlur9Prog, mBlur13Prog, mWarpProg;
    mutable gl::Texture2dRef mWarpTex1d;
    // The overcook map at the target's pixel size.
    mutable gl::Texture2dRef mWarpTex2d;
    // Owner token of the watcher registrations: they end with the renderer.
    std::shared_ptr<int> mWatchToken = std::make_shared<int>(0);

    void drawSmear(const Rectf& band, float direction, float length, const ColorA& edge,
                   const ColorA& far) const;
    // The flame columns of the band's plan, in the current colour.
    void drawFlames(const std::vector<Rectf>& flames) const;
    void smileBand(gl::FboRef& image, gl::FboRef& scratch, float x1, float x2, float smile,
                   float exponent) const;
    void wellDamageBand(gl::FboRef& image, gl::FboRef& scratch, const Rectf& band,
                        const std::vector<WellDent>& dents) const;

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

    void makeTargets();
    // Black over the whole composite, once per render.
    void clearComposite();
    PassSetup passSetup() const;
    // The format of the targets, from the base one.
    gl::Fbo::Format targetFormat(gl::Fbo::Format base = gl::Fbo::Format()) const {
        return base.colorTexture(gl::Texture2d::Format().channels(mTargetChannels));
    }
    // Remakes the targets when their channels are not those this render needs: 16 bits where
    // crowded bands are combined (or mFineTargets), else 8. Back to 8 when 16 cannot be made.
    void useTargets(bool fine);
    // The blur program of a kernel of taps (5, 9 or 13).
    const gl::GlslProgRef& blurProgram(int taps) const;
    // Grey-level factor of every band (plain water dims them).
    float faintFactor() const;
    // Smears, core and flames into the bound target, in grey.
    void drawBandShapes(const Band& band, const BandPlan& plan) const;
    // The same triangles appended to a mesh, coloured per vertex.
    void appendBandShapes(TriMesh& mesh, const Band& band, const BandPlan& plan, float shade = 1) const;
    // Band i's shapes: into alone as they are, or, for bands drawn together, their members'
    // bodies, smears and flames summed into added (drawn with additive blending).
    void appendDrawnShapes(TriMesh& alone, TriMesh& added, size_t i, const BandPlan& plan) const;
    // The batched schedule over the crowded lanes' bands combined.
    void renderCombined(const std::vector<BandPlan>& plans);
    // While renderCombined runs: the groups, and their members' bands and plans.
    const CombinedBands* mCombined = nullptr;
    const std::vector<Band>* mMemberBands = nullptr;
    const std::vector<BandPlan>* mMemberPlans = nullptr;
    static void appendSmear(TriMesh& mesh, const Rectf& band, float direction, float length,
                            const ColorA& edge, const ColorA& far);
    // The band's warp passes; bands that bend alike share one map (made once per render).
    // The warp of a map made once for its key (and uploaded once while kept), at the scale.
    BandWarp sharedWarp(std::vector<uint32_t> key, const std::function<std::shared_ptr<WarpMap>()>& make,
                        glm::vec2 scale) const;
    std::vector<BandWarp> warpsOf(const Band& band, const BandPlan& plan) const;
    // The same for a drawn band whose members lie in several lanes (their column spans): one
    // smile map bends each lane's columns as that lane's own map does.
    std::vector<BandWarp> warpsOf(const Band& band, const BandPlan& plan,
                                  const std::vector<glm::vec2>& laneSpans) const;
    void renderBand(const Band& band, const BandPlan& plan);
    void renderBatched(const std::vector<BandPlan>& plans);
    // One atlas round over bands: their pre-layers, the atlas passes, the additions. Returns
    // the blurred bands the atlas could not take, not yet drawn.
    std::vector<size_t> renderAtlasRound(const std::vector<BandPlan>& plans,
                                         const std::vector<size_t>& bands);
    // Bounds the rounds should bands keep overflowing a few at a time.
    static constexpr int kMaxAtlasRounds = 64;
    // A rest of blurred bands that takes at most this many layers runs no further round.
    static constexpr size_t kLayersWorthARound = 2;
    void renderLayer(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans);
    // Clears the boxes in both band targets, draws the layer's shapes and runs their warps;
    // the image ends in image. blurHere: the blur passes follow in the band targets. With
    // channels, each band is drawn and warped in its colour channel only.
    void drawLayer(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                   const std::vector<PixelBox>& clears, gl::FboRef& image, gl::FboRef& scratch,
                   bool blurHere, const std::vector<int>* channels = nullptr) const;
    // Black over the boxes (pixels) of each target, one draw per target.
    static void clearBoxes(const std::vector<gl::FboRef>& targets, const std::vector<PixelBox>& boxes);
    // Adds each band's image from source into the composite, over the band's region; a band
    // with a shift is read from that many rows up in source (the atlas), from its channel
    // when channels are given.
    void addBands(const std::vector<size_t>& bands, const std::vector<BandPlan>& plans, const gl::FboRef& source,
                  const std::vector<std::optional<glm::ivec2>>& shifts, const std::vector<int>* channels = nullptr);
    // Gel widths side by side in the atlas.
    int atlasColumns() const;
    // The atlas's most rows with the targets' channels.
    int maxAtlasRows() const;
    // Makes the atlas targets at least size; false when the driver refuses.
    bool makeAtlas(glm::ivec2 size);
    // The first blur pass of the layer's atlas bands, from their place in image (in their
    // channel there, when given) to theirs in the atlas.
    void blurIntoAtlas(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                       const AtlasPlan& atlas, const gl::FboRef& image,
                       const std::vector<int>* sourceChannels = nullptr) const;
    // Every later blur pass of the atlas bands; returns the target holding their images.
    gl::FboRef blurInAtlas(const std::vector<BandPlan>& plans, const AtlasPlan& atlas) const;
    // With scratchClears, those boxes of the scratch go black first (with the first warp pass);
    // with channels, each band's warps write its channel only.
    void layerWarps(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                    const std::vector<std::vector<BandWarp>>& warps, gl::FboRef& image,
                    gl::FboRef& scratch, const std::vector<PixelBox>* scratchClears = nullptr,
                    const std::vector<int>* channels = nullptr) const;
    void layerBlur(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans, gl::FboRef& image,
                   gl::FboRef& scratch) const;
    // Binds source on unit 0 and sets the quad uniforms of a whole-target pass on the bound
    // program; drawUnitQuad then runs it.
    void prepareWholeTargetQuad(const gl::Texture2dRef& source, const gl::GlslProg& program) const;
    // The quad uniforms of a pass over offset .. offset + size (target pixels or points, as
    // the matrices take them), reading unit 0 over the whole source.
    static void prepareQuad(const gl::GlslProg& program, glm::vec2 offset, glm::vec2 size);
    Rectf targetRect() const;
    // A pixel box as the part of the unit square a whole-target pass covers there.
    Rectf unitSquarePart(const PixelBox& box) const;
    static Rectf unitSquarePart(const PixelBox& box, glm::ivec2 size);
    static gl::ScissorState scissorOf(const PixelBox& box);

    int mRenderCount = 0;
    bool mCompositeCleared = false;
    Schedule mSchedule;
    // This render's one-row maps by what they are made from: a lane's bands bend alike.
    mutable std::map<std::vector<uint32_t>, std::shared_ptr<WarpMap>> mWarpMaps;
    // Their textures, kept from render to render. A map is a function of what it is made from,
    // so a texture never needs filling again: refilling one that a queued pass still reads
    // would make the driver finish that pass first.
    struct KeptTexture {
        gl::Texture2dRef mTexture;
        uint64_t mLastUse = 0; // mWarpTextureUses when a pass last took it
    };
    mutable std::map<std::vector<uint32_t>, KeptTexture> mWarpTextures;
    mutable uint64_t mWarpTextureUses = 0;
    // After a render, the textures it used are kept, and the most recently used others (maps
    // of gels since edited) while there are no more than this many in all.
    static constexpr size_t kMaxWarpTextures = 1024;
    void dropLeastRecentWarpTextures(size_t usedThisRender);
};

} // namespace velmor
