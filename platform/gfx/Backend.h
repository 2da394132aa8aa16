#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/gfx/State.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace velmor {
class TriMesh;
}

// The drawing functions describe what to draw as a Primitive and hand it to the current
// backend, together with every state change. The GL backend draws; the recording backend
// keeps a list, so drawing code can be tested without a display.
namespace velmor::gl {

enum class PrimitiveKind {
    SolidRect,
    StrokedRect,
    SolidRoundedRect,
    StrokedRoundedRect,
    SolidCircle,
    StrokedCircle,
    Line,
    LineStrip,
    PolyLine,
    SolidPolyLine,
    Texture,
    Mesh,
    UnitQuad,
    // A box of pixels copied from another target (source) into the same box of the bound one.
    Blit,
};

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::SolidRect;
    // Rectangles; the destination of a texture.
    Rectf rect;
    // The texture area drawn, in texture pixels (top-left origin whatever the row order).
    Rectf texArea;
    // Circle centre.
    glm::vec2 center{0, 0};
    // Circle radius or corner radius.
    float radius = 0;
    // Circle or corner segments; 0 or less picks them from the radius.
    int segments = 0;
    // 0: a one-pixel line; more: a stroke of that width in points, centred on the outline.
    float lineWidth = 0;
    // Lines, strips and polylines; for a unit quad, the corners of the parts drawn (two per
    // rectangle; none: the whole square).
    std::vector<glm::vec2> points;
    bool closed = false;
    std::shared_ptr<const Texture2d> texture;
    // What a blit copies from.
    std::shared_ptr<const Fbo> source;
    // Valid during the call only.
    const TriMesh* mesh = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;
    // True when GL objects (textures, targets, programs) can be made.
    virtual bool hasContext() const = 0;
    // Draws with the current colour, matrices and state (gl::state()).
    virtual void draw(const Primitive& p) = 0;
    virtual void clear(const ColorA& c, bool depth) = 0;
    // Applies the given part of gl::state() after it changed.
    virtual void applyBlend() = 0;
    virtual void applyScissor() = 0;
    virtual void applyColorMask() = 0;
    virtual void applyViewport() = 0;
    virtual void applyFramebuffer() = 0;
    virtual void applyTexture(int unit) = 0;
    virtual void applyProgram() = 0;
    // Applies every part of gl::state() (a new context, or a state put back).
    void applyAll();
};

// Ignores everything; current when no context and no recording backend is installed.
class NullBackend : public Backend {
public:
    bool hasContext() const override { return false; }
    void draw(const Primitive&) override {}
    void clear(const ColorA&, bool) override {}
    void applyBlend() override {}
    void applyScissor() override {}
    void applyColorMask() override {}
    void applyViewport() override {}
    void applyFramebuffer() override {}
    void applyTexture(int) override {}
    void applyProgram() override {}
};

Backend& backend();
// Installs a backend (null: the null backend). The caller keeps it alive while installed.
void setBackend(Backend* b);

// Installs a backend for a scope with fresh state and matrices; restores the previous
// backend, state and matrices at the end.
class ScopedBackend {
public:
    explicit ScopedBackend(Backend& b);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> mSaved;
};

} // namespace velmor::gl
