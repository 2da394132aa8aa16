/*
 * Builds the triangle meshes the molecule animation draws, and hit-tests molecules. Each member of
 * a molecule is a unit circle scaled to the part's half axes, cut when its visible length is below
 * 1, and fanned around its centroid. Fine molecules get a mesh in their own frame that is then
 * moved into bounds space, while coarse ones (more than kMaxFineMembers members) are written
 * straight into the frame mesh. makeMoleculesMesh skips the buried bottom of the stack through
 * getFirstDrawnPart, and draw refills one kept mesh every frame.
 */
#include "sample/MoleculeDraw.h"

#include "model/GelSimTuning.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <span>

namespace velmor {

// Bound to gLayout's members (the object kLayout names) so they are constant-initialised and
// valid before any other static initialiser runs.
const Color& kSelectColor = gLayout.mSelectColor;
const Color& kRolloverColor = gLayout.mRolloverColor;
const float& kOutlineWidth = gLayout.mOutlineWidth;

namespace {

// makeMesh_slice takes a generator it never draws from.
Rand sUnusedRand;

glm::mat4 translate2(glm::vec2 v) {
    return glm::translate(glm::mat4(1.f), glm::vec3(v, 0.f));
}

glm::mat4 rotate2(float angle) {
    return glm::rotate(glm::mat4(1.f), angle, glm::vec3(0.f, 0.f, 1.f));
}

// Member k's unit circle to bounds space for half axes size, members spaced 2 min(size) apart.
glm::mat4 memberTransform(const MolecularSim::Part& p, glm::vec2 size, int k) {
    // An out-of-range k uses a default Multi (no offset, no turn), which gives the part's root
    // transform scaled by size.
    MolecularSim::Part::Multi m;
    if (k >= 0 && k < int(p.mMulti.size()))
        m = p.mMulti[size_t(k)];
    // Example: for size (10, 6), a member at mLoc (1, 0) is centred 12 points along the part's
    // rotated x axis.
    return p.getRootTransform() * translate2(2.f * std::min(size.x, size.y) * m.mLoc) * rotate2(m.mAngle) *
           glm::scale(glm::mat4(1.f), glm::vec3(size, 1.f));
}

// Growing a frame mesh of thousands of vertices step by step costs more than filling it.
void reserveMembers(TriMesh& mesh, size_t members) {
    // Per member the fan needs the circle's points, its centroid and at most one extra point from
    // a cut, plus three indices per outline point: 32 points reserve 34 positions and 102 indices.
    const size_t points = getMoleculeUnitCircle().size() + 2; // centroid, one cut point
    mesh.getPositions().reserve(members * points);
    mesh.getColors().reserve(members * points);
    mesh.getIndices().reserve(members * points * 3);
}

// concatMesh on plain meshes: b is transformed and re-indexed in place, then appended to a.
void appendTransformed(TriMesh& a, TriMesh& b, const glm::mat4& m) {
    // Only the 2D affine part of column-major m is applied: x' = m00 x + m10 y + m30 and y' = m01
    // x + m11 y + m31.
    for (glm::vec2& p : b.getPositions())
        p = glm::vec2(m[0][0] * p.x + m[1][0] * p.y + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[3][1]);
    // The offset is a's vertex count taken before anything is appended, so b's shifted indices
    // point at b's vertices once they sit after a's.
    const uint32_t offset = uint32_t(a.getNumVertices());
    for (uint32_t& i : b.getIndices())
        i += offset;
    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(a.getColors(), b.getColors());
    append(a.getPositions(), b.getPositions());
    append(a.getIndices(), b.getIndices());
}

// A molecule of many members straight into the frame mesh: its members share one outline (same
// size, cut and growth), so it is made once and each member only placed, with no mesh of its
// own in between.
void appendCoarseMolecule(TriMesh& into, const MolecularSim::Part& p, ColorA color, float inflate) {
    const float X = p.mSize.x + inflate;
    const float Y = p.mSize.y + inflate;
    // A copy of the shared coarse circle, grown to the inflated half axes; every member reuses
    // this one outline.
    PolyLine2f outline = getCoarseMoleculeUnitCircle();
    for (glm::vec2& q : outline.getPoints())
        q *= glm::vec2(X, Y);
    glm::vec2 centre(0.f);
    // This is the same cut as in makeMesh_slice (see the example there).
    if (MolecularSim::gTuning.DebugSliceAllMolecules || p.mLength < 1.f) {
        const float x2 = -X + 2.f * X * (p.mLength * p.mLength) + inflate;
        outline = clipConvexPolygonRightOf(outline, x2);
        if (outline.empty())
            return;
        // Uncut, the circle's centroid is the origin, which is why centre stays 0 unless a cut
        // moves it.
        centre = outline.calcCentroid();
    }
    const std::vector<glm::vec2>& points = outline.getPoints();
    const uint32_t n = uint32_t(points.size());
    // Example: half axes (10, 6) with an overlap fraction of 0.1 put member centres 10.8 points
    // apart, so neighbours overlap.
    const float spacing =
        2.f * std::min(p.mSize.x, p.mSize.y) * (1.f - MolecularSim::gTuning.MultimerAdhereOverlapFrac);
    // root holds the cosine and sine of the part's angle, and turn multiplies them like complex
    // numbers, rotating v by r's angle without a matrix.
    const glm::vec2 root(std::cos(p.mAngle), std::sin(p.mAngle));
    const auto turn = [](glm::vec2 r, glm::vec2 v) {
        return glm::vec2(r.x * v.x - r.y * v.y, r.y * v.x + r.x * v.y);
    };
    std::vector<glm::vec2>& positions = into.getPositions();
    std::vector<uint32_t>& indices = into.getIndices();
    for (const MolecularSim::Part::Multi& m : p.mMulti) {
        // The member's centre is the part's location plus its offset rotated by the part; its
        // outline turns by the part's angle plus its own.
        const glm::vec2 offset = p.mLoc + turn(root, m.mLoc * spacing);
        const glm::vec2 r = turn(root, glm::vec2(std::cos(m.mAngle), std::sin(m.mAngle)));
        // Each member adds its centre vertex, then n outline vertices; the fan's last triangle
        // (base, base + n, base + 1) closes the ring.
        const uint32_t base = uint32_t(positions.size());
        positions.push_back(offset + turn(r, centre));
        for (const glm::vec2& q : points)
            positions.push_back(offset + turn(r, q));
        for (uint32_t i = 1; i <= n; ++i) {
            indices.push_back(base);
            indices.push_back(base + i);
            indices.push_back(base + (i % n) + 1);
        }
    }
    // Filling colours up to the position count relies on colours matching positions on entry, as
    // makeMoleculesMesh keeps them.
    into.getColors().resize(positions.size(), color);
}

// A closed polygon of n points on the unit circle, the first at angle 0.
PolyLine2f unitCircle(int n) {
    // One full turn split into n steps; callers pass at least 3 (the clamp in
    // getMoleculeUnitCircle, or kCoarseCirclePoints).
    float s = 6.28318f / float(n);
    PolyLine2f c;
    for (int k = 0; k < n; ++k) {
        float a = float(k) * s;
        c.push_back(glm::vec2(std::cos(a), std::sin(a)));
    }
    c.setClosed();
    return c;
}

} // namespace

const PolyLine2f& getCoarseMoleculeUnitCircle() {
    static const PolyLine2f circle = unitCircle(MolecularSim::kCoarseCirclePoints);
    return circle;
}

const PolyLine2f& getMoleculeUnitCircle() {
    // Clamped to 3..4096, so a zero or negative tuning value still yields a polygon; the count
    // read at the first call is kept for the rest of the run.
    static const PolyLine2f circle = unitCircle(std::clamp(MolecularSim::gTuning.NumCirclePoints, 3, 4096));
    return circle;
}

PolyLine2f clipConvexPolygonRightOf(const PolyLine2f& poly, float xMax) {
    PolyLine2f out;
    const std::vector<glm::vec2>& pts = poly.getPoints();
    const size_t n = pts.size();
    // One pass of clipping against the line x = xMax: each vertex inside is kept, and each edge
    // that crosses adds its crossing. aIn != bIn guarantees b.x != a.x, so t never divides by
    // zero; a = (0, 0) with b = (4, 2) and xMax 2 gives t 0.5 and the point (2, 1).
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = pts[i];
        glm::vec2 b = pts[(i + 1) % n];
        bool aIn = a.x <= xMax;
        bool bIn = b.x <= xMax;
        if (aIn)
            out.push_back(a);
        if (aIn != bIn) {
            float t = (xMax - a.x) / (b.x - a.x);
            out.push_back(glm::vec2(xMax, a.y + (b.y - a.y) * t));
        }
    }
    // A sliver without area (the cut just touching the outline) draws nothing.
    if (out.size() < 3 || !(out.calcArea() > 0.f))
        return PolyLine2f();
    out.setClosed();
    return out;
}

