#pragma once

#include "platform/gfx/Backend.h"
#include "platform/gfx/TriMesh.h"

#include <glm/mat4x4.hpp>
#include <optional>
#include <vector>

namespace velmor::gl {

// One recorded draw or clear, with the state it was made in.
struct DrawRecord {
    bool isClear = false;
    Primitive primitive; // primitive.mesh is null: see mesh
    std::optional<TriMesh> mesh;
    ColorA color; // the current colour (the clear colour for a clear)
    bool clearDepth = false;
    glm::mat4 modelView{1};
    glm::mat4 projection{1};
    BlendState blend;
    ScissorState scissor;
    ColorMask colorMask;
    Viewport viewport;
    const Fbo* framebuffer = nullptr;
    const GlslProg* program = nullptr;

    PrimitiveKind kind() const { return primitive.kind; }
    // A model-space point of this draw mapped by its model-view matrix (window points when
    // drawn under the window matrices).
    glm::vec2 toView(glm::vec2 p) const;
    // The primitive's rectangle mapped by the model-view matrix (corners mapped, then sorted).
    Rectf viewRect() const;
};

// Records every draw with its colour, model-view matrix and state, for tests without a
// display. Textures, targets and programs made while no GL context exists have id 0.
class RecordingBackend : public Backend {
public:
    bool hasContext() const override { return false; }
    void draw(const Primitive& p) override;
    void clear(const ColorA& c, bool depth) override;
    void applyBlend() override {}
    void applyScissor() override {}
    void applyColorMask() override {}
    void applyViewport() override {}
    void applyFramebuffer() override {}
    void applyTexture(int) override {}
    void applyProgram() override {}

    const std::vector<DrawRecord>& records() const { return mRecords; }
    // The records of one kind, in order (clears excluded).
    std::vector<DrawRecord> recordsOf(PrimitiveKind kind) const;
    size_t count(PrimitiveKind kind) const;
    void reset() { mRecords.clear(); }

private:
    DrawRecord capture() const;
    std::vector<DrawRecord> mRecords;
};

} // namespace velmor::gl
