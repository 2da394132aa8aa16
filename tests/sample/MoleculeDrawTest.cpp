/*
 * Tests how molecules become triangle meshes, and how they are drawn and picked. Each member of a
 * part is a fan of 33 vertices: a centroid plus the 32-point unit circle scaled by the part's half
 * axes, cut by its length, turned by the member's angle, spaced by the member offset, then turned
 * and moved with the part. A selected or rolled-over fragment gets an inflated outline pass before
 * the fill. Helpers build parts and measure meshes, and the MoleculeTest fixture restores tuning
 * and the shared generator after each test.
 */
#include "MoleculeTestUtil.h"

#include "platform/gfx/Matrices.h"
#include "platform/gfx/RecordingBackend.h"
#include "sample/MoleculeDraw.h"
#include "ui/Layout.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

using namespace velmor;
using namespace velmor::testing;

namespace {

using Part = MolecularSim::Part;

class MoleculeDrawTest : public MoleculeTest {};

// A fully faded-in copy of oldPart at loc, with size as half axes, so its mesh geometry is easy to
// predict.
Part partAt(glm::vec2 loc, glm::vec2 size, int frag = 0, int members = 1) {
    Part p = oldPart(frag, members);
    p.mLoc = loc;
    p.mSize = size;
    p.mFade = 1;
    return p;
}

// Axis-aligned bounds of the points; pts[0] seeds the rectangle, so the list must hold at least
// one point.
Rectf boundsOf(const std::vector<glm::vec2>& pts) {
    Rectf r(pts[0], pts[0]);
    for (glm::vec2 p : pts)
        r.include(p);
    return r;
}

// Adds each indexed triangle's area as half the absolute cross product of two edges, so reversed
// triangles still add positive area; for a fan this is the polygon's area.
float meshArea(const TriMesh& m) {
    float area = 0;
    const auto& v = m.getPositions();
    const auto& idx = m.getIndices();
    for (size_t i = 0; i < idx.size(); i += 3) {
        glm::vec2 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// v turned by angle a about the origin.
glm::vec2 turned(glm::vec2 v, float a) {
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// The circle is cached, so a second call returns the same object. Its 32 points run in 2π/32 steps
// from (1, 0), and the last stops short of the first, so fans close through their indices rather
// than through a repeated point.
TEST_F(MoleculeDrawTest, UnitCircleIsBuiltOnceWithoutARepeatedPoint) {
    const PolyLine2f& c = getMoleculeUnitCircle();
    ASSERT_EQ(c.size(), 32u);
    EXPECT_EQ(&c, &getMoleculeUnitCircle());
    const float s = 6.28318f / 32.f;
    for (size_t k = 0; k < c.size(); ++k) {
        EXPECT_FLOAT_EQ(c.getPoints()[k].x, std::cos(float(k) * s));
        EXPECT_FLOAT_EQ(c.getPoints()[k].y, std::sin(float(k) * s));
    }
    EXPECT_EQ(c.getPoints()[0], glm::vec2(1, 0));
    EXPECT_NE(c.getPoints().back(), c.getPoints()[0]);
}

TEST_F(MoleculeDrawTest, PolylineToMeshIsAFanAroundTheCentroid) {
    PolyLine2f square({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    TriMeshRef mesh = TriMesh::create();
    // A vertex already in the mesh shows that the fan is offset by the existing count: the
    // centroid lands at index 1, and the last triangle wraps from point 5 back to point 2.
    mesh->appendPosition({9, 9});
    mesh->appendColorRgba(ColorA());
    polylineToMesh(square, ColorA(1, 0, 0, 0.5f), mesh);
    ASSERT_EQ(mesh->getNumVertices(), 6u);
    EXPECT_EQ(mesh->getPositions()[1], glm::vec2(1, 1));
    EXPECT_EQ(mesh->getPositions()[2], glm::vec2(0, 0));
    EXPECT_EQ(mesh->getColors()[5], ColorA(1, 0, 0, 0.5f));
    EXPECT_EQ(mesh->getIndices(), (std::vector<uint32_t>{1, 2, 3, 1, 3, 4, 1, 4, 5, 1, 5, 2}));
    EXPECT_FLOAT_EQ(meshArea(*mesh), 4.f);
}

TEST_F(MoleculeDrawTest, ConcatMeshTransformsAndOffsets) {
    TriMeshRef a = TriMesh::create();
    polylineToMesh(PolyLine2f({{0, 0}, {1, 0}, {0, 1}}), ColorA(1, 1, 1), a);
    TriMeshRef b = TriMesh::create();
    polylineToMesh(PolyLine2f({{1, 0}, {2, 0}, {1, 1}}), ColorA(0, 0, 1), b);
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(10, 20, 0)) *
                  glm::rotate(glm::mat4(1), glm::half_pi<float>(), glm::vec3(0, 0, 1));
    // a gets b's vertices passed through m, and b's indices shifted by a's old count. a had 4
    // vertices and 9 indices, so b's first index becomes 4, at position 9.
    TriMeshRef out = concatMesh(a, b, m);
    EXPECT_EQ(out, a);
    ASSERT_EQ(a->getNumVertices(), 8u);
    EXPECT_NEAR(a->getPositions()[5].x, 10.f, 1e-5f); // (1, 0) turned to (0, 1), then moved
    EXPECT_NEAR(a->getPositions()[5].y, 21.f, 1e-5f);
    EXPECT_EQ(a->getIndices()[9], 4u);
    EXPECT_EQ(a->getColors()[7], ColorA(0, 0, 1));
    EXPECT_TRUE(a->isValid());

    TriMeshRef empty = TriMesh::create();
    EXPECT_EQ(concatMesh(a, empty, m)->getNumVertices(), 8u);
    concatMesh(a, a, glm::mat4(1)); // a mesh appended to itself doubles
    EXPECT_EQ(a->getNumVertices(), 16u);
    EXPECT_TRUE(a->isValid());
}

// The unit circle scaled to half axes 12 and 5 is clipped at cuts inside, at and beyond its edge.
// The result must match a box intersection keeping x up to x2, so an x2 of 12 or more leaves the
// whole ellipse.
TEST_F(MoleculeDrawTest, HalfPlaneClipMatchesTheBoxIntersection) {
    PolyLine2f ellipse = getMoleculeUnitCircle();
    for (glm::vec2& p : ellipse.getPoints())
        p *= glm::vec2(12, 5);
    for (float x2 : {-11.5f, -6.f, -0.3f, 0.f, 4.f, 11.9f, 12.f, 30.f}) {
        PolyLine2f mine = clipConvexPolygonRightOf(ellipse, x2);
        auto ref = PolyLine2f::calcIntersection(ellipse, Rectf(-12, -5, x2, 5));
        ASSERT_EQ(ref.size(), 1u) << x2;
        EXPECT_NEAR(mine.calcArea(), ref[0].calcArea(), 1e-3f) << x2;
        Rectf a = boundsOf(mine.getPoints()), b = boundsOf(ref[0].getPoints());
        EXPECT_NEAR(a.x1, b.x1, 1e-4f);
        EXPECT_NEAR(a.x2, b.x2, 1e-4f);
        EXPECT_NEAR(a.y1, b.y1, 1e-4f);
        EXPECT_NEAR(a.y2, b.y2, 1e-4f);
    }
    // Nothing left, or only the touching point: no polygon.
    EXPECT_TRUE(clipConvexPolygonRightOf(ellipse, -12.f).empty());
    EXPECT_TRUE(clipConvexPolygonRightOf(ellipse, -40.f).empty());
    // NaN compares false with everything, and the clip returns nothing for it.
    EXPECT_TRUE(clipConvexPolygonRightOf(ellipse, std::nanf("")).empty());
}

// Vertices grow by 33 per member per pass and triangles by 32 per 33 vertices; selection adds the
// outline pass, so 3 selected members give 3 × 2 × 33 = 198.
TEST_F(MoleculeDrawTest, UncutMembersAre33VerticesAnd32Triangles) {
    struct Case {
        int members;
        bool selected;
        size_t vertices;
    };
    const Case cases[] = {{1, false, 33}, {1, true, 66}, {3, false, 99}, {3, true, 198}};
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
        sim.mParts = {partAt({100, 100}, {6, 4}, 0, c.members)};
        // A reference to fragment 0 of the sim's sample selects the part; one with a null sample
        // matches nothing, so no outline is drawn.
        auto sel = std::make_shared<SampleFragRef>(c.selected ? sim.mSample : nullptr, 0);
        TriMeshRef mesh = sim.makeMoleculesMesh(sel, nullptr);
        EXPECT_EQ(mesh->getNumVertices(), c.vertices);
        EXPECT_EQ(mesh->getNumTriangles(), c.vertices / 33 * 32);
        EXPECT_TRUE(mesh->isValid());
    }
}

TEST_F(MoleculeDrawTest, MembersAreSpacedByTheOverlapFraction) {
    // Member spacing is 2 × the smaller half axis × (1 − MultimerAdhereOverlapFrac): 2 × 6 × 0.9 =
    // 10.8, so the second fan's centroid, vertex 33, sits at (10.8, 0).
    Part p = partAt({0, 0}, {10, 6}, 0, 2); // member 1 at offset (1, 0)
    TriMeshRef mesh = p.makeMesh(ColorA(), 0);
    ASSERT_EQ(mesh->getNumVertices(), 66u);
    EXPECT_NEAR(mesh->getPositions()[33].x, 2 * 6 * 0.9f, 1e-4f); // second centroid
    EXPECT_NEAR(mesh->getPositions()[33].y, 0.f, 1e-4f);
}

// Members of an elongated molecule turn about their own centres before they are placed, and
// the whole molecule then turns with the part.
TEST_F(MoleculeDrawTest, RotatedMembersOfAnElongatedMultimer) {
    struct Case {
        float partAngle;
        float length;
        bool selected;
    };
    const Case cases[] = {{0.f, 1.f, false}, {0.7f, 1.f, false}, {-2.1f, 1.f, true}, {0.7f, 0.6f, true}};
    // Distinct offsets and angles, a quarter turn among them, so any mix-up between member and
    // part rotation shows.
    const std::vector<Part::Multi> members = {
        {{0, 0}, 0.f}, {{1, 0}, glm::half_pi<float>()}, {{0.5f, 0.8f}, 0.9f}, {{-1, 0}, 2.5f}};
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175)}));
        Part p = partAt({150, 120}, {12, 4});
        p.mMulti = members;
        p.mAngle = c.partAngle;
        p.mLength = c.length;
        sim.mParts = {p};
        auto sel = std::make_shared<SampleFragRef>(c.selected ? sim.mSample : nullptr, 0);
        TriMeshRef mesh = sim.makeMoleculesMesh(sel, nullptr);

