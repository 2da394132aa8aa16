#include "gel/GelRenderBandPlan.h"

#include "platform/core/Numbers.h"
#include "platform/core/Rand.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <glm/common.hpp>
#include <limits>
#include <numeric>

namespace velmor {

namespace {

bool overlap(const PixelBox& a, const PixelBox& b) {
    return !a.isEmpty() && !b.isEmpty() && a.mMin.x < b.mMax.x && b.mMin.x < a.mMax.x &&
           a.mMin.y < b.mMax.y && b.mMin.y < a.mMax.y;
}

PixelBox grown(const PixelBox& b, int by) {
    return PixelBox{b.mMin - by, b.mMax + by};
}

// Boxes filed under the buckets of a grid that they cover, so that the boxes near one are found
// without looking at all of them: planning stays linear in the bands however many there are.
class BoxGrid {
public:
    // Buckets of about cell pixels over bounds; boxes beyond it go into its edge buckets.
    BoxGrid(const PixelBox& bounds, glm::ivec2 cell, size_t ids) : mOrigin(bounds.mMin), mSeen(ids, 0) {
        const glm::ivec2 size = glm::max(bounds.getSize(), glm::ivec2(1));
        mCell = glm::clamp(cell, glm::ivec2(1), size);
        // Never many more buckets than boxes: sparse boxes over a large area get large buckets.
        const int64_t most = int64_t(4 * ids + 64);
        while (int64_t((size.x + mCell.x - 1) / mCell.x) * ((size.y + mCell.y - 1) / mCell.y) > most)
            mCell = glm::min(mCell * 2, size);
        mCount = (size + mCell - 1) / mCell;
        mBuckets.resize(size_t(mCount.x) * size_t(mCount.y));
    }

    void insert(size_t id, const PixelBox& box) {
        if (box.isEmpty())
            return;
        const auto [lo, hi] = span(box);
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x)
                mBuckets[size_t(y) * size_t(mCount.x) + size_t(x)].push_back(id);
    }

    // Calls f once for each box filed under a bucket that box covers (a superset of the boxes
    // it meets).
    template <class F> void forEachNear(const PixelBox& box, F&& f) {
        if (box.isEmpty())
            return;
        ++mQuery;
        const auto [lo, hi] = span(box);
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x)
                for (size_t id : mBuckets[size_t(y) * size_t(mCount.x) + size_t(x)])
                    if (mSeen[id] != mQuery) {
                        mSeen[id] = mQuery;
                        f(id);
                    }
    }

private:
    glm::ivec2 mOrigin;
    glm::ivec2 mCell{1, 1};
    glm::ivec2 mCount{1, 1};
    std::vector<std::vector<size_t>> mBuckets;
    std::vector<uint64_t> mSeen; // per id: the last query that reported it
    uint64_t mQuery = 0;

    std::pair<glm::ivec2, glm::ivec2> span(const PixelBox& box) const {
        auto bucket = [&](glm::ivec2 p) {
            return glm::clamp(floorDiv(p - mOrigin), glm::ivec2(0), mCount - 1);
        };
        return {bucket(box.mMin), bucket(box.mMax - 1)};
    }
    glm::ivec2 floorDiv(glm::ivec2 p) const {
        return {p.x >= 0 ? p.x / mCell.x : -((-p.x + mCell.x - 1) / mCell.x),
                p.y >= 0 ? p.y / mCell.y : -((-p.y + mCell.y - 1) / mCell.y)};
    }
};

// A bucket about the size of the boxes on average.
glm::ivec2 meanSize(const std::vector<PixelBox>& boxes) {
    glm::i64vec2 sum(0);
    size_t n = 0;
    for (const PixelBox& b : boxes)
        if (!b.isEmpty()) {
            sum += glm::i64vec2(b.getSize());
            ++n;
        }
    return n ? glm::ivec2(sum / int64_t(n)) : glm::ivec2(1);
}

} // namespace

BandPlan planBand(const Band& band, const PassSetup& setup) {
    BandPlan plan;
    plan.mSmile = band.mSmileHeight != 0;
    plan.mDents = wellDents(band.mRect, float(setup.mGelSize.x), band.mWellDamage, band.mWellDamageRandSeed);
    if (band.mFlameHeight > 0) {
        Rand rand(static_cast<uint32_t>(band.mRandSeed));
        plan.mFlames = flameRects(band.mRect, band.mFlameHeight, rand);
    }
    const int radius = saturatingCast<int>(float(band.mBlur) * setup.mScale);
    plan.mBlur = planBlur(radius, setup.mHave5, setup.mHave9, setup.mHave13);
    const bool warpFills = !setup.mHaveWarp && plan.numWarps() > 0;
    if (setup.mLimitRegions && setup.mHave5 && !warpFills)
        plan.mRegion = bandRegion(band, plan.mFlames, plan.mDents, plan.mBlur, setup.mGelSize,
                                  setup.mPixelSize, setup.mGrey);
    return plan;
}

