#include "gel/GelRenderCombine.h"

#include "gel/GelRenderPlan.h"
#include "platform/gfx/TriMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

namespace velmor {

namespace {

// A quad over x1 .. x2, y1 .. y2 whose grey runs linearly from top (at y1) to bottom (at y2).
void appendGreyRamp(TriMesh& mesh, float x1, float x2, float y1, float y2, float top, float bottom) {
    const auto at = uint32_t(mesh.getNumVertices());
    for (glm::vec2 p : {glm::vec2(x1, y1), glm::vec2(x2, y1), glm::vec2(x1, y2), glm::vec2(x2, y2)})
        mesh.appendPosition(p);
    for (float g : {top, top, bottom, bottom})
        mesh.appendColorRgba(ColorA::gray(g));
    mesh.appendTriangle(at, at + 1, at + 2);
    mesh.appendTriangle(at + 2, at + 1, at + 3);
}

// What bands must share to be drawn as one: the same warps (lane, width, height, smile, dents),
// blur and colour. Across lanes, bands of undamaged wells that share the rest may be drawn as
// one: their smiles bend only their own columns, so one map over the columns bends each lane as
// its own does.
std::vector<uint32_t> kindOf(const Band& b, const BandPlan& plan, bool acrossLanes) {
    if (acrossLanes && plan.mDents.empty())
        return {bitsOf(b.mRect.x2 - b.mRect.x1),
                bitsOf(b.mRect.y2 - b.mRect.y1),
                bitsOf(b.mSmileHeight),
                bitsOf(b.mSmileExp),
                uint32_t(b.mBlur),
                uint32_t(plan.numWarps()),
                bitsOf(b.mColor.r),
                bitsOf(b.mColor.g),
                bitsOf(b.mColor.b)};
    return {uint32_t(b.mLane),      bitsOf(b.mRect.x1),
            bitsOf(b.mRect.x2),     bitsOf(b.mRect.y2 - b.mRect.y1),
            bitsOf(b.mSmileHeight), bitsOf(b.mSmileExp),
            bitsOf(b.mWellDamage),  uint32_t(b.mWellDamageRandSeed),
            uint32_t(b.mBlur),      uint32_t(plan.numWarps()),
            bitsOf(b.mColor.r),     bitsOf(b.mColor.g),
            bitsOf(b.mColor.b)};
}

// The brightest grey a band draws anywhere (its drawn colours clip at 1).
float peakOf(const Band& b, float faint) {
    const float peak = std::max({b.mBrightness, b.mSmearAboveBrightness[0], b.mSmearAboveBrightness[1],
                                 b.mSmearBelowBrightness[0], b.mSmearBelowBrightness[1]});
    return std::clamp(faint * peak, 0.f, 1.f);
}

// The rows of points a band draws on (body, smears, flames), within the gel's rows.
std::pair<int, int> rowsOf(const Band& b, int rows) {
    const float top = b.mRect.y1 - std::max(b.mSmearAbove, 0.f) - std::max(b.mFlameHeight, 0.f);
    const float bottom = b.mRect.y2 + std::max(b.mSmearBelow, 0.f);
    const int from = int(std::clamp(std::floor(top), 0.f, float(rows - 1)));
    const int to = int(std::clamp(std::ceil(bottom), float(from + 1), float(rows)));
    return {from, to};
}

void unite(BandPlan& into, const BandPlan& member) {
    BandRegion& r = *into.mRegion;
    const BandRegion& m = *member.mRegion;
    r.mRegion = unite(r.mRegion, m.mRegion);
    r.mGuard = unite(r.mGuard, m.mGuard);
    for (size_t k = 0; k < r.mPassBoxes.size() && k < m.mPassBoxes.size(); ++k)
        r.mPassBoxes[k] = unite(r.mPassBoxes[k], m.mPassBoxes[k]);
    r.mGuardMargin = glm::max(r.mGuardMargin, m.mGuardMargin);
    r.mClippedBelow |= m.mClippedBelow;
    r.mClippedAbove |= m.mClippedAbove;
    r.mClippedLeft |= m.mClippedLeft;
    r.mClippedRight |= m.mClippedRight;
}

// Bands of one kind whose guards lie further apart than this (pixel rows) go into separate runs:
// a drawn band's passes run over the box around all its members.
constexpr int kGapRows = 64;

// The rows a band's passes read and write, and a row more for the filter's texel.
std::pair<int, int> guardRows(const BandPlan& plan) {
    return {plan.mRegion->mGuard.mMin.y - 1, plan.mRegion->mGuard.mMax.y + 1};
}

// One run of one kind: its bands in order of where their guards start, each on a track of bands
// whose guards do not meet (as few tracks as bands meet on one row).
struct Run {
    std::vector<size_t> mBands;
    std::vector<int> mTrack; // per band
    int mTracks = 0;
    int64_t mWork = 0; // pixels times passes of one drawn band over the whole run
};

// The kind's bands in runs along the lane.
std::vector<Run> runsOf(const std::vector<BandPlan>& plans, std::vector<size_t> members) {
    std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
        return guardRows(plans[a]).first < guardRows(plans[b]).first;
    });
    std::vector<Run> runs;
    int end = 0;
    PixelBox box;
    auto close = [&] {
        if (!runs.empty()) {
            const BandPlan& p = plans[runs.back().mBands.front()];
            const int64_t passes = int64_t(p.mBlur.mPasses.size()) + p.numWarps() + 2;
            runs.back().mWork = int64_t(box.getSize().x) * int64_t(box.getSize().y) * passes;
        }
    };
    // Tracks by where their last band's guard ends: a band takes the one that ended first, if
    // it ended before the band starts.
    using Ends = std::vector<std::pair<int, int>>; // (end, track), a min-heap
    Ends ends;
    auto later = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a > b; };
    for (size_t i : members) {
        const auto [from, to] = guardRows(plans[i]);
        if (runs.empty() || from > end + kGapRows) {
            close();
            runs.emplace_back();
            ends.clear();
            box = PixelBox{};
        }
        Run& run = runs.back();
        int track;
        if (!ends.empty() && ends.front().first <= from) {
            std::pop_heap(ends.begin(), ends.end(), later);
            track = ends.back().second;
            ends.pop_back();
        } else {
            track = run.mTracks++;
        }
        ends.emplace_back(to, track);
        std::push_heap(ends.begin(), ends.end(), later);
        run.mBands.push_back(i);
        run.mTrack.push_back(track);
        end = run.mBands.size() == 1 ? to : std::max(end, to);
        box = unite(box, plans[i].mRegion->mGuard);
    }
    close();
    return runs;
}