        // Expected vertices, passes in drawing order: outline (inflated), then fill.
        std::vector<glm::vec2> expected;
        // Spacing uses the plain smaller half axis, 4, also for the inflated outline.
        const float spacing = 2 * 4 * 0.9f;
        for (float inflate : c.selected ? std::vector<float>{kOutlineWidth, 0.f} : std::vector<float>{0.f}) {
            const float X = 12 + inflate, Y = 4 + inflate;
            PolyLine2f shape = getMoleculeUnitCircle();
            for (glm::vec2& q : shape.getPoints())
                q *= glm::vec2(X, Y);
            if (c.length < 1)
                shape = clipConvexPolygonRightOf(shape, -X + 2 * X * c.length * c.length + inflate);
            std::vector<glm::vec2> local = {shape.calcCentroid()};
            local.insert(local.end(), shape.begin(), shape.end());
            // Each vertex turns by the member angle about the member centre, is offset by the
            // member location times the spacing, then turns by the part angle and moves to the
            // part location. All members of one pass come before the next pass.
            for (const Part::Multi& m : members) {
                for (glm::vec2 v : local)
                    expected.push_back(p.mLoc + turned(m.mLoc * spacing + turned(v, m.mAngle), c.partAngle));
            }
        }
        ASSERT_EQ(mesh->getNumVertices(), expected.size()) << c.partAngle << " " << c.length;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(mesh->getPositions()[i].x, expected[i].x, 1e-3f) << c.partAngle << " vertex " << i;
            EXPECT_NEAR(mesh->getPositions()[i].y, expected[i].y, 1e-3f) << c.partAngle << " vertex " << i;
        }
        EXPECT_TRUE(mesh->isValid());
    }
}

