/*
 * Clears a mesh's positions, per-vertex colours and triangle indices, and accepts it only when
 * counts match, indices come in threes and each stays in range.
 */
#include "platform/gfx/TriMesh.h"

#include <algorithm>

namespace velmor {

void TriMesh::clear() {
    mPositions.clear();
    mColors.clear();
    mIndices.clear();
}

bool TriMesh::isValid() const {
    if (mColors.size() != mPositions.size() || mIndices.size() % 3 != 0)
        return false;
    return std::all_of(mIndices.begin(), mIndices.end(), [&](uint32_t i) { return i < mPositions.size(); });
}

} // namespace velmor
