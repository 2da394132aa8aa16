/*
 * Draws Primitives with OpenGL. Each one is tessellated into Geometry on the CPU, streamed into
 * one shared vertex buffer (plus an index buffer for meshes), and drawn with a colour-only stock
 * program or a stock program sampling unit 0; unit quads use the bound program instead. After each
 * draw, the program and texture bindings it changed are reapplied from gl::state(), so the real GL
 * bindings keep matching the state. The apply methods push single parts of gl::state() to GL, and
 * draws and clears into an incomplete target are skipped.
 */
#include "platform/gfx/GlBackend.h"

#include "platform/gfx/Fbo.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TriMesh.h"

#include <cstddef>
#include <cstring>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

namespace velmor::gl {
namespace {

// The vertex and index buffers start at 1 MiB each; stream doubles them when a single write needs
// more.
constexpr size_t kInitialBufferBytes = size_t(1) << 20;

// Positions are multiplied by uModelViewProjection, while texture coordinates and vertex colours
// pass through unchanged to the fragment stage.
const char* kStockVertex = R"(#version 150
uniform mat4 uModelViewProjection;
in vec4 aPosition;
in vec2 aTexCoord0;
in vec4 aColor;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    gl_Position = uModelViewProjection * aPosition;
    vTexCoord = aTexCoord0;
    vColor = aColor;
}
)";

const char* kColorFragment = R"(#version 150
in vec2 vTexCoord;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The sampled texel is multiplied by the vertex colour, which carries the current colour.
const char* kTextureFragment = R"(#version 150
uniform sampler2D uTex0;
in vec2 vTexCoord;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTex0, vTexCoord) * vColor; }
)";

GLenum glMode(DrawMode m) {
    switch (m) {
    case DrawMode::Triangles:
        return GL_TRIANGLES;
    case DrawMode::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case DrawMode::TriangleFan:
        return GL_TRIANGLE_FAN;
    case DrawMode::Lines:
        return GL_LINES;
    case DrawMode::LineStrip:
        return GL_LINE_STRIP;
    case DrawMode::LineLoop:
        return GL_LINE_LOOP;
    }
    // Any value outside the listed modes draws triangles.
    return GL_TRIANGLES;
}

GLuint idOf(const std::shared_ptr<const Texture2d>& t) {
    // A null texture binds 0, which leaves the unit without a texture.
    return t ? t->getId() : 0;
}

} // namespace

GlBackend::GlBackend() : mContext(detail::currentContext()) {
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(1, &mVbo);
    glGenBuffers(1, &mIbo);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // The storage is allocated without data; stream writes into it later.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kInitialBufferBytes), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kInitialBufferBytes), nullptr, GL_STREAM_DRAW);
    mVboCapacity = mIboCapacity = kInitialBufferBytes;
    // Attribute 0 is the position, 1 the texture coordinate and 2 the colour, all interleaved in
    // Vertex; this layout is recorded in mVao.
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, color));
    // The static unit square gets its own VAO. Its attribute 2 stays disabled, so the single value
    // set with glVertexAttrib4f colours all four corners.
    glGenVertexArrays(1, &mQuadVao);
    glBindVertexArray(mQuadVao);
    glGenBuffers(1, &mQuadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, mQuadVbo);
    // The corners are in triangle-strip order, and each texture coordinate equals its position.
    const Vertex quad[4] = {
        {{0, 0}, {0, 0}, {}}, {{1, 0}, {1, 0}, {}}, {{0, 1}, {0, 1}, {}}, {{1, 1}, {1, 1}, {}}};
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    // The streaming VAO and buffer are left bound as the default for later draws.
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    mColorProg = GlslProg::create(kStockVertex, kColorFragment);
    mTextureProg = GlslProg::create(kStockVertex, kTextureFragment);
    mColorMvp = mColorProg->getUniformLocation(kMvpUniform);
    mTextureMvp = mTextureProg->getUniformLocation(kMvpUniform);
    // The stock texture program always samples unit 0.
    mTextureProg->uniform("uTex0", 0);
    // Depth testing and culling are turned off once and never turned back on in this file, so flat
    // primitives draw whatever their winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    detail::checkErrors("GlBackend");
}