// Tracks of a run to a drawn band: at least share, and so many that no more than deepest drawn
// bands meet on one row (drawn bands that meet cannot share a pass).
int shareOf(const Run& r, int share, int deepest) {
    const int64_t most = std::max(deepest, 1);
    return std::max(share, int((int64_t(r.mTracks) + most - 1) / most));
}

int drawnOf(const Run& r, int share, int deepest) {
    const int s = shareOf(r, share, deepest);
    return (r.mTracks + s - 1) / s;
}

// The work of drawing every run with `share` tracks to a drawn band.
int64_t workOf(const std::vector<Run>& runs, int share, int deepest) {
    int64_t work = 0;
    for (const Run& r : runs)
        work += drawnOf(r, share, deepest) * (r.mWork + CrowdedBands::kWorkPerDrawnBand);
    return work;
}

// The fewest tracks to a drawn band that keep the work within budget.
int shareFor(const std::vector<Run>& runs, int64_t budget, int deepest) {
    int most = 1;
    for (const Run& r : runs)
        most = std::max(most, r.mTracks);
    int lo = 1, hi = most;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (workOf(runs, mid, deepest) <= budget)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The most light a drawn band's members put on one row of one lane's columns (points), and so its
// grey scale.
float scaleOf(const std::vector<Band>& bands, const std::vector<size_t>& members, float faint, int rows) {
    std::vector<std::tuple<int, int, float>> steps; // lane, row, change
    for (size_t i : members) {
        const auto [from, to] = rowsOf(bands[i], rows);
        steps.emplace_back(bands[i].mLane, from, peakOf(bands[i], faint));
        steps.emplace_back(bands[i].mLane, to, -peakOf(bands[i], faint));
    }
    std::sort(steps.begin(), steps.end());
    float most = 0, light = 0;
    for (const auto& [lane, row, change] : steps)
        most = std::max(most, light += change);
    return std::max(1.f, most);
}

// The column spans (x1, x2, points) of the lanes a drawn band's members lie in, left to right,
// when there are several.
std::vector<glm::vec2> laneSpansOf(const std::vector<Band>& bands, const std::vector<size_t>& members) {
    std::vector<glm::vec2> spans;
    for (size_t i : members)
        spans.emplace_back(bands[i].mRect.x1, bands[i].mRect.x2);
    std::sort(spans.begin(), spans.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
    if (spans.size() < 2)
        spans.clear();
    return spans;
}

std::unordered_map<int, size_t> bandsPerLane(const std::vector<Band>& bands) {
    std::unordered_map<int, size_t> perLane;
    for (const Band& b : bands)
        ++perLane[b.mLane];
    return perLane;
}

} // namespace

namespace {

// The pass work of drawing each band of the lanes holding more than kLaneBands alone, and each
// such band's own cost besides (perBand).
int64_t aloneCost(const std::vector<Band>& bands, const std::vector<BandPlan>& plans, int64_t perBand) {
    const std::unordered_map<int, size_t> perLane = bandsPerLane(bands);
    int64_t work = 0;
    for (size_t i = 0; i < bands.size() && i < plans.size(); ++i) {
        const BandPlan& p = plans[i];
        if (perLane.at(bands[i].mLane) <= CrowdedBands::kLaneBands || !p.mRegion || p.isOffTarget())
            continue;
        const glm::ivec2 size = p.mRegion->mRegion.getSize();
        const int64_t passes = int64_t(p.mBlur.mPasses.size()) + p.numWarps() + 2;
        work += int64_t(size.x) * int64_t(size.y) * passes + perBand;
    }
    return work;
}

} // namespace

int64_t CrowdedBands::workAlone(const std::vector<Band>& bands, const std::vector<BandPlan>& plans) {
    return aloneCost(bands, plans, 0);
}

int64_t CrowdedBands::costAlone(const std::vector<Band>& bands, const std::vector<BandPlan>& plans) {
    return aloneCost(bands, plans, kWorkPerBandAlone);
}

int CrowdedBands::deepestPile(const std::vector<Band>& bands, const std::vector<BandPlan>& plans) {
    // Per lane, where each guard's rows start (+1) and end (-1); an end sorts before a start on
    // the same row, as the rows [first, last) of the two do not meet.
    std::unordered_map<int, std::vector<std::pair<int, int>>> rows;
    for (size_t i = 0; i < bands.size() && i < plans.size(); ++i) {
        const BandPlan& p = plans[i];
        if (!p.mRegion || p.isOffTarget())
            continue;
        std::vector<std::pair<int, int>>& lane = rows[bands[i].mLane];
        lane.emplace_back(p.mRegion->mGuard.mMin.y, 1);
        lane.emplace_back(p.mRegion->mGuard.mMax.y, -1);
    }
    int deepest = 0;
    for (auto& [lane, steps] : rows) {
        std::sort(steps.begin(), steps.end());
        int depth = 0;
        for (const auto& [row, step] : steps)
            deepest = std::max(deepest, depth += step);
    }
    return deepest;
}

bool CrowdedBands::areCrowded(const std::vector<Band>& bands, const std::vector<BandPlan>& plans,
                              float scale) {
    if (bands.size() > kGelBands)
        return true;
    for (const auto& [lane, count] : bandsPerLane(bands))
        if (count > kLaneBandsAlone)
            return true;
    const double threshold = double(kWorkAlone) * std::max(double(scale), 1.0);
    return double(costAlone(bands, plans)) > threshold || deepestPile(bands, plans) > kDeepestAlone;
}

CombinedBands combineBands(const std::vector<Band>& bands, const std::vector<BandPlan>& plans, float faint,
                           float gelHeight, int64_t budget, int deepest, size_t mostDrawn) {
    CombinedBands out;
    std::unordered_map<int, size_t> perLane = bandsPerLane(bands);
    auto alone = [&](size_t i) {
        out.mBands.push_back(bands[i]);
        out.mPlans.push_back(plans[i]);
        out.mMembers.push_back({i});
        out.mScale.push_back(1);
    };
    std::vector<size_t> crowded;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (perLane[bands[i].mLane] <= CrowdedBands::kLaneBands || !plans[i].mRegion ||
            plans[i].isOffTarget())
            alone(i);
        else
            crowded.push_back(i);
    }
    // The runs of the crowded bands' kinds, in order.
    auto runsOfKinds = [&](bool acrossLanes) {
        std::map<std::vector<uint32_t>, std::vector<size_t>> kinds;
        for (size_t i : crowded)
            kinds[kindOf(bands[i], plans[i], acrossLanes)].push_back(i);
        std::vector<Run> runs;
        for (auto& [kind, ofKind] : kinds)
            for (Run& run : runsOf(plans, std::move(ofKind)))
                runs.push_back(std::move(run));
        return runs;
    };
    std::vector<Run> runs = runsOfKinds(false);
    int share = shareFor(runs, budget, deepest);
    out.mWorkAlone = workOf(runs, 1, std::numeric_limits<int>::max());
    // Many narrow lanes may need more drawn bands than the budget allows however many tracks
    // share one, each with its blur's reach beside its lane: then lanes share drawn bands too.
    size_t drawnBands = 0;
    for (const Run& run : runs)
        drawnBands += size_t(drawnOf(run, share, deepest));
    if (workOf(runs, share, deepest) > budget && drawnBands > mostDrawn) {
        runs = runsOfKinds(true);
        share = shareFor(runs, budget, deepest);
    }
    const int rows = std::max(int(std::ceil(gelHeight)), 1);
    for (const Run& run : runs) {
        // The bands of tracks share .. share + share - 1 drawn as one.
        const int tracks = shareOf(run, share, deepest);
        std::vector<std::vector<size_t>> groups(size_t(drawnOf(run, share, deepest)));
        for (size_t k = 0; k < run.mBands.size(); ++k)
            groups[size_t(run.mTrack[k] / tracks)].push_back(run.mBands[k]);
        for (std::vector<size_t>& members : groups) {
            const float scale = scaleOf(bands, members, faint, rows);
            Band drawn = bands[members.front()];
            drawn.mColor = drawn.mColor * scale;
            BandPlan plan = plans[members.front()];
            plan.mFlames.clear(); // drawn as the members' shapes
            for (size_t i : members)
                unite(plan, plans[i]);
            out.mBands.push_back(drawn);
            out.mPlans.push_back(std::move(plan));
            out.mLaneSpans.resize(out.mBands.size());
            out.mLaneSpans.back() = laneSpansOf(bands, members);
            out.mMembers.push_back(std::move(members));
            out.mScale.push_back(scale);
        }
    }
    out.mLaneSpans.resize(out.mBands.size());
    out.mAcrossLanes = std::any_of(out.mLaneSpans.begin(), out.mLaneSpans.end(),
                                   [](const std::vector<glm::vec2>& spans) { return !spans.empty(); });
    for (const Run& run : runs)
        out.mShare = std::max(out.mShare, shareOf(run, share, deepest));
    return out;
}