// makeMesh_slice cuts one ellipse at x2 = -X + 2X·length² + inflate. At length 0 with no inflate
// the cut meets only the leftmost point and nothing is left; with inflate 4, X = 14 and the cut
// moves to -10, leaving a sliver. Length 1 with DebugSliceAllMolecules cuts at 10, the right edge.
TEST_F(MoleculeDrawTest, CutMembersKeepTheirLeftPart) {
    struct Case {
        float length;
        float inflate;
        bool debugSlice;
        bool empty;
    };
    const Case cases[] = {{1.f, 0, true, false}, {0.5f, 0, false, false}, {0.2f, 4, false, false},
                          {0.f, 0, false, true}, {0.f, 4, false, false},  {0.9f, 0, false, false}};
    for (const Case& c : cases) {
        tuning().DebugSliceAllMolecules = c.debugSlice;
        Part p = partAt({0, 0}, {10, 5});
        p.mLength = c.length;
        TriMeshRef mesh = TriMesh::create();
        p.makeMesh_slice(mesh, p.mSize, c.inflate, ColorA(), Rand::sBase);
        if (c.empty) {
            EXPECT_TRUE(mesh->empty()) << c.length;
            continue;
        }
        const float X = 10 + c.inflate, Y = 5 + c.inflate;
        const float x2 = -X + 2 * X * c.length * c.length + c.inflate;
        PolyLine2f ellipse = getMoleculeUnitCircle();
        for (glm::vec2& q : ellipse.getPoints())
            q *= glm::vec2(X, Y);
        auto ref = PolyLine2f::calcIntersection(ellipse, Rectf(-X, -Y, x2, Y));
        ASSERT_EQ(ref.size(), 1u);
        EXPECT_NEAR(meshArea(*mesh), ref[0].calcArea(), 1e-3f) << c.length << " " << c.inflate;
        // Skips the centroid at index 0, so the bounds cover only the outline points.
        std::vector<glm::vec2> outline(mesh->getPositions().begin() + 1, mesh->getPositions().end());
        EXPECT_NEAR(boundsOf(outline).x2, std::min(x2, X), 1e-4f);
        EXPECT_NEAR(boundsOf(outline).x1, -X, 1e-4f);
    }
    // The debug cut at length 1 keeps the whole ellipse.
    tuning().DebugSliceAllMolecules = true;
    Part p = partAt({0, 0}, {10, 5});
    EXPECT_EQ(p.makeMesh(ColorA(), 0)->getNumVertices(), 33u);
}