namespace {

// What one band of a layer writes and where it reads, and which band target its image ends in.
struct LayerBox {
    PixelBox mRegion;
    PixelBox mGuard;
    int mParity = 0;
};

bool conflict(const LayerBox& a, const LayerBox& b) {
    return overlap(a.mGuard, grown(b.mRegion, 1)) || overlap(b.mGuard, grown(a.mRegion, 1));
}

PixelBox reachOf(const LayerBox& b) {
    return unite(b.mGuard, grown(b.mRegion, 1));
}

// Each band goes into the first layer of its parity holding no band it conflicts with. The
// bands it may conflict with are those whose reach meets its own: a grid finds them, so each band
// costs about as much as it has neighbours, not as many as there are bands.
std::vector<std::vector<size_t>> layersOf(const std::vector<size_t>& bands,
                                          const std::function<LayerBox(size_t)>& boxOf) {
    std::vector<LayerBox> boxes;
    std::vector<PixelBox> reaches;
    boxes.reserve(bands.size());
    reaches.reserve(bands.size());
    PixelBox bounds;
    for (size_t i : bands) {
        boxes.push_back(boxOf(i));
        reaches.push_back(reachOf(boxes.back()));
        bounds = unite(bounds, reaches.back());
    }
    BoxGrid grid(bounds, meanSize(reaches), bands.size());
    std::vector<std::vector<size_t>> out;
    std::vector<size_t> ofParity[2]; // the layers of each parity, in order
    std::vector<size_t> layerOf(bands.size());
    std::vector<size_t> blockedBy; // per layer: 1 + the last band that found a conflict there
    for (size_t p = 0; p < bands.size(); ++p) {
        const LayerBox& box = boxes[p];
        grid.forEachNear(reaches[p], [&](size_t q) {
            if (conflict(boxes[q], box))
                blockedBy[layerOf[q]] = p + 1;
        });
        const std::vector<size_t>& candidates = ofParity[box.mParity];
        auto k = std::find_if(candidates.begin(), candidates.end(),
                              [&](size_t l) { return blockedBy[l] != p + 1; });
        if (k == candidates.end()) {
            ofParity[box.mParity].push_back(out.size());
            layerOf[p] = out.size();
            out.emplace_back();
            blockedBy.push_back(0);
        } else {
            layerOf[p] = *k;
        }
        out[layerOf[p]].push_back(bands[p]);
        grid.insert(p, reaches[p]);
    }
    return out;
}

LayerBox wholeBandBox(const BandPlan& plan) {
    return {plan.mRegion->mRegion, plan.mRegion->mGuard, plan.numWarps() % 2};
}

// A band bound for the atlas stays in the band targets until its first blur pass has written.
LayerBox preLayerBox(const BandPlan& plan, glm::ivec2 pixelSize) {
    const BandRegion& r = *plan.mRegion;
    const PixelBox box = r.mPassBoxes[size_t(plan.numWarps())];
    const PixelBox guard{glm::clamp(box.mMin - r.mGuardMargin, glm::ivec2(0), pixelSize),
                         glm::clamp(box.mMax + r.mGuardMargin, glm::ivec2(0), pixelSize)};
    return {box, guard, plan.numWarps() % 2};
}

bool blurred(const BandPlan& plan) {
    return !plan.mBlur.mPasses.empty();
}

} // namespace

std::vector<std::vector<size_t>> assignLayers(const std::vector<BandPlan>& plans,
                                              const std::vector<size_t>& bands) {
    return layersOf(bands, [&](size_t i) { return wholeBandBox(plans[i]); });
}

