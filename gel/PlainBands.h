#pragma once

#include "model/Band.h"
#include "model/SampleFragRef.h"
#include "platform/core/Color.h"
#include "platform/core/Rect.h"

#include <memory>
#include <vector>

namespace velmor {

// One quad of the plain band drawing: a rectangle whose top corners take one colour and whose
// bottom corners another.
struct BandQuad {
    Rectf mRect;
    ColorA mTop;
    ColorA mBottom;
    bool operator==(const BandQuad&) const = default;
};

// The quads that draw a band without the realistic renderer, in drawing order: the glow (only
// with blur), the body, the smear below (only when it is longer than 0) and the region above
// (only when there is one): a smear in grey when it reaches further than the flames, else the
// flames fading from the band colour to nothing. Drawn with additive blending.
std::vector<BandQuad> plainBandQuads(const Band& band);
// The same quads appended to `out`, for passes over many bands that reuse one list.
void appendPlainBandQuads(const Band& band, std::vector<BandQuad>& out);

// Alpha of a band's focus frame: 0.65 when its fragment is selected, 0.35 when hovered, both
// summed (at most 1); 0 means no frame.
float bandFocusAlpha(bool selected, bool hovered);

// The focus-frame alpha of a band of a gel whose lanes hold `lanes`: the band's lane sample must
// be the very sample a reference names, and the band's fragment its fragment.
float bandFocusAlpha(const Band& band, const std::vector<std::shared_ptr<Sample>>& lanes,
                     const SampleFragRef& selection, const SampleFragRef& rollover);

} // namespace velmor
