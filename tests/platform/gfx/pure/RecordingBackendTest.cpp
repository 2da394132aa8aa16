/*
 * Checks a backend that stores draw calls as DrawRecords instead of issuing GL. ScopedBackend
 * routes the gl:: functions to it for the length of a scope. Each draw call snapshots the current
 * colour, model matrix, blend, scissor, colour mask, framebuffer and program into its record, and
 * state changes alone add no record. Textures, framebuffers and programs made while it is active
 * get handle 0 but keep their sizes and flags.
 */
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/GlslProg.h"
#include "platform/gfx/PolyLine.h"
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

using namespace velmor;

// State set by scoped objects is captured when the draw happens and restored when the block ends,
// so the second rect sees defaults again. viewRect maps the rect through the model matrix: (0, 0,
// 5, 5) translated by (10, 20) becomes (10, 20, 15, 25). The additive blend shows as a destination
// factor of One.
TEST(RecordingBackend, RecordsColourMatrixAndState) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    gl::setMatricesWindow(100, 50);
    gl::color(1, 0, 0, 0.5f);
    {
        gl::ScopedModelMatrix m;
        gl::translate(glm::vec2(10, 20));
        gl::ScopedBlendAdditive blend;
        gl::ScopedScissor scissor({1, 2}, {3, 4});
        gl::ScopedColorMask mask(gl::ColorMask{false, true, false, false});
        gl::drawSolidRect(Rectf(0, 0, 5, 5));
    }
    gl::drawStrokedRect(Rectf(1, 1, 2, 2), 2);

    ASSERT_EQ(rec.records().size(), 2u);
    const gl::DrawRecord& a = rec.records()[0];
    EXPECT_EQ(a.kind(), gl::PrimitiveKind::SolidRect);
    EXPECT_EQ(a.color, ColorA(1, 0, 0, 0.5f));
    EXPECT_EQ(a.viewRect(), Rectf(10, 20, 15, 25));
    EXPECT_EQ(a.blend.dst, gl::BlendFactor::One);
    EXPECT_TRUE(a.scissor.enabled);
    EXPECT_EQ(a.scissor.size, glm::ivec2(3, 4));
    EXPECT_EQ(a.colorMask, (gl::ColorMask{false, true, false, false}));

    const gl::DrawRecord& b = rec.records()[1];
    EXPECT_EQ(b.primitive.lineWidth, 2);
    EXPECT_EQ(b.viewRect(), Rectf(1, 1, 2, 2));
    EXPECT_EQ(b.blend, gl::BlendState());
    EXPECT_FALSE(b.scissor.enabled);
    EXPECT_EQ(b.colorMask, gl::ColorMask());
}

// A texture built from a Surface8u is top-down, while an FBO's colour texture is not. An empty
// surface throws TextureException, and a zero-width FBO reports itself incomplete. Shader sources
// are never compiled, and setting a uniform does nothing.
TEST(RecordingBackend, ObjectsWithoutAContextKeepTheirSizes) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    auto tex = gl::Texture2d::create(Surface8u(30, 20, true));
    EXPECT_EQ(tex->getId(), 0u);
    EXPECT_EQ(tex->getSize(), glm::ivec2(30, 20));
    EXPECT_TRUE(tex->isTopDown());
    EXPECT_THROW(gl::Texture2d::create(Surface8u()), gl::TextureException);
    auto fbo = gl::Fbo::create(40, 10);
    EXPECT_TRUE(fbo->isComplete());
    ASSERT_TRUE(fbo->getColorTexture());
    EXPECT_FALSE(fbo->getColorTexture()->isTopDown());
    EXPECT_FALSE(gl::Fbo::create(0, 10)->isComplete());
    auto prog = gl::GlslProg::create("not checked", "without a context");
    EXPECT_EQ(prog->getHandle(), 0u);
    prog->uniform("uAnything", 1.f); // no effect, no failure

    {
        gl::ScopedFramebuffer target(fbo);
        gl::ScopedGlslProg bind(prog);
        gl::color(Color(1, 1, 0));
        gl::draw(tex, Rectf(0, 0, 15, 10));
        gl::drawUnitQuad();
        gl::clear(ColorA(0, 0, 0, 1));
    }
    // Drawing a null texture ref adds no record, so the count stays at 3.
    gl::draw(gl::Texture2dRef(), Rectf(0, 0, 1, 1)); // no texture: nothing
    ASSERT_EQ(rec.records().size(), 3u);
    const gl::DrawRecord& t = rec.records()[0];
    EXPECT_EQ(t.kind(), gl::PrimitiveKind::Texture);
    EXPECT_EQ(t.primitive.texture, tex);
    // With no source area given, texArea spans the whole 30x20 texture.
    EXPECT_EQ(t.primitive.texArea, Rectf(0, 0, 30, 20));
    EXPECT_EQ(t.framebuffer, fbo.get());
    EXPECT_EQ(t.program, prog.get());
    EXPECT_EQ(t.color, ColorA(1, 1, 0, 1));
    EXPECT_EQ(rec.records()[1].kind(), gl::PrimitiveKind::UnitQuad);
    EXPECT_TRUE(rec.records()[2].isClear);
    // Leaving the scopes restores the null framebuffer and program.
    EXPECT_EQ(gl::state().framebuffer, nullptr);
    EXPECT_EQ(gl::state().program, nullptr);
}