void polylineToMesh(const PolyLine2f& poly, ColorA color, const TriMeshRef& mesh) {
    const size_t n = poly.size();
    // An empty polygon adds no vertices and no triangles.
    if (n == 0)
        return;
    std::vector<glm::vec2>& positions = mesh->getPositions();
    std::vector<ColorA>& colors = mesh->getColors();
    std::vector<uint32_t>& indices = mesh->getIndices();
    const uint32_t base = uint32_t(positions.size());
    positions.push_back(poly.calcCentroid());
    positions.insert(positions.end(), poly.begin(), poly.end());
    // Colours grow by n + 1, matching the centroid and the n outline points just pushed.
    colors.resize(colors.size() + n + 1, color);
    const size_t first = indices.size();
    indices.resize(first + 3 * n);
    uint32_t* tri = indices.data() + first;
    // The fan for n = 3 is (b, b+1, b+2), (b, b+2, b+3), (b, b+3, b+1): the modulo wraps the last
    // triangle back to the first outline point.
    for (uint32_t i = 1; i <= uint32_t(n); ++i, tri += 3) {
        tri[0] = base;
        tri[1] = base + i;
        tri[2] = base + (i % uint32_t(n)) + 1;
    }
}

TriMeshRef concatMesh(const TriMeshRef& a, const TriMeshRef& b, const glm::mat4& m) {
    // A null a or b, or an empty b, returns a untouched.
    if (!a || !b || b->empty())
        return a;
    // Appending a mesh to itself would read the vectors it grows.
    if (a == b) {
        TriMesh copy = *b;
        appendTransformed(*a, copy, m);
    } else {
        appendTransformed(*a, *b, m);
    }
    return a;
}