namespace {

// The edges a band is lit on: left, below, right, above.
constexpr int kLeft = 1, kBelow = 2, kRight = 4, kAbove = 8;

int edgesOf(const BandPlan& plan) {
    const BandRegion& r = *plan.mRegion;
    return (r.mClippedLeft ? kLeft : 0) | (r.mClippedBelow ? kBelow : 0) | (r.mClippedRight ? kRight : 0) |
           (r.mClippedAbove ? kAbove : 0);
}

// Each atlas band takes its reach: the region grown by the filter's texel, and as far as its
// passes read (the guard, not cut at the gel's edge, since past that edge the atlas holds other
// cells; only on a left or right edge the band is lit on, which the atlas's own edge repeats).
// Past a bottom or top edge it is lit on, its passes read the margin rows of its cell, which
// repeat that edge. Indexed like plans; empty for bands not planned.
std::vector<PixelBox> footprintsOf(const std::vector<BandPlan>& plans, const std::vector<size_t>& bands,
                                   glm::ivec2 pixelSize) {
    std::vector<PixelBox> feet(plans.size());
    for (size_t i : bands) {
        const BandRegion& r = *plans[i].mRegion;
        PixelBox& f = feet[i];
        f = unite(PixelBox{r.mRegion.mMin - r.mGuardMargin, r.mRegion.mMax + r.mGuardMargin},
                  grown(r.mRegion, 1));
        if (r.mClippedLeft)
            f.mMin.x = std::max(f.mMin.x, 0);
        if (r.mClippedRight)
            f.mMax.x = std::min(f.mMax.x, pixelSize.x);
    }
    return feet;
}

// Up to perCell bands that share one cell, their footprints moved by offsets to meet in
// mFootprint.
struct Group {
    std::vector<size_t> mMembers;
    std::vector<glm::ivec2> mOffsets; // each member's footprint moved by this lies in mFootprint
    PixelBox mFootprint;
};

// Footprints meet at their lower left corner, or at the edge the bands are lit on (rows keep
// their place on the gel: the bottom or top row is one for all).
void joinFootprints(Group& g, const std::vector<PixelBox>& feet, int leader) {
    const PixelBox& f0 = feet[g.mMembers.front()];
    g.mFootprint = f0;
    for (size_t i : g.mMembers) {
        const PixelBox& fi = feet[i];
        const glm::ivec2 offset((leader & kRight) && !(leader & kLeft) ? f0.mMax.x - fi.mMax.x
                                                                       : f0.mMin.x - fi.mMin.x,
                                (leader & (kAbove | kBelow)) ? 0 : f0.mMin.y - fi.mMin.y);
        g.mOffsets.push_back(offset);
        g.mFootprint = unite(g.mFootprint, shifted(fi, offset));
    }
}

// Up to perCell bands share a cell, those with the most blur passes and then the widest reach
// together, so that the bands of a cell need about as many passes over about as many pixels.
// A cell stands against the left or right edge of the atlas that its first band is lit on (on
// the gel's), and repeats the bottom or top row it is lit on; the others are lit on none but
// those edges.
std::vector<Group> groupsOf(const std::vector<BandPlan>& plans, const std::vector<PixelBox>& feet,
                            std::vector<size_t> members, size_t perCell) {
    auto passesOf = [&](size_t i) { return plans[i].mBlur.mPasses.size(); };
    auto areaOf = [&](size_t i) {
        const glm::ivec2 size = feet[i].getSize();
        return int64_t(size.x) * int64_t(size.y);
    };
    std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
        return passesOf(a) != passesOf(b) ? passesOf(a) > passesOf(b) : areaOf(a) > areaOf(b);
    });
    std::vector<Group> groups;
    std::vector<bool> grouped(members.size(), false);
    // The positions of the members lit on each set of edges, in order, and the first of each
    // list that may still be free: a leader takes the next free members lit on no edge but its
    // own without passing over the others again and again.
    std::array<std::vector<size_t>, 16> litOn;
    std::array<size_t, 16> next{};
    for (size_t k = 0; k < members.size(); ++k)
        litOn[size_t(edgesOf(plans[members[k]]))].push_back(k);
    auto nextFree = [&](int edges) {
        std::vector<size_t>& list = litOn[size_t(edges)];
        size_t& at = next[size_t(edges)];
        while (at < list.size() && grouped[list[at]])
            ++at;
        return at < list.size() ? list[at] : members.size();
    };
    for (size_t first = 0; first < members.size(); ++first) {
        if (grouped[first])
            continue;
        Group g;
        const int leader = edgesOf(plans[members[first]]);
        while (g.mMembers.size() < perCell) {
            size_t k = members.size();
            for (int edges = 0; edges < 16; ++edges)
                if ((edges & ~leader) == 0)
                    k = std::min(k, nextFree(edges));
            if (k == members.size())
                break;
            g.mMembers.push_back(members[k]);
            grouped[k] = true;
        }
        joinFootprints(g, feet, leader);
        groups.push_back(std::move(g));
    }
    return groups;
}

