#pragma once

#include "gel/GelRenderBandPlan.h"
#include "model/Band.h"

#include <cstddef>
#include <vector>

namespace velmor {

// Where bands crowd past what any gel made by hand holds, bands of one lane that bend, blur and
// tint alike are drawn into one band image and go through their passes together: planning and
// passes then cost about as much per lane as for a spread one, however many bands it holds.
namespace CrowdedBands {

// Lanes are combined once the gel holds more than this many bands, or one lane more than
// kLaneBandsAlone...
inline constexpr size_t kGelBands = 10000;
inline constexpr size_t kLaneBandsAlone = 2000;
// ...and then only lanes holding more than this many bands.
inline constexpr size_t kLaneBands = 100;
// Groups of one kind of band a lane keeps apart before they share a grey scale (below).
inline constexpr float kGroupsPerKind = 8;

// True when bands cross the threshold above.
bool areCrowded(const std::vector<Band>& bands);

} // namespace CrowdedBands

// Bands drawn together: each drawn band stands for members (indices into the input), all with
// the same lane, width, smile, dents, blur and colour, drawn with additive blending into one band
// image. Members go together only while the sum of their brightest grey over every row stays
// within mScale, so the band image never clips: each member is drawn at 1 / mScale of its grey
// and the drawn band added at mScale times its colour. mScale is 1 until a lane's kind holds more
// light over one row than kGroupsPerKind band images do.
struct CombinedBands {
    std::vector<Band> mBands;     // per drawn band: its first member, its colour times mScale
    std::vector<BandPlan> mPlans; // per drawn band: its members' regions united
    std::vector<std::vector<size_t>> mMembers;
    std::vector<float> mScale;
    // Drawn bands standing for more than one band.
    size_t numGroups() const;
};

// Combines the crowded lanes' bands (with their plans, each made by planBand on setup); every
// other band stands alone, as it is. gelHeight: in points.
CombinedBands combineBands(const std::vector<Band>& bands, const std::vector<BandPlan>& plans, float faint,
                           float gelHeight);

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

} // namespace velmor