TEST_F(MoleculeDrawTest, OutlineAndFillColours) {
    // Fragment 1 copied into a second sample with an origin link back to the first, so a selection
    // of the original can match the copy.
    auto lane = makeSample({dnaFragment(1000, 175), dnaFragment(2000, 175)});
    Sample::Fragment copied = lane->mFragments[1];
    copied.mOriginSample = lane;
    copied.mOriginSampleFrag = 1;
    auto loupe = makeSample({copied});

    const ColorA fill(0.2f, 0.4f, 0.6f, 0.7f);
    struct Case {
        std::shared_ptr<Sample> sample;
        int frag;
        std::shared_ptr<SampleFragRef> selection, rollover;
        bool outlined;
        Color outline;
    };
    auto ref = [](std::shared_ptr<Sample> s, int f) { return std::make_shared<SampleFragRef>(s, f); };
    // Expected outline: black when selected, yellow when rolled over, and halfway between the two
    // when both. Fragment -1, or a reference to another fragment, gets none.
    const Case cases[] = {
        {lane, 0, ref(lane, 0), nullptr, true, Color(0, 0, 0)},
        {lane, 0, nullptr, ref(lane, 0), true, Color(1, 1, 0)},
        {lane, 0, ref(lane, 0), ref(lane, 0), true, Color(0.5f, 0.5f, 0)},
        {lane, 0, ref(lane, 1), ref(lane, 1), false, Color()},
        {lane, -1, ref(lane, 0), ref(lane, 0), false, Color()},  // orphan
        {loupe, 0, ref(lane, 1), nullptr, true, Color(0, 0, 0)}, // through the origin link
        {loupe, 0, ref(lane, 0), nullptr, false, Color()},
    };
    for (const Case& c : cases) {
        MolecularSim sim;
        prepareSim(sim, 400, 400, c.sample);
        Part p = partAt({50, 50}, {5, 5}, c.frag);
        p.mColor = fill.rgb();
        p.mFade = fill.a;
        sim.mParts = {p};
        TriMeshRef mesh = sim.makeMoleculesMesh(c.selection, c.rollover);
        // An outlined part has two 33-vertex fans, the outline first, and the outline keeps the
        // fill's alpha, which is the part's fade.
        ASSERT_EQ(mesh->getNumVertices(), c.outlined ? 66u : 33u);
        if (c.outlined) {
            EXPECT_EQ(mesh->getColors()[0], ColorA(c.outline, fill.a));
            // The outline lies under the fill and is kOutlineWidth wider.
            EXPECT_NEAR(mesh->getPositions()[1].x, 50 + 5 + kOutlineWidth, 1e-4f);
        }
        EXPECT_EQ(mesh->getColors().back(), fill);
    }
}