namespace {

// The pixel rows a rectangle from y1 to y2 (points, down) fills as the rasteriser does: its
// edges snapped to 1/256 pixel, the rows whose centres lie below the top edge and down to the
// bottom edge: [first, last).
std::pair<int, int> centresIn(float y1, float y2, float scale) {
    auto snapped = [&](float y) { return std::round(y * scale * 256.f) / 256.f; };
    return {int(std::floor(snapped(y1) - 0.5f)) + 1, int(std::floor(snapped(y2) - 0.5f)) + 1};
}

} // namespace

void appendFlameLight(TriMesh& added, const Band& band, const Rectf& flame, float faint, float scale) {
    const float core = std::clamp(faint * band.mBrightness, 0.f, 1.f);
    const float y1 = flame.y1, y2 = std::min(flame.y2, band.mRect.y1);
    if (!(y2 > y1))
        return;
    const bool smeared = band.mSmearAbove > 0;
    // The smear's top row, and its grey there and at the band's edge.
    const float top = smeared ? band.mRect.y1 - band.mSmearAbove : y2;
    const float far = smeared ? faint * band.mSmearAboveBrightness[1] : 0.f;
    const float edge = smeared ? faint * band.mSmearAboveBrightness[0] : 0.f;
    auto own = [&](float y) { return std::clamp(far + (edge - far) * (y - top) / (band.mRect.y1 - top), 0.f, 1.f); };
    // Cut where the smear starts, and where its grey crosses 0, 1 or the flame's: each piece is
    // then one linear ramp.
    std::vector<float> cuts{y1, y2};
    if (smeared) {
        cuts.push_back(top);
        for (float level : {0.f, 1.f, core})
            if ((far - level) * (edge - level) < 0)
                cuts.push_back(top + (level - far) / (edge - far) * (band.mRect.y1 - top));
    }
    std::erase_if(cuts, [&](float y) { return !(y >= y1 && y <= y2); });
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const float a = cuts[k], b = cuts[k + 1];
        if (!(b > a))
            continue;
        // No piece straddles the smear's top: its middle tells on which side it lies.
        const bool inSmear = smeared && (a + b) / 2 >= top;
        const float ga = inSmear ? own(a) : 0.f, gb = inSmear ? own(b) : 0.f;
        appendGreyRamp(added, flame.x1, flame.x2, a, b, std::max(core - ga, 0.f) / scale,
                       std::max(core - gb, 0.f) / scale);
    }
}

