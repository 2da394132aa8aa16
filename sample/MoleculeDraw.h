#pragma once

// Meshes, picking and the background of the molecule animation. The MolecularSim members that
// draw and pick (makeMoleculesMesh, draw, pickPart, pickFragment, drawBackground,
// drawRepresentativeOfFrag, Part::makeMesh) are declared in MolecularSim.h and defined here.

#include "platform/core/Color.h"
#include "platform/gfx/PolyLine.h"
#include "platform/gfx/TriMesh.h"
#include "sample/MolecularSim.h"

#include <glm/mat4x4.hpp>

namespace velmor {

// Outline style of selected and hovered molecules; they always show the Layout's current values.
extern const Color& kSelectColor;
extern const Color& kRolloverColor;
extern const float& kOutlineWidth;

// The shared unit circle every molecule outline is made of: NumCirclePoints points, the first at
// angle 0, no repeated point. Built on first use and kept.
const PolyLine2f& getMoleculeUnitCircle();
// The outline of the members of a molecule of more than MolecularSim::kMaxFineMembers members:
// MolecularSim::kCoarseCirclePoints points, the first at angle 0.
const PolyLine2f& getCoarseMoleculeUnitCircle();

// The part of a convex polygon with x <= xMax; empty when nothing is left. Same polygon as
// intersecting with a box that holds the rest of the polygon, at a fraction of the cost.
PolyLine2f clipConvexPolygonRightOf(const PolyLine2f& poly, float xMax);

// Appends poly as a triangle fan around its centroid, every vertex in colour.
void polylineToMesh(const PolyLine2f& poly, ColorA color, const TriMeshRef& mesh);

// Appends b, transformed by m, to a and returns a. b's positions and indices are changed.
TriMeshRef concatMesh(const TriMeshRef& a, const TriMeshRef& b, const glm::mat4& m);

} // namespace velmor