GlBackend::~GlBackend() {
    // The programs are released before the context check, so they go even when the GL names below
    // are not deleted.
    mColorProg.reset();
    mTextureProg.reset();
    if (!detail::isAlive(mContext))
        return;
    glDeleteBuffers(1, &mVbo);
    glDeleteBuffers(1, &mIbo);
    glDeleteVertexArrays(1, &mVao);
    glDeleteBuffers(1, &mQuadVbo);
    glDeleteVertexArrays(1, &mQuadVao);
}

void GlBackend::applyBlend() {
    const BlendState& b = state().blend;
    if (b.enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // The factors are cast straight to GLenum, so the state's factor values must be the GL
    // constants themselves.
    glBlendFunc(GLenum(b.src), GLenum(b.dst));
}

void GlBackend::applyColorMask() {
    const ColorMask& m = state().colorMask;
    glColorMask(m.r, m.g, m.b, m.a);
}

void GlBackend::applyScissor() {
    const ScissorState& s = state().scissor;
    if (!s.enabled) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // A negative size is clamped to 0, which GL would otherwise reject with an error.
    glScissor(s.lowerLeft.x, s.lowerLeft.y, std::max(s.size.x, 0), std::max(s.size.y, 0));
}

void GlBackend::applyViewport() {
    const Viewport& v = state().viewport;
    glViewport(v.lowerLeft.x, v.lowerLeft.y, std::max(v.size.x, 0), std::max(v.size.y, 0));
}

void GlBackend::applyFramebuffer() {
    const auto& fbo = state().framebuffer;
    // An incomplete target binds the window's framebuffer instead; draw and clear also skip work
    // while such a target is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo && fbo->isComplete() ? fbo->getId() : 0);
}

void GlBackend::applyTexture(int unit) {
    // Unit 0 is left active afterwards, which drawGeometry relies on when it binds its texture.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, idOf(state().textures[size_t(unit)]));
    glActiveTexture(GL_TEXTURE0);
}

void GlBackend::applyProgram() {
    const auto& prog = state().program;
    glUseProgram(prog ? prog->getHandle() : 0);
}

bool GlBackend::targetDrawable() const {
    const auto& fbo = state().framebuffer;
    // The window's framebuffer, meaning no target is bound, always counts as drawable.
    return !fbo || fbo->isComplete();
}

void GlBackend::clear(const ColorA& c, bool depth) {
    if (!targetDrawable())
        return;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    detail::checkErrors("gl::clear");
}

// Buffers are written front to back; when full they are orphaned and written from the start,
// so the driver never waits for draws still reading the old contents.
size_t GlBackend::stream(const void* data, size_t bytes, unsigned target) {
    bool isVertex = target == GL_ARRAY_BUFFER;
    size_t& offset = isVertex ? mVboOffset : mIboOffset;
    size_t& capacity = isVertex ? mVboCapacity : mIboCapacity;
    // A write that does not fit orphans the buffer. For example, with 1 MiB capacity and the
    // offset 100 bytes short of the end, a 200-byte write reallocates the buffer and starts again
    // at offset 0.
    if (offset + bytes > capacity) {
        // Capacity doubles until a single write fits: a 3 MiB write into a 1 MiB buffer grows it
        // to 4 MiB.
        while (capacity < bytes)
            capacity *= 2;
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    // Unsynchronised: nothing queued reads this range (it is past every earlier write, or the
    // buffer was just orphaned), and a synchronised write would make a software driver finish
    // every queued draw first, one flush per draw.
    void* dst = glMapBufferRange(target, GLintptr(offset), GLsizeiptr(bytes),
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (dst) {
        std::memcpy(dst, data, bytes);
        glUnmapBuffer(target);
    } else {
        // If mapping fails, the same range is written with glBufferSubData instead.
        glBufferSubData(target, GLintptr(offset), GLsizeiptr(bytes), data);
    }
    size_t at = offset;
    // Keep every write aligned to a whole vertex.
    offset += (bytes + sizeof(Vertex) - 1) / sizeof(Vertex) * sizeof(Vertex);
    // Returns the byte offset where the data starts; callers turn it into a first vertex or use it
    // as an element-buffer offset.
    return at;
}

void GlBackend::useForDraw(const GlslProg& prog, int mvpLocation) {
    useForDraw(prog, mvpLocation, getModelViewProjection());
}

void GlBackend::useForDraw(const GlslProg& prog, int mvpLocation, const glm::mat4& mvp) {
    glUseProgram(prog.getHandle());
    prog.setDrawMatrix(mvpLocation, mvp);
}

// One-pixel lines go down as quads laid out in framebuffer pixels (see lineQuads), drawn
// through a projection of the viewport's pixels.
void GlBackend::drawLines(const Geometry& g) {
    const Viewport& v = state().viewport;
    // An empty viewport has no pixels to map to, so nothing is drawn.
    if (v.size.x <= 0 || v.size.y <= 0)
        return;
    // Composing the MVP with the viewport's clip-to-pixel map gives line coordinates in
    // framebuffer pixels. The resulting quads are then drawn under an orthographic projection of
    // the same pixel box, which maps them back exactly.
    Geometry quads = lineQuads(g, clipToPixels(v.lowerLeft, v.size) * getModelViewProjection());
    const glm::vec2 lo(v.lowerLeft), hi = lo + glm::vec2(v.size);
    drawGeometry(quads, false, nullptr, glm::ortho(lo.x, hi.x, lo.y, hi.y));
}

void GlBackend::drawGeometry(const Geometry& g, bool textured,
                             const std::shared_ptr<const Texture2d>& texture, const glm::mat4& mvp) {
    if (g.vertices.empty())
        return;
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // The buffer is bound explicitly because stream writes to whatever buffer is bound to the
    // target.
    size_t at = stream(g.vertices.data(), g.vertices.size() * sizeof(Vertex), GL_ARRAY_BUFFER);
    if (textured)
        useForDraw(*mTextureProg, mTextureMvp, mvp);
    else
        useForDraw(*mColorProg, mColorMvp, mvp);
    if (textured) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, idOf(texture));
    }
    // The first vertex is the streamed byte offset divided by the vertex size.
    glDrawArrays(glMode(g.mode), GLint(at / sizeof(Vertex)), GLsizei(g.vertices.size()));
    // The draw changed unit 0 and the program, so both are restored from the state.
    if (textured)
        applyTexture(0);
    applyProgram();
}

void GlBackend::drawMesh(const TriMesh& mesh) {
    if (mesh.getNumIndices() == 0)
        return;
    // Mesh vertices are repacked into Vertex with zero texture coordinates, and their colours come
    // from the mesh, not from the current colour.
    std::vector<Vertex> vertices(mesh.getNumVertices());
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {mesh.getPositions()[i], {0, 0}, mesh.getColors()[i].toVec()};
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    size_t at = stream(vertices.data(), vertices.size() * sizeof(Vertex), GL_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIbo);
    size_t indexAt =
        stream(mesh.getIndices().data(), mesh.getNumIndices() * sizeof(uint32_t), GL_ELEMENT_ARRAY_BUFFER);
    useForDraw(*mColorProg, mColorMvp);
    // Indices count from the mesh's first vertex. The base vertex shifts them to where the
    // vertices were streamed, and indexAt is a byte offset into the element buffer.
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(mesh.getNumIndices()), GL_UNSIGNED_INT, (void*)indexAt,
                             GLint(at / sizeof(Vertex)));
    applyProgram();
}