TEST_F(MoleculeDrawTest, OutlineStyleFollowsTheLayout) {
    // kSelectColor follows gLayout as it is when read; the global is restored straight away.
    Color saved = gLayout.mSelectColor;
    gLayout.mSelectColor = Color(0, 0, 1);
    EXPECT_EQ(kSelectColor, Color(0, 0, 1));
    gLayout.mSelectColor = saved;
    EXPECT_EQ(&kRolloverColor, &kLayout.mRolloverColor);
    EXPECT_EQ(kOutlineWidth, 4.f);
}

TEST_F(MoleculeDrawTest, Picking) {
    // Each member is picked as an ellipse whose half axes are at least PartMinPickRadius (8),
    // ignoring length cuts and fade. Where parts overlap, the later one in mParts wins.
    // pickFragment gives the hit part's fragment, so an orphan or a miss gives -1.
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175), dnaFragment(2000, 175)}));
    Part small = partAt({100, 100}, {3, 3}, 0);
    Part wide = partAt({300, 100}, {20, 10}, 1);
    wide.mAngle = glm::half_pi<float>(); // long axis vertical
    wide.mLength = 0.1f;                 // cut short when drawn, whole when picked
    Part dimer = partAt({100, 300}, {3, 3}, 1, 2);
    dimer.mAlive = false; // fading molecules are still picked
    dimer.mFade = 0;
    Part under = partAt({200, 200}, {10, 10}, 0);
    Part orphan = partAt({205, 200}, {10, 10}, -1);
    // The last eight cases: turned a quarter, member 0's long axis runs down; member 1 sits 20
    // below it and, turned a quarter more, lies across.
    Part rotor = partAt({300, 300}, {20, 10}, 0, 2);
    rotor.mAngle = glm::half_pi<float>();
    rotor.mMulti[1].mAngle = glm::half_pi<float>();
    sim.mParts = {small, wide, dimer, under, orphan, rotor};

    struct Case {
        glm::vec2 p;
        int part, frag;
    };
    // Small: radius 3 raised to 8, so 7.9 away hits and (6, 6), about 8.49 away, misses. Wide,
    // turned upright: 20 down, 10 across. Dimer: members 16 apart, so 123.5 is 7.5 from member 1's
    // centre at 116, and 124.5 misses. Under and orphan overlap from 195 to 210, where the orphan
    // wins. Rotor: member 1 is centred at (300, 320) and lies across, so (318, 320) hits and (279,
    // 320) misses.
    const Case cases[] = {
        {{107.9f, 100}, 0, 0},   {{100, 92.1f}, 0, 0}, {{106, 106}, -1, -1}, // raised to 8
        {{300, 119.5f}, 1, 1},   {{300, 121}, -1, -1}, {{309.5f, 100}, 1, 1},
        {{311, 100}, -1, -1},    {{116, 300}, 2, 1},   {{123.5f, 300}, 2, 1},
        {{124.5f, 300}, -1, -1}, // spaced 2 x 8
        {{212, 200}, 4, -1},     {{202, 200}, 4, -1},  {{192, 200}, 3, 0},
        {{0, 0}, -1, -1}, // the orphan is on top
        {{300, 281}, 5, 0},      {{309, 300}, 5, 0},   {{311, 300}, -1, -1},
        {{318, 320}, 5, 0},      {{300, 329}, 5, 0},   {{300, 338}, -1, -1},
        {{282, 322}, 5, 0},      {{279, 320}, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim.pickPart(c.p), c.part) << c.p.x << "," << c.p.y;
        EXPECT_EQ(sim.pickFragment(c.p), c.frag) << c.p.x << "," << c.p.y;
    }
    // Members are placed by getTransform: member 1 of the dimer at 2 x min(half axes).
    glm::vec4 centre = sim.mParts[2].getTransform(1) * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(centre.x, 106.f, 1e-4f);

    MolecularSim empty;
    EXPECT_EQ(empty.pickPart({0, 0}), -1);
    EXPECT_EQ(empty.pickFragment({0, 0}), -1);
}