// Places cells in the atlas, each as low as it fits: on the floor or on a cell in the same
// columns (the lowest column first among equals).
class AtlasPlacer {
public:
    AtlasPlacer(const std::vector<BandPlan>& plans, AtlasPlan& out, glm::ivec2 pixelSize, int columns,
                int maxRows, const std::vector<PixelBox>& blurredFeet)
        : mPlans(plans), mOut(out), mPixelSize(pixelSize), mColumns(columns), mMaxRows(maxRows),
          mWidth(columns * pixelSize.x),
          mCells(PixelBox{{0, 0}, {mWidth, std::max(maxRows, 1)}}, meanSize(blurredFeet), blurredFeet.size()),
          mNoRoom(size_t(columns)) {}

    // False when the group fits in none of the columns its first band may sit in.
    bool place(const Group& g) {
        const PixelBox& f = g.mFootprint;
        std::optional<glm::ivec2> best;
        for (int c : columnsOf(*mPlans[g.mMembers.front()].mRegion)) {
            const std::optional<glm::ivec2> at = lowestIn(c, f, best);
            if (at)
                best = at;
        }
        if (best)
            take(g, *best);
        return bool(best);
    }

    // The cells taken, in the order they were.
    const std::vector<PixelBox>& taken() const { return mTaken; }

private:
    // A box (on the floor) that found no room in a column: cells are only ever added, so a box
    // holding the columns of one of them and at least as tall finds none either, and need not
    // climb a full column again. Only the least of them are kept.
    struct NoRoom {
        int mX0, mX1, mHeight;
        bool within(const PixelBox& s) const {
            return mX0 >= s.mMin.x && mX1 <= s.mMax.x && mHeight <= s.getSize().y;
        }
    };

    const std::vector<BandPlan>& mPlans;
    AtlasPlan& mOut;
    glm::ivec2 mPixelSize;
    int mColumns;
    int mMaxRows;
    int mWidth;
    BoxGrid mCells; // the cells taken so far, filed by where they lie
    std::vector<PixelBox> mTaken;
    std::vector<std::vector<NoRoom>> mNoRoom; // per column

    bool inAtlas(const PixelBox& s) const {
        return s.mMin.x >= 0 && s.mMax.x <= mWidth && s.mMin.y >= 0 && s.mMax.y <= mMaxRows;
    }

    // The gel widths a band may sit in: against the atlas's left or right edge if it is lit on
    // the gel's; none if on both (unless the atlas is one gel wide).
    std::vector<int> columnsOf(const BandRegion& r) const {
        std::vector<int> k;
        for (int c = 0; c < mColumns; ++c)
            if ((!r.mClippedLeft || c == 0) && (!r.mClippedRight || c == mColumns - 1))
                k.push_back(c);
        return k;
    }

    // The highest top of the cells that box s meets; nothing when it meets none.
    std::optional<int> topMet(const PixelBox& s) {
        std::optional<int> top;
        mCells.forEachNear(s, [&](size_t k) {
            if (overlap(mTaken[k], s))
                top = std::max(top.value_or(mTaken[k].mMax.y), mTaken[k].mMax.y);
        });
        return top;
    }

    void remember(int c, const PixelBox& s) {
        std::vector<NoRoom>& list = mNoRoom[size_t(c)];
        const NoRoom n{s.mMin.x, s.mMax.x, s.getSize().y};
        std::erase_if(list, [&](const NoRoom& o) {
            return n.mX0 >= o.mX0 && n.mX1 <= o.mX1 && n.mHeight <= o.mHeight;
        });
        list.push_back(n);
    }

    // Where footprint f sits lowest in column c, if lower than best. Every row below the top of
    // a cell it meets meets that cell too: the search climbs from cell top to cell top.
    std::optional<glm::ivec2> lowestIn(int c, const PixelBox& f, const std::optional<glm::ivec2>& best) {
        const int x = c * mPixelSize.x;
        const PixelBox floor = shifted(f, {x, -f.mMin.y});
        const std::vector<NoRoom>& full = mNoRoom[size_t(c)];
        if (std::any_of(full.begin(), full.end(), [&](const NoRoom& n) { return n.within(floor); }))
            return std::nullopt;
        for (int y = -f.mMin.y; !best || y < best->y;) {
            const PixelBox s = shifted(f, {x, y});
            if (!inAtlas(s)) { // nor any higher row
                remember(c, floor);
                return std::nullopt;
            }
            const std::optional<int> top = topMet(s);
            if (!top)
                return glm::ivec2(x, y);
            y = *top - f.mMin.y;
        }
        return std::nullopt;
    }

