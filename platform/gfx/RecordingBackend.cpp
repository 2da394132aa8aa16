/*
 * A display-less backend that turns each draw and clear into a DrawRecord. The record holds the
 * colour, matrices and state current at the call. Tests read the records back whole or filtered by
 * primitive kind, and the apply hooks do nothing.
 */
#include "platform/gfx/RecordingBackend.h"

#include "platform/gfx/Matrices.h"

#include <algorithm>

namespace velmor::gl {

glm::vec2 DrawRecord::toView(glm::vec2 p) const {
    // Uses z = 0 and w = 1, and ignores the projection.
    glm::vec4 v = modelView * glm::vec4(p, 0, 1);
    return {v.x, v.y};
}

Rectf DrawRecord::viewRect() const {
    const Rectf& r = primitive.rect;
    // Starts as the mapped upper-left corner and grows to include the other three, so rotations
    // and flips still give the bounding box.
    Rectf out(toView(r.getUpperLeft()), toView(r.getUpperLeft()));
    out.include(toView(r.getUpperRight()));
    out.include(toView(r.getLowerLeft()));
    out.include(toView(r.getLowerRight()));
    return out;
}

DrawRecord RecordingBackend::capture() const {
    const DrawState& s = state();
    DrawRecord r;
    r.color = s.color;
    r.modelView = getModelView();
    r.projection = getProjectionMatrix();
    r.blend = s.blend;
    r.scissor = s.scissor;
    r.colorMask = s.colorMask;
    r.viewport = s.viewport;
    // Only the addresses are kept; the record does not hold the shared pointers.
    r.framebuffer = s.framebuffer.get();
    r.program = s.program.get();
    return r;
}

void RecordingBackend::draw(const Primitive& p) {
    DrawRecord r = capture();
    r.primitive = p;
    // The mesh is copied into the record and the pointer cleared, so the record does not depend on
    // the caller's mesh.
    r.primitive.mesh = nullptr;
    if (p.mesh)
        r.mesh = *p.mesh;
    mRecords.push_back(std::move(r));
}

void RecordingBackend::clear(const ColorA& c, bool depth) {
    DrawRecord r = capture();
    r.isClear = true;
    // Replaces the current colour captured above with the clear colour.
    r.color = c;
    r.clearDepth = depth;
    mRecords.push_back(std::move(r));
}

std::vector<DrawRecord> RecordingBackend::recordsOf(PrimitiveKind kind) const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : mRecords)
        if (!r.isClear && r.primitive.kind == kind)
            out.push_back(r);
    return out;
}

size_t RecordingBackend::count(PrimitiveKind kind) const {
    return size_t(std::count_if(mRecords.begin(), mRecords.end(),
                                [&](const DrawRecord& r) { return !r.isClear && r.primitive.kind == kind; }));
}

} // namespace velmor::gl