glm::mat4 MolecularSim::Part::getRootTransform() const {
    return translate2(mLoc) * rotate2(mAngle);
}

glm::mat4 MolecularSim::Part::getTransform(int member) const {
    return memberTransform(*this, mSize, member);
}

void MolecularSim::Part::makeMesh_slice(const TriMeshRef& mesh, glm::vec2 size, float inflate, ColorA color,
                                        Rand& /*rand*/) const {
    const float X = size.x + inflate;
    const float Y = size.y + inflate;
    // Clusters past kMaxFineMembers use the 8-point outline, and all others use the shared fine
    // circle.
    PolyLine2f poly =
        mMulti.size() > size_t(kMaxFineMembers) ? getCoarseMoleculeUnitCircle() : getMoleculeUnitCircle();
    for (glm::vec2& p : poly.getPoints())
        p *= glm::vec2(X, Y);

    if (gTuning.DebugSliceAllMolecules || mLength < 1.f) {
        // The outline lies within [-X, X] x [-Y, Y], so only the edge x = x2 of the cutting box
        // (-X, -Y)-(x2, Y) can cut it.
        float x2 = -X + 2.f * X * (mLength * mLength) + inflate;
        poly = clipConvexPolygonRightOf(poly, x2);
        if (poly.empty())
            return;
    }
    polylineToMesh(poly, color, mesh);
}