RowGrey rowGrey(const std::vector<Band>& bands, const std::vector<size_t>& members, float faint, float scale,
                int rows) {
    RowGrey out;
    if (members.empty() || rows <= 0)
        return out;
    int first = rows, last = 0;
    for (size_t i : members) {
        const Band& b = bands[i];
        first =
            std::min(first, centresIn(b.mRect.y1 - std::max(b.mSmearAbove, 0.f), b.mRect.y2, scale).first);
        last = std::max(last, centresIn(b.mRect.y1, b.mRect.y2 + std::max(b.mSmearBelow, 0.f), scale).second);
    }
    first = std::clamp(first, 0, rows);
    last = std::clamp(last, first, rows);
    out.mFirst = first;
    out.mGrey.assign(size_t(last - first), 0.f);
    std::vector<float> own; // one member's rows, as its draws leave them
    for (size_t i : members) {
        const Band& b = bands[i];
        auto [from, to] = centresIn(b.mRect.y1 - std::max(b.mSmearAbove, 0.f),
                                    b.mRect.y2 + std::max(b.mSmearBelow, 0.f), scale);
        from = std::clamp(from, first, last);
        to = std::clamp(to, from, last);
        own.assign(size_t(to - from), 0.f);
        // A smear's grey runs linearly from its edge at the body to its far end.
        auto smear = [&](float direction, float length, glm::vec2 grey) {
            if (!(length > 0))
                return;
            const Rectf r = smearRect(b.mRect, direction, length);
            const float top = direction > 0 ? grey[0] : grey[1];
            const float bottom = direction > 0 ? grey[1] : grey[0];
            const auto [r0, r1] = centresIn(r.y1, r.y2, scale);
            for (int row = std::max(r0, from); row < std::min(r1, to); ++row) {
                const float t = ((float(row) + 0.5f) / scale - r.y1) / (r.y2 - r.y1);
                own[size_t(row - from)] = faint * (top + (bottom - top) * t);
            }
        };
        smear(-1, b.mSmearAbove, b.mSmearAboveBrightness);
        smear(+1, b.mSmearBelow, b.mSmearBelowBrightness);
        const auto [c0, c1] = centresIn(b.mRect.y1, b.mRect.y2, scale);
        for (int row = std::max(c0, from); row < std::min(c1, to); ++row)
            own[size_t(row - from)] = faint * b.mBrightness;
        for (int row = from; row < to; ++row)
            out.mGrey[size_t(row - first)] += std::clamp(own[size_t(row - from)], 0.f, 1.f);
    }
    return out;
}

} // namespace velmor
