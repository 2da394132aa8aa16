#pragma once

#include "gel/GelRenderPlan.h"
#include "gel/GelRenderRegion.h"
#include "model/Band.h"

#include <cstddef>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace velmor {

// What the renderer's size and programs decide about every band.
struct PassSetup {
    glm::ivec2 mGelSize{0, 0};   // points
    glm::ivec2 mPixelSize{0, 0}; // of every render target
    float mScale = 1;            // pixels per point
    float mGrey = 1;             // every band's grey levels are drawn at this times their own
    bool mHave5 = true, mHave9 = true, mHave13 = true, mHaveWarp = true;
    // Off: every band's passes run over the whole target.
    bool mLimitRegions = true;
};

// One band's rendering, decided once and read by every stage: its flame columns (from the
// band's own generator), its well-damage dents, its blur passes and where its passes run.
struct BandPlan {
    std::vector<Rectf> mFlames;
    std::vector<WellDent> mDents;
    BlurSchedule mBlur;
    bool mSmile = false; // a smile warp runs (before the dent warp)
    // Nothing: the passes cover the whole target (regions off, a value not finite, or a
    // missing program's warning fill).
    std::optional<BandRegion> mRegion;

    int numWarps() const { return int(mSmile) + int(!mDents.empty()); }
    // Nothing of the band lands on the target.
    bool isOffTarget() const { return mRegion && mRegion->mRegion.isEmpty(); }
};

BandPlan planBand(const Band& band, const PassSetup& setup);

// Groups bands (indices into plans; each with a region that is not empty) into layers that
// can share one pair of band targets pass for pass: within a layer no band's guard meets
// what another band writes (its region, and the texel beside it that a linear filter
// reads), and every band has the same parity of warp passes, so that all their images end
// in the same target. Bands keep their order within a layer; a band goes into the first
// layer that takes it.
std::vector<std::vector<size_t>> assignLayers(const std::vector<BandPlan>& plans,
                                              const std::vector<size_t>& bands);

// Where the batched schedule renders each band. Bands are drawn and warped at their own place
// in the band targets, in groups whose passes cannot meet (pre-layers); the first blur pass of
// each band carries it into the atlas, a target several gels wide and as tall as needed, in
// which every band has a place of its own (its place in the gel moved by whole pixels, in one
// colour channel of a cell that up to three bands share), so that every later blur pass and
// the addition serve all bands at once. The band images are grey and the blur treats every
// channel alike: three bands in one cell cost the pixel work of one. A band that can be lit
// on the left or right edge of the gel sits against the same edge of the atlas, so that every
// read past the edge lands where it lands in the band targets (the textures clamp); one lit on
// the bottom or top row has margin rows past that row in its cell, which every pass fills with
// what it writes on the row, so that reads there see the row again, as the clamp does.
struct AtlasPlan {
    std::vector<std::vector<size_t>> mPreLayers;
    // Per pre-layer: where its bands read in the band targets, cleared before it is drawn.
    std::vector<std::vector<PixelBox>> mPreLayerClears;
    // Per band (indexed like plans): how far its place moves in the atlas, in pixels; nothing
    // for a band that does not go there (no blur pass, or no room).
    std::vector<std::optional<glm::ivec2>> mAtlasShift;
    // Per band: its colour channel in the atlas (0 red, 1 green, 2 blue).
    std::vector<int> mChannel;
    // The atlas: gel widths side by side (never moved by part of one), and the rows in use;
    // 0 rows: no band goes there.
    glm::ivec2 mAtlasSize{0, 0};
    // Where the atlas bands read and write: black in both atlas targets before the first pass.
    std::vector<PixelBox> mAtlasCells;
    // The bands of each cell, the k-th in channel k.
    std::vector<std::vector<size_t>> mCellBands;
    // Per cell: how many of its rows lie below the gel's bottom row (x) and above its top row
    // (y) and repeat that row; 0 where its bands are not lit on it. Its bands lit there share
    // that row in the atlas.
    std::vector<glm::ivec2> mCellMargins;
    // Blurred bands the atlas cannot take (no room, or their edge is taken): they go through
    // the layered schedule.
    std::vector<size_t> mLayered;
};

// Plans the atlas schedule for bands (indices into plans, each with a region that is not
// empty) on targets of pixelSize: the atlas at most columns gel widths wide and maxRows tall,
// up to channels (1 to 3) bands to a cell.
AtlasPlan planAtlas(const std::vector<BandPlan>& plans, const std::vector<size_t>& bands, glm::ivec2 pixelSize,
                    int columns, int maxRows, int channels = 3);

} // namespace velmor