TriMeshRef MolecularSim::Part::makeMesh(ColorA color, float inflate) const {
    TriMeshRef mesh = TriMesh::create();
    reserveMembers(*mesh, mMulti.size());
    TriMeshRef scratch = TriMesh::create();
    reserveMembers(*scratch, 1);
    // This spacing matches appendCoarseMolecule, so fine and coarse members lie alike.
    const float spacing = 2.f * std::min(mSize.x, mSize.y) * (1.f - gTuning.MultimerAdhereOverlapFrac);
    for (const Multi& m : mMulti) {
        // Every member's slice is identical; only the transform passed to concatMesh differs, and
        // the scratch mesh's storage is reused.
        scratch->clear();
        makeMesh_slice(scratch, mSize, inflate, color, sUnusedRand);
        // The result stays in the part's own frame; callers apply getRootTransform or their own
        // placement.
        concatMesh(mesh, scratch, translate2(m.mLoc * spacing) * rotate2(m.mAngle));
    }
    return mesh;
}

TriMeshRef MolecularSim::makeMoleculesMesh(const std::shared_ptr<SampleFragRef>& selection,
                                           const std::shared_ptr<SampleFragRef>& rollover) const {
    TriMeshRef mesh = TriMesh::create();
    makeMoleculesMesh(selection, rollover, *mesh);
    return mesh;
}

size_t MolecularSim::getFirstDrawnPart() const {
    // The view area in square points, in double, like the sum of covers it is compared with.
    const double area = double(mBounds.getWidth()) * double(mBounds.getHeight());
    double cover = 0.0;
    for (const Part& p : mParts)
        cover += p.getCover();
    // Example: a 400 x 400 view (160,000 square points) draws every part until the cover passes
    // 12.8 million; the negated test also returns 0 when cover or area is NaN.
    if (!(cover > double(kCoverThreshold) * area))
        return 0;
    // Later molecules are drawn over earlier ones: the topmost are what shows.
    const double drawn = double(kMaxDrawnCover) * area;
    cover = 0.0;
    size_t first = mParts.size();
    // Walks down from the top until the sum reaches kMaxDrawnCover areas; the part that crosses it
    // is included, so the drawn cover reaches that amount unless every part is used.
    while (first > 0 && cover < drawn)
        cover += mParts[--first].getCover();
    return first;
}

void MolecularSim::makeMoleculesMesh(const std::shared_ptr<SampleFragRef>& selection,
                                     const std::shared_ptr<SampleFragRef>& rollover, TriMesh& into) const {
    // Clearing keeps the vectors' capacity for this frame's fill.
    into.getPositions().clear();
    into.getColors().clear();
    into.getIndices().clear();
    const auto drawn = std::span(mParts).subspan(getFirstDrawnPart());
    // Room for every member filled once (a cut adds at most one point); outlines may grow it.
    size_t members = 0;
    for (const Part& p : drawn)
        members += p.mMulti.size();
    reserveMembers(into, members);

    for (const Part& p : drawn) {
        bool selected = false;
        bool hovered = false;
        // Orphans (mFrag -1) and out-of-range indices are never highlighted.
        if (isFragIndex(p.mFrag)) {
            selected = selection && selection->isa(mSample, p.mFrag);
            hovered = rollover && rollover->isa(mSample, p.mFrag);
        }
        const bool coarse = p.mMulti.size() > size_t(kMaxFineMembers);
        // Coarse molecules are written in bounds space by appendCoarseMolecule, so they need no
        // root transform.
        const glm::mat4 root = coarse ? glm::mat4(1.f) : p.getRootTransform();
        // The outline goes in before the fill, so the fill covers its middle and only a ring
        // kOutlineWidth wide shows.
        if (selected || hovered) {
            // Selected and hovered at once gets the average of the two colours.
            Color c = selected && hovered ? (kSelectColor + kRolloverColor) * 0.5f
                                          : (selected ? kSelectColor : kRolloverColor);
            if (coarse)
                appendCoarseMolecule(into, p, ColorA(c, p.mFade), kOutlineWidth);
            else
                appendTransformed(into, *p.makeMesh(ColorA(c, p.mFade), kOutlineWidth), root);
        }
        if (coarse)
            appendCoarseMolecule(into, p, ColorA(p.mColor, p.mFade), 0.f);
        else
            appendTransformed(into, *p.makeMesh(ColorA(p.mColor, p.mFade), 0.f), root);
    }
}

