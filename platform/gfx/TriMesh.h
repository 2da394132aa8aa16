#pragma once

#include "platform/core/Color.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace velmor {

// A triangle mesh with 2-D positions, one RGBA colour per vertex (drawn as given, not tinted
// by the current colour) and 32-bit triangle indices.
class TriMesh {
public:
    static std::shared_ptr<TriMesh> create() { return std::make_shared<TriMesh>(); }

    void appendPosition(glm::vec2 p) { mPositions.push_back(p); }
    void appendColorRgba(const ColorA& c) { mColors.push_back(c); }
    void appendTriangle(uint32_t a, uint32_t b, uint32_t c) { mIndices.insert(mIndices.end(), {a, b, c}); }

    size_t getNumVertices() const { return mPositions.size(); }
    size_t getNumIndices() const { return mIndices.size(); }
    size_t getNumTriangles() const { return mIndices.size() / 3; }
    bool empty() const { return mPositions.empty(); }
    void clear();

    std::vector<glm::vec2>& getPositions() { return mPositions; }
    const std::vector<glm::vec2>& getPositions() const { return mPositions; }
    std::vector<ColorA>& getColors() { return mColors; }
    const std::vector<ColorA>& getColors() const { return mColors; }
    std::vector<uint32_t>& getIndices() { return mIndices; }
    const std::vector<uint32_t>& getIndices() const { return mIndices; }

    // Drawable: one colour per vertex, whole triangles, every index names a vertex.
    bool isValid() const;

private:
    std::vector<glm::vec2> mPositions;
    std::vector<ColorA> mColors;
    std::vector<uint32_t> mIndices;
};

using TriMeshRef = std::shared_ptr<TriMesh>;

} // namespace velmor
