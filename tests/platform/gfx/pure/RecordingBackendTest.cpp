#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Draw.h"

#include <gtest/gtest.h>

using namespace velmor;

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

    const gl::DrawRecord& b = rec.records()[1];
    EXPECT_EQ(b.primitive.lineWidth, 2);
    EXPECT_EQ(b.viewRect(), Rectf(1, 1, 2, 2));
    EXPECT_EQ(b.blend, gl::BlendState());
    EXPECT_FALSE(b.scissor.enabled);
}