// Styles 1 and 2 darken the base by 0.97 and 0.9. Dye masses tint it: two 62.5 entries tint like
// one of 125, while negative masses and DNA fragments add nothing.
TEST_F(MoleculeDrawTest, BackgroundIsTintedByDyes) {
    const Color base = kLayout.mMoleculeBackgroundColor;
    struct Case {
        std::vector<Sample::Fragment> frags;
        int style;
        Color expected;
    };
    const Case cases[] = {
        {{}, 0, base},
        {{}, 1, base * 0.97f},
        {{}, 2, base * 0.9f},
        {{dnaFragment(1000, 100)}, 0, base},
        {{dyeEntry(0, 125)}, 0, Color(0.472549021f, 0.815686285f, 0.917647064f)},
        {{dyeEntry(0, 62.5f), dyeEntry(0, 62.5f)}, 0, Color(0.472549021f, 0.815686285f, 0.917647064f)},
        {{dyeEntry(1, -125)}, 0, base}, // negative amounts tint nothing
        {{dyeEntry(1, -125), dyeEntry(0, 125)}, 0, Color(0.472549021f, 0.815686285f, 0.917647064f)},
    };
    for (const Case& c : cases) {
        MolecularSim sim;
        if (!c.frags.empty())
            sim.setSample(makeSample(c.frags), nullptr);
        EXPECT_EQ(sim.getBackgroundColor(c.style), c.expected) << c.frags.size() << " " << c.style;
    }

    // drawBackground fills the sim bounds with one solid rectangle in the style's colour.
    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
    MolecularSim sim;
    sim.setBounds(Rectf(10, 20, 110, 220));
    sim.drawBackground(2);
    auto rects = rec.recordsOf(gl::PrimitiveKind::SolidRect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].viewRect(), Rectf(10, 20, 110, 220));
    EXPECT_FLOAT_EQ(rects[0].color.r, base.r * 0.9f);
}

