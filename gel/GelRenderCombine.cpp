#include "gel/GelRenderCombine.h"

#include "gel/GelRenderPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>

namespace velmor {

namespace {

uint32_t bitsOf(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// What bands must share to be drawn as one: the same warps (lane, width, height, smile, dents),
// blur and colour.
std::vector<uint32_t> kindOf(const Band& b, const BandPlan& plan) {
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

// The light each group of a kind holds on each row, and which groups they are.
struct Filling {
    std::vector<std::vector<float>> mRows; // per group
    std::vector<size_t> mDrawn;            // per group: its drawn band
};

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

// Bands of one kind whose rows lie further apart than this (points) go into separate groups: a
// group's passes run over the box around all its bands.
constexpr int kGapRows = 16;

// The kind's bands in runs along the lane, each run's rows within kGapRows of the next.
std::vector<std::vector<size_t>> clustersOf(const std::vector<Band>& bands, std::vector<size_t> members,
                                            int rows) {
    std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
        return rowsOf(bands[a], rows).first < rowsOf(bands[b], rows).first;
    });
    std::vector<std::vector<size_t>> runs;
    int end = 0;
    for (size_t i : members) {
        const auto [from, to] = rowsOf(bands[i], rows);
        if (runs.empty() || from > end + kGapRows)
            runs.emplace_back();
        runs.back().push_back(i);
        end = runs.back().size() == 1 ? to : std::max(end, to);
    }
    return runs;
}

// Groups bands of one kind and one run: each into the first group with room for its light on
// every row it draws on.
void combineKind(CombinedBands& out, const std::vector<Band>& bands, const std::vector<BandPlan>& plans,
                 const std::vector<size_t>& members, float faint, int rows) {
    // The most light the kind holds over one row sets its scale.
    std::vector<float> sum(size_t(rows) + 1, 0.f);
    for (size_t i : members) {
        const auto [from, to] = rowsOf(bands[i], rows);
        sum[size_t(from)] += peakOf(bands[i], faint);
        sum[size_t(to)] -= peakOf(bands[i], faint);
    }
    float most = 0, running = 0;
    for (float s : sum)
        most = std::max(most, running += s);
    const float scale = std::max(1.f, most / CrowdedBands::kGroupsPerKind);
    Filling groups;
    for (size_t i : members) {
        const auto [from, to] = rowsOf(bands[i], rows);
        const float peak = peakOf(bands[i], faint);
        size_t g = 0;
        for (; g < groups.mRows.size(); ++g) {
            const std::vector<float>& light = groups.mRows[g];
            if (std::all_of(light.begin() + from, light.begin() + to,
                            [&](float l) { return l + peak <= scale * (1 + 1e-6f); }))
                break;
        }
        if (g == groups.mRows.size()) {
            groups.mRows.emplace_back(size_t(rows), 0.f);
            groups.mDrawn.push_back(out.mBands.size());
            out.mBands.push_back(bands[i]);
            out.mBands.back().mColor = bands[i].mColor * scale;
            out.mPlans.push_back(plans[i]);
            out.mPlans.back().mFlames.clear(); // drawn as the members' shapes
            out.mMembers.emplace_back();
            out.mScale.push_back(scale);
        } else {
            unite(out.mPlans[groups.mDrawn[g]], plans[i]);
        }
        for (int r = from; r < to; ++r)
            groups.mRows[g][size_t(r)] += peak;
        out.mMembers[groups.mDrawn[g]].push_back(i);
    }
}

} // namespace

bool CrowdedBands::areCrowded(const std::vector<Band>& bands) {
    if (bands.size() > kGelBands)
        return true;
    std::unordered_map<int, size_t> perLane;
    for (const Band& b : bands)
        if (++perLane[b.mLane] > kLaneBandsAlone)
            return true;
    return false;
}

size_t CombinedBands::numGroups() const {
    return size_t(
        std::count_if(mMembers.begin(), mMembers.end(), [](const auto& m) { return m.size() > 1; }));
}

CombinedBands combineBands(const std::vector<Band>& bands, const std::vector<BandPlan>& plans, float faint,
                           float gelHeight) {
    CombinedBands out;
    std::unordered_map<int, size_t> perLane;
    for (const Band& b : bands)
        ++perLane[b.mLane];
    auto alone = [&](size_t i) {
        out.mBands.push_back(bands[i]);
        out.mPlans.push_back(plans[i]);
        out.mMembers.push_back({i});
        out.mScale.push_back(1);
    };
    // The bands of each kind, in order.
    std::map<std::vector<uint32_t>, std::vector<size_t>> kinds;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (perLane[bands[i].mLane] <= CrowdedBands::kLaneBands || !plans[i].mRegion ||
            plans[i].isOffTarget())
            alone(i);
        else
            kinds[kindOf(bands[i], plans[i])].push_back(i);
    }
    const int rows = std::max(int(std::ceil(gelHeight)), 1);
    for (auto& [kind, ofKind] : kinds)
        for (const std::vector<size_t>& members : clustersOf(bands, std::move(ofKind), rows))
            combineKind(out, bands, plans, members, faint, rows);
    return out;
}

namespace {

// The pixel rows whose centres lie in [y1, y2) points: [first, last).
std::pair<int, int> centresIn(float y1, float y2, float scale) {
    return {int(std::ceil(y1 * scale - 0.5f)), int(std::ceil(y2 * scale - 0.5f))};
}

} // namespace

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