// Meshes, rounded rects, circles and polylines are stored as the parameters they were drawn with,
// not as triangles. recordsOf filters the records by kind.
TEST(RecordingBackend, ShapesMeshesAndPolylinesAreKeptWhole) {
    gl::RecordingBackend rec;
    gl::ScopedBackend scope(rec);
    TriMesh mesh;
    mesh.appendPosition({0, 0});
    mesh.appendPosition({1, 0});
    mesh.appendPosition({0, 1});
    for (int i = 0; i < 3; ++i)
        mesh.appendColorRgba(ColorA(0, 1, 0, 0.5f));
    mesh.appendTriangle(0, 1, 2);
    gl::draw(mesh);
    mesh.clear(); // the record holds a copy
    gl::drawSolidRoundedRect(Rectf(0, 0, 10, 10), 3);
    gl::drawStrokedCircle({5, 5}, 10.4f, 1.5f);
    gl::drawSolid(PolyLine2f({{0, 0}, {1, 0}, {0, 1}}));
    gl::draw(PolyLine2f({{0, 0}, {1, 0}, {0, 1}}, true));

    ASSERT_EQ(rec.count(gl::PrimitiveKind::Mesh), 1u);
    const gl::DrawRecord m = rec.recordsOf(gl::PrimitiveKind::Mesh)[0];
    ASSERT_TRUE(m.mesh);
    EXPECT_EQ(m.mesh->getNumTriangles(), 1u);
    EXPECT_EQ(m.mesh->getColors()[2], ColorA(0, 1, 0, 0.5f));
    EXPECT_EQ(rec.recordsOf(gl::PrimitiveKind::SolidRoundedRect)[0].primitive.radius, 3);
    const gl::DrawRecord ring = rec.recordsOf(gl::PrimitiveKind::StrokedCircle)[0];
    EXPECT_EQ(ring.primitive.lineWidth, 1.5f);
    EXPECT_EQ(ring.primitive.radius, 10.4f);
    EXPECT_EQ(rec.recordsOf(gl::PrimitiveKind::SolidPolyLine)[0].primitive.points.size(), 3u);
    EXPECT_TRUE(rec.recordsOf(gl::PrimitiveKind::PolyLine)[0].primitive.closed);

    // A mesh with positions but no matching colours is rejected with Exception when drawn.
    TriMesh bad;
    bad.appendPosition({0, 0});
    EXPECT_THROW(gl::draw(bad), Exception); // a colour missing
}

// An inner ScopedBackend starts from fresh state, with a white colour and an identity model
// matrix. Leaving it restores the outer colour and keeps the outer pushed matrix, so the outer
// draw sits shifted by (5, 5).
TEST(RecordingBackend, ScopesNestAndRestoreStateAndMatrices) {
    gl::RecordingBackend outer, inner;
    gl::ScopedBackend a(outer);
    gl::color(Color(1, 0, 0));
    gl::pushModelMatrix();
    gl::translate(glm::vec2(5, 5));
    {
        gl::ScopedBackend b(inner);
        EXPECT_EQ(gl::getColor(), ColorA::white());
        EXPECT_EQ(gl::getModelMatrix(), glm::mat4(1));
        gl::color(Color(0, 0, 1));
        gl::drawSolidRect(Rectf(0, 0, 1, 1));
    }
    EXPECT_EQ(&gl::backend(), &outer);
    EXPECT_EQ(gl::getColor(), ColorA(1, 0, 0, 1));
    gl::drawSolidRect(Rectf(0, 0, 1, 1));
    gl::popModelMatrix(); // the pushed level survived the inner scope
    EXPECT_EQ(inner.records().size(), 1u);
    ASSERT_EQ(outer.records().size(), 1u);
    EXPECT_EQ(outer.records()[0].viewRect(), Rectf(5, 5, 6, 6));
}