// The representative is the part of a fragment with the highest fade, the first among equal ones.
// A fragment with no visible part, a dye entry or -1 gives null.
TEST_F(MoleculeDrawTest, RepresentativeIsTheMostVisiblePart) {
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175), dyeEntry(0, 50)}));
    Part a = partAt({10, 10}, {5, 5}, 0);
    a.mFade = 0.5f;
    Part b = partAt({20, 20}, {5, 5}, 0);
    b.mFade = 0.8f;
    Part c = partAt({30, 30}, {5, 5}, 0);
    c.mFade = 0.8f;
    sim.mParts = {a, b, c};
    EXPECT_EQ(sim.getRepresentativeOfFrag(0), &sim.mParts[1]); // first on ties
    EXPECT_EQ(sim.getRepresentativeOfFrag(1), nullptr);        // the dye entry
    EXPECT_EQ(sim.getRepresentativeOfFrag(-1), nullptr);
    for (Part& p : sim.mParts)
        p.mFade = 0;
    EXPECT_EQ(sim.getRepresentativeOfFrag(0), nullptr);

    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
    // With every fade at 0 there is no representative, so nothing is drawn.
    sim.drawRepresentativeOfFrag(0, {100, 100});
    EXPECT_TRUE(rec.recordsOf(gl::PrimitiveKind::Mesh).empty());

    sim.mParts[2].mFade = 0.3f;
    sim.mParts[2].mAngle = 1.f;
    // One 33-vertex mesh is drawn with the part's fade as alpha and its centroid at the given
    // point whatever the part's angle; the model matrix is pushed and popped around it.
    sim.drawRepresentativeOfFrag(0, {100, 100});
    auto meshes = rec.recordsOf(gl::PrimitiveKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_TRUE(meshes[0].mesh);
    EXPECT_EQ(meshes[0].mesh->getNumVertices(), 33u);
    EXPECT_EQ(meshes[0].mesh->getColors()[0].a, 0.3f);
    glm::vec2 centre = meshes[0].toView(meshes[0].mesh->getPositions()[0]);
    EXPECT_NEAR(centre.x, 100.f, 1e-3f);
    EXPECT_NEAR(centre.y, 100.f, 1e-3f);
    EXPECT_EQ(gl::getModelMatrix(), glm::mat4(1)); // popped again
}

TEST_F(MoleculeDrawTest, DrawIsOneMeshRecord) {
    // draw builds every molecule into one mesh and issues one mesh record. With both selection and
    // rollover set, every member is outlined at 66 vertices, and the test expects at least 50 of
    // them.
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 175, {1, 1})}));
    sim.mTimeScale = 0;
    sim.preroll();
    gl::RecordingBackend rec;
    gl::ScopedBackend scope{rec};
    auto sel = std::make_shared<SampleFragRef>(sim.mSample, 0);
    sim.draw(sel, sel);
    ASSERT_EQ(rec.records().size(), 1u);
    auto meshes = rec.recordsOf(gl::PrimitiveKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].mesh->getNumVertices(), sim.makeMoleculesMesh(sel, sel)->getNumVertices());
    EXPECT_GE(meshes[0].mesh->getNumVertices(), 50u * 66u);

    // The kept storage is written over, not appended to.
    sim.draw(sel, nullptr);
    meshes = rec.recordsOf(gl::PrimitiveKind::Mesh);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[1].mesh->getNumVertices(), sim.makeMoleculesMesh(sel, nullptr)->getNumVertices());
    // The overload that writes into a given mesh replaces its contents: two calls leave the same
    // indices as one fresh build.
    TriMesh into;
    sim.makeMoleculesMesh(nullptr, nullptr, into);
    sim.makeMoleculesMesh(nullptr, nullptr, into);
    EXPECT_EQ(into.getIndices(), sim.makeMoleculesMesh(nullptr, nullptr)->getIndices());

    // Nothing to draw: no draw call.
    MolecularSim empty;
    empty.draw(sel, sel);
    EXPECT_EQ(rec.recordsOf(gl::PrimitiveKind::Mesh).size(), 2u);
}

} // namespace
