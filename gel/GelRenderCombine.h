#pragma once

#include "gel/GelRenderBandPlan.h"
#include "model/Band.h"

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

class TriMesh;

// Where bands crowd past what the editors' fullest gels hold, or their passes would cost far more
// than those gels' do, bands of one lane that bend, blur and tint alike are drawn into one band
// image and go through their passes together: planning and passes then cost about as much per
// lane as for a spread one, however many bands it holds and however far they smear.
namespace CrowdedBands {

// Lanes are combined once the gel holds more than this many bands, or one lane more than
// kLaneBandsAlone...
inline constexpr size_t kGelBands = 10000;
inline constexpr size_t kLaneBandsAlone = 2000;
// ...or once drawing the bands of the lanes below each alone would cost more than this, times
// the content scale (the 20-lane ladder gel's own render costs about twice as much at scale 2).
// What each band alone costs is its pass work (pixels of its region times its passes; at content
// scale 2 four times the pixels), as a smeared band's passes cover its lane down to its smear's
// end, and kWorkPerBandAlone besides: every band alone is a place in the atlas and draws of its
// own, and on the software driver 10,000 bands alone took about a second however little their
// pixels were. The fullest gels the editors make count at most about 67 million at scale 1 and
// 134 million at scale 2, anywhere along their run.
inline constexpr int64_t kWorkAlone = 105'000'000;
// The time of drawing every band alone, fitted over the smeared lanes' runs and the full gels' at
// scale 1: about 7.8 ms per million pixels times passes and 77 us per band, so a band counts as
// this much pass work.
inline constexpr int64_t kWorkPerBandAlone = 10'000;
// ...or once more bands of one lane than this meet on one pixel row (their guards): bands that
// meet cannot share the band targets' passes, so each costs a group of passes and the software
// driver's waits of its own. Bands pile up so at the start of a run, or where a degradation of 2
// runs every band of a lane to one spot; a lane of the editors' fullest gels holds 210 bands.
inline constexpr int kDeepestAlone = 1000;
// ...and then only lanes holding more than this many bands.
inline constexpr size_t kLaneBands = 100;
// How much pass work (pixels times passes) the drawn bands may cost, and what each costs besides
// its pixels: bands are drawn together only as far as needed to stay within it.
inline constexpr int64_t kWorkBudget = 40'000'000;
inline constexpr int64_t kWorkPerDrawnBand = 100'000;
// At most this many drawn bands of one run meet on a row: drawn bands that meet cannot share a
// pass, and each group of passes costs the software driver several waits.
inline constexpr int kDeepest = 12;
// Past the work budget, lanes share drawn bands only when theirs would number more than this:
// then their count, each passing over its blur's reach beside its lane, costs more than wider
// drawn bands (which fit the atlas less well) do.
inline constexpr size_t kMostDrawnBands = 2000;

// The pass work of drawing each band of the lanes holding more than kLaneBands alone: its
// region's pixels times its passes (warps, blur passes, and two for its shapes and addition).
// plans: one per band (planBand); bands without a region or off the target count nothing.
int64_t workAlone(const std::vector<Band>& bands, const std::vector<BandPlan>& plans);

// The most bands of one lane whose guards meet on one pixel row. plans: one per band (planBand);
// bands without a region or off the target count nothing.
int deepestPile(const std::vector<Band>& bands, const std::vector<BandPlan>& plans);

// What drawing each band of those lanes alone costs: workAlone, and kWorkPerBandAlone for each of
// their bands that is drawn.
int64_t costAlone(const std::vector<Band>& bands, const std::vector<BandPlan>& plans);

// True when bands (with their plans, one per band, at the content scale) cross the threshold above.
bool areCrowded(const std::vector<Band>& bands, const std::vector<BandPlan>& plans, float scale);

} // namespace CrowdedBands

// Bands drawn together. In each crowded lane, bands that share lane, width, smile, dents, blur
// and colour (a kind) are laid on tracks along the lane, the bands of one track never meeting
// (their guards apart); a drawn band stands for the members of mShare tracks, drawn with additive
// blending into one band image. With mShare 1 members meet nowhere and the image is that of every
// band alone on the same targets (the members' shapes are summed row by row as the rasteriser fills them); only where
// the passes would cost more than kWorkBudget, or more than kDeepest drawn bands of a run would
// meet, do more tracks share a drawn band. Their members meet, and their faint light is summed
// before it is rounded: on the 16-bit targets a combining render uses, the image stays within a
// few grey steps of every band alone on such targets (not of every band alone at 8 bits, where
// each faint band's edges round to black). A drawn
// band's members are drawn at 1 / mScale of their grey (mScale: the most light they put on one
// row of one lane, at least 1), so its image never clips, and it is added at mScale times their
// colour. When even that would cost more than kWorkBudget in more than kMostDrawnBands drawn
// bands (many narrow lanes, each drawn band passing over its blur's reach beside its lane), the
// lanes of undamaged wells share drawn bands too: their smiles are one map over the columns, each
// lane's columns bent as its own.
struct CombinedBands {
    std::vector<Band> mBands;     // per drawn band: its first member, its colour times mScale
    std::vector<BandPlan> mPlans; // per drawn band: its members' regions united
    std::vector<std::vector<size_t>> mMembers;
    std::vector<float> mScale;
    // Per drawn band whose members lie in several lanes: each lane's columns (x1, x2, points),
    // left to right; else empty.
    std::vector<std::vector<glm::vec2>> mLaneSpans;
    int mShare = 1;         // tracks to a drawn band, the most of any run
    int64_t mWorkAlone = 0; // the work with one track to a drawn band
    // Lanes of undamaged wells share drawn bands.
    bool mAcrossLanes = false;
};

// Combines the crowded lanes' bands (with their plans, each made by planBand on setup); every
// other band stands alone, as it is. gelHeight: in points; budget: see kWorkBudget.
CombinedBands combineBands(const std::vector<Band>& bands, const std::vector<BandPlan>& plans, float faint,
                           float gelHeight, int64_t budget = CrowdedBands::kWorkBudget,
                           int deepest = CrowdedBands::kDeepest,
                           size_t mostDrawn = CrowdedBands::kMostDrawnBands);

// The grey each pixel row of a drawn band's image gains from its members' bodies and smears, each
// member as its own draw leaves it (the body over the smears, each clipped at 1): members of one
// drawn band share their columns, so their shapes add up row by row. Rows count down from the top
// of targets of `rows` rows at `scale` pixels per point; mGrey[k] is row mFirst + k.
struct RowGrey {
    int mFirst = 0;
    std::vector<float> mGrey;
};
RowGrey rowGrey(const std::vector<Band>& bands, const std::vector<size_t>& members, float faint, float scale,
                int rows);

// The light a member's flame adds to a shared band image over its own smear, at 1 / scale of its
// grey: alone, the flame is drawn over the smear, so it adds its grey less the smear's (both
// clipped at 1 as an 8-bit target clips them) and leaves the other members' light as it is.
// Linear ramps over the flame's columns, cut where the smear starts and where its grey clips.
void appendFlameLight(TriMesh& added, const Band& band, const Rectf& flame, float faint, float scale);

} // namespace velmor