void GlBackend::blit(const Fbo& from, const Rectf& box) {
    // The box corners are truncated to integers, and source and destination are the same box, so
    // nothing is scaled.
    const auto x1 = GLint(box.x1), y1 = GLint(box.y1), x2 = GLint(box.x2), y2 = GLint(box.y2);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.getId());
    glBlitFramebuffer(x1, y1, x2, y2, x1, y1, x2, y2, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binding GL_FRAMEBUFFER sets both the read and draw bindings, which undoes the read binding
    // made above.
    applyFramebuffer();
}

void GlBackend::drawUnitQuadParts(const GlslProg& prog, const std::vector<glm::vec2>& corners) {
    const glm::vec4 c = state().color.toVec();
    std::vector<Vertex> vertices;
    // Each pair of corners gives six vertices; a trailing corner without a partner is ignored.
    vertices.reserve(corners.size() / 2 * 6);
    for (size_t i = 0; i + 1 < corners.size(); i += 2) {
        const glm::vec2 a = corners[i], b = corners[i + 1];
        // Corners a (0, 0) and b (0.5, 1) give q = (0, 0), (0.5, 0), (0, 1), (0.5, 1), which are
        // drawn as triangles 0-1-2 and 2-1-3.
        const glm::vec2 q[4] = {a, {b.x, a.y}, {a.x, b.y}, b};
        for (int k : {0, 1, 2, 2, 1, 3})
            vertices.push_back({q[k], q[k], c}); // read where drawn, as the whole square is
    }
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    size_t at = stream(vertices.data(), vertices.size() * sizeof(Vertex), GL_ARRAY_BUFFER);
    useForDraw(prog, prog.getUniformLocation(kMvpUniform));
    glDrawArrays(GL_TRIANGLES, GLint(at / sizeof(Vertex)), GLsizei(vertices.size()));
    applyProgram();
}