    void take(const Group& g, glm::ivec2 shift) {
        const PixelBox& f = g.mFootprint;
        mCells.insert(mTaken.size(), shifted(f, shift));
        mTaken.push_back(shifted(f, shift));
        mOut.mCellBands.push_back(g.mMembers);
        // Lit on the gel's bottom or top row: the cell's rows past it repeat it.
        const BandRegion& lead = *mPlans[g.mMembers.front()].mRegion;
        mOut.mCellMargins.emplace_back(lead.mClippedBelow ? std::max(-f.mMin.y, 0) : 0,
                                       lead.mClippedAbove ? std::max(f.mMax.y - mPixelSize.y, 0) : 0);
        for (size_t k = 0; k < g.mMembers.size(); ++k) {
            mOut.mAtlasShift[g.mMembers[k]] = shift + g.mOffsets[k];
            mOut.mChannel[g.mMembers[k]] = int(k);
        }
        mOut.mAtlasSize.y = std::max(mOut.mAtlasSize.y, f.mMax.y + shift.y);
    }
};

// Each cell as low as it fits, those lit on a left or right edge first (they have fewer columns
// to choose from); a group that fits nowhere goes through the layers.
void placeGroups(const std::vector<BandPlan>& plans, const std::vector<Group>& groups, AtlasPlacer& placer,
                 AtlasPlan& out) {
    for (int edges : {kLeft, kRight, kLeft | kRight, 0})
        for (const Group& g : groups)
            if ((edgesOf(plans[g.mMembers.front()]) & (kLeft | kRight)) == edges && !placer.place(g))
                out.mLayered.insert(out.mLayered.end(), g.mMembers.begin(), g.mMembers.end());
}

// The gel widths in use, whole.
int atlasWidth(const std::vector<PixelBox>& taken, glm::ivec2 pixelSize) {
    int used = 1;
    for (const PixelBox& t : taken)
        used = std::max(used, (t.mMax.x + pixelSize.x - 1) / std::max(pixelSize.x, 1));
    return used * pixelSize.x;
}

// Every band drawn in the band targets: unblurred bands whole, atlas bands up to their first
// blur pass; and what each pre-layer clears before it is drawn.
void planPreLayers(const std::vector<BandPlan>& plans, const std::vector<size_t>& bands, glm::ivec2 pixelSize,
                   AtlasPlan& out) {
    std::vector<size_t> preBands;
    for (size_t i : bands)
        if (!blurred(plans[i]) || out.mAtlasShift[i])
            preBands.push_back(i);
    auto boxOf = [&](size_t i) {
        return blurred(plans[i]) ? preLayerBox(plans[i], pixelSize) : wholeBandBox(plans[i]);
    };
    out.mPreLayers = layersOf(preBands, boxOf);
    for (const std::vector<size_t>& layer : out.mPreLayers) {
        std::vector<PixelBox> clears;
        for (size_t i : layer)
            clears.push_back(boxOf(i).mGuard);
        out.mPreLayerClears.push_back(std::move(clears));
    }
}

} // namespace

AtlasPlan planAtlas(const std::vector<BandPlan>& plans, const std::vector<size_t>& bands,
                    glm::ivec2 pixelSize, int columns, int maxRows, int channels) {
    AtlasPlan out;
    out.mAtlasShift.resize(plans.size());
    out.mChannel.assign(plans.size(), 0);
    columns = std::max(columns, 1);
    const std::vector<PixelBox> feet = footprintsOf(plans, bands, pixelSize);
    // Blurred bands go to the atlas; lit on both the bottom and the top row, through the layers.
    std::vector<size_t> blurredBands;
    std::vector<PixelBox> blurredFeet;
    for (size_t i : bands) {
        if (!blurred(plans[i]))
            continue;
        blurredFeet.push_back(feet[i]);
        const int edges = edgesOf(plans[i]);
        if ((edges & kBelow) && (edges & kAbove))
            out.mLayered.push_back(i);
        else
            blurredBands.push_back(i);
    }
    const std::vector<Group> groups = groupsOf(plans, feet, blurredBands, size_t(std::clamp(channels, 1, 3)));
    AtlasPlacer placer(plans, out, pixelSize, columns, maxRows, blurredFeet);
    placeGroups(plans, groups, placer, out);
    out.mAtlasCells = placer.taken();
    if (out.mAtlasSize.y > 0)
        out.mAtlasSize.x = atlasWidth(out.mAtlasCells, pixelSize);
    planPreLayers(plans, bands, pixelSize, out);
    return out;
}

} // namespace velmor