void MolecularSim::draw(const std::shared_ptr<SampleFragRef>& selection,
                        const std::shared_ptr<SampleFragRef>& rollover) const {
    // Refills the mutable mFrameMesh, so a const draw reuses last frame's storage.
    makeMoleculesMesh(selection, rollover, mFrameMesh);
    if (!mFrameMesh.empty())
        gl::draw(mFrameMesh);
}

int MolecularSim::pickPart(glm::vec2 point) const {
    const float minRadius = gTuning.PartMinPickRadius;
    // Goes from last to first: later parts are drawn on top, so the first hit is the topmost.
    for (int i = int(mParts.size()) - 1; i >= 0; --i) {
        const Part& p = mParts[size_t(i)];
        // Half axes are floored at PartMinPickRadius, so tiny molecules still have a usable
        // target.
        glm::vec2 size(std::max(p.mSize.x, minRadius), std::max(p.mSize.y, minRadius));
        for (int k = 0; k < int(p.mMulti.size()); ++k) {
            glm::vec4 local = glm::inverse(memberTransform(p, size, k)) * glm::vec4(point, 0.f, 1.f);
            // The self-comparison rejects NaN coordinates, so a member whose transform cannot be
            // inverted is never hit.
            if (glm::vec2(local.x, local.y) == glm::vec2(local.x, local.y) &&
                local.x * local.x + local.y * local.y <= 1.f)
                return i;
        }
    }
    return -1;
}

int MolecularSim::pickFragment(glm::vec2 point) const {
    int i = pickPart(point);
    return i < 0 ? -1 : mParts[size_t(i)].mFrag;
}

Color MolecularSim::getBackgroundColor(int style) const {
    static constexpr float kStyleScale[] = {1.f, 0.97f, 0.9f};
    // A style outside 0..2 is drawn as plain.
    Color c = kLayout.mMoleculeBackgroundColor * kStyleScale[style >= 0 && style <= 2 ? style : 0];
    if (!mSample)
        return c;
    const float dyeMax = GelSim::kTuning.mSliderDyeMassMax;
    std::array<float, Dye::kNumDyes> dyes = mSample->getDyes();
    Color sum = c;
    float weight = 1.f;
    // Each dye adds its colour weighted by its share of the slider maximum, and the sum is divided
    // by 1 plus the weights: one dye at the maximum gives (background + dye colour) / 2.
    for (int k = 0; k < Dye::kNumDyes; ++k) {
        // A negative or unreadable amount tints nothing; 1 + the weights then stays at least 1.
        float d = dyes[size_t(k)];
        float w = d > 0.f && std::isfinite(d) && dyeMax > 0.f ? d / dyeMax : 0.f;
        sum = sum + Dye::kColors[size_t(k)] * w;
        weight += w;
    }
    return Color(sum.r / weight, sum.g / weight, sum.b / weight);
}

void MolecularSim::drawBackground(int style) const {
    gl::color(getBackgroundColor(style));
    gl::drawSolidRect(mBounds);
}

const MolecularSim::Part* MolecularSim::getRepresentativeOfFrag(int frag) const {
    const Part* best = nullptr;
    if (frag < 0)
        return best;
    for (const Part& p : mParts)
        if (p.mFrag == frag && p.mFade > 0.f && (!best || p.mFade > best->mFade))
            best = &p;
    return best;
}

void MolecularSim::drawRepresentativeOfFrag(int frag, glm::vec2 pos) const {
    const Part* p = getRepresentativeOfFrag(frag);
    if (!p)
        return;
    TriMeshRef mesh = p->makeMesh(ColorA(p->mColor, p->mFade), 0.f);
    if (mesh->empty())
        return;
    gl::pushModelMatrix();
    // translate(pos - mLoc) times the root transform reduces to translate(pos) times
    // rotate(mAngle): the part's own-frame mesh, centred at pos with its current angle.
    gl::multModelMatrix(translate2(pos - p->mLoc) * p->getRootTransform());
    gl::draw(*mesh);
    gl::popModelMatrix();
}

} // namespace velmor