void GlBackend::drawUnitQuad(const std::vector<glm::vec2>& parts) {
    const auto& prog = state().program;
    // Without a bound program that has a handle, nothing is drawn.
    if (!prog || !prog->getHandle())
        return;
    if (!parts.empty()) {
        drawUnitQuadParts(*prog, parts);
        return;
    }
    glBindVertexArray(mQuadVao);
    const glm::vec4 c = state().color.toVec();
    // Attribute 2 is disabled in mQuadVao, so this constant is the colour the program reads at
    // every corner.
    glVertexAttrib4f(2, c.r, c.g, c.b, c.a);
    useForDraw(*prog, prog->getUniformLocation(kMvpUniform));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The streaming VAO is bound again, because the other draws expect it.
    glBindVertexArray(mVao);
    applyProgram();
}

void GlBackend::draw(const Primitive& p) {
    if (!targetDrawable())
        return;
    switch (p.kind) {
    case PrimitiveKind::Mesh:
        if (p.mesh)
            drawMesh(*p.mesh);
        break;
    case PrimitiveKind::UnitQuad:
        drawUnitQuad(p.points);
        break;
    case PrimitiveKind::Blit:
        // A blit from an incomplete source is skipped.
        if (p.source && p.source->isComplete())
            blit(*p.source, p.rect);
        break;
    case PrimitiveKind::Texture:
        // Texture draws always use the stock texture program on unit 0, whatever program the state
        // has bound.
        drawGeometry(tessellate(p, state().color.toVec()), true, p.texture, getModelViewProjection());
        break;
    default: {
        Geometry g = tessellate(p, state().color.toVec());
        // Line geometry goes through the pixel-space line path; everything else goes through the
        // colour program with the current MVP.
        if (isLineMode(g.mode))
            drawLines(g);
        else
            drawGeometry(g, false, nullptr, getModelViewProjection());
        break;
    }
    }
    detail::checkErrors("gl::draw");
}

} // namespace velmor::gl
