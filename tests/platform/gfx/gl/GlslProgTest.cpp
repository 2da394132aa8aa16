/*
 * Tests GlslProg: building programs from source or files, setting uniforms, and binding with
 * ScopedGlslProg and ScopedTextureBind. Bad shaders, missing files and out-of-range texture units
 * must raise exceptions. kVertex places a unit quad at uOffset plus uScale times each corner, so
 * two uniforms fix a quad's pixel box. kFragment outputs uColor, or the unit 0 texture when
 * uUseTexture is 1. All the work runs inside drawFrame, where a context is current.
 */
#include "DrawApp.h"

#include "platform/gfx/Fbo.h"
#include "platform/gfx/GlslProg.h"
#include "platform/gfx/Texture.h"
#include "tests/support/TempDir.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// The position passes through uModelViewProjection, which the drawing code fills in, so uOffset
// and uScale are in window points.
const char* kVertex = R"(#version 150
uniform mat4 uModelViewProjection;
uniform vec2 uOffset;
uniform vec2 uScale;
in vec4 aPosition;
in vec2 aTexCoord0;
out vec2 vTexCoord;
void main() {
    gl_Position = uModelViewProjection * vec4(uOffset + uScale * aPosition.xy, 0.0, 1.0);
    vTexCoord = aTexCoord0;
}
)";

const char* kFragment = R"(#version 150
uniform vec4 uColor;
uniform sampler2D uTex0;
uniform int uUseTexture;
in vec2 vTexCoord;
out vec4 oColor;
void main() { oColor = uUseTexture == 1 ? texture(uTex0, vTexCoord) : uColor; }
)";

} // namespace

class Programs : public DrawFixture {};

TEST_F(Programs, UnitQuadDrawsThroughTheBoundProgramWithItsUniforms) {
    gl::GlslProgRef seen;
    Surface8u s = drawFrame([&] {
        auto prog = gl::GlslProg::create(kVertex, kFragment);
        gl::ScopedGlslProg bind(prog);
        // getCurrentGlslProg yields a pointer to a const program. The cast lets this copy outlive
        // the lambda and be inspected after the frame.
        seen = std::const_pointer_cast<gl::GlslProg>(gl::getCurrentGlslProg());
        // Offset (8, 4) with scale (16, 10) covers pixels 8..23 across and 4..13 down, checked at
        // 23,13 and 24,13.
        prog->uniform("uOffset", glm::vec2(8, 4));
        prog->uniform("uScale", glm::vec2(16, 10));
        prog->uniform("uColor", ColorA(1, 0, 1, 1));
        prog->uniform("uUseTexture", 0);
        prog->uniform("uNotThere", 3.f); // ignored
        gl::drawUnitQuad();
        // Stock drawing in the same scope leaves the program bound.
        gl::color(Color(0, 1, 0));
        gl::drawSolidRect(Rectf(40, 40, 44, 44));
        EXPECT_EQ(gl::getCurrentGlslProg(), prog);
    });
    EXPECT_TRUE(near(px(s, 8, 4), {1, 0, 1, 1}));
    EXPECT_TRUE(near(px(s, 23, 13), {1, 0, 1, 1}));
    EXPECT_TRUE(near(px(s, 24, 13), kBlack));
    EXPECT_TRUE(near(px(s, 42, 42), kGreen));
    // The binding ends with its scope, so no program is bound after the frame.
    EXPECT_EQ(gl::getCurrentGlslProg(), nullptr);
    ASSERT_TRUE(seen);
    // seen keeps the program alive after the frame, and its handle is still non-zero.
    EXPECT_NE(seen->getHandle(), 0u);
}

TEST_F(Programs, UniformsSetOnAnUnboundProgramLandOnIt) {
    Surface8u s = drawFrame([&] {
        auto a = gl::GlslProg::create(kVertex, kFragment);
        auto b = gl::GlslProg::create(kVertex, kFragment);
        gl::ScopedGlslProg bind(a);
        b->uniform("uColor", ColorA(0, 0, 1, 1)); // b is not bound: a keeps its own values
        a->uniform("uColor", ColorA(1, 0, 0, 1));
        for (auto& p : {a, b}) {
            p->uniform("uScale", glm::vec2(10, 10));
            p->uniform("uUseTexture", 0);
        }
        a->uniform("uOffset", glm::vec2(0, 0));
        b->uniform("uOffset", glm::vec2(20, 0));
        gl::drawUnitQuad();
        // Binding b afterwards draws with b's own uniforms: blue at 20..29, while a's quad is red
        // at 0..9.
        gl::ScopedGlslProg bindB(b);
        gl::drawUnitQuad();
    });
    EXPECT_TRUE(near(px(s, 5, 5), kRed));
    EXPECT_TRUE(near(px(s, 25, 5), kBlue));
}

TEST_F(Programs, CompileErrorThrowsWithTheLog) {
    drawFrame([] {
        try {
            gl::GlslProg::create(
                kVertex, "#version 150\nout vec4 oColor;\nvoid main() { oColor = undeclaredThing; }\n");
            ADD_FAILURE() << "no exception";
        } catch (const gl::GlslProgCompileException& e) {
            std::string what = e.what();
            // The message must name the shader stage and the undeclared identifier from the
            // compiler log.
            EXPECT_NE(what.find("fragment"), std::string::npos) << what;
            EXPECT_NE(what.find("undeclaredThing"), std::string::npos) << what;
        }
    });
}

TEST_F(Programs, LinkErrorThrowsAndIsAPlatformException) {
    const char* fragmentWithoutMain =
        "#version 150\nout vec4 oColor;\nvoid helper() { oColor = vec4(1.0); }\n";
    drawFrame(
        [&] { EXPECT_THROW(gl::GlslProg::create(kVertex, fragmentWithoutMain), gl::GlslProgLinkException); });
    drawFrame([&] { EXPECT_THROW(gl::GlslProg::create(kVertex, fragmentWithoutMain), Exception); });
}

TEST_F(Programs, FromFilesAndMissingFile) {
    TempDir temp;
    const boost::filesystem::path& dir = temp.path();
    temp.makeFile("a.vert", kVertex);
    temp.makeFile("a.frag", kFragment);
    drawFrame([&] {
        EXPECT_NE(gl::GlslProg::createFromFiles(dir / "a.vert", dir / "a.frag")->getHandle(), 0u);
        EXPECT_THROW(gl::GlslProg::createFromFiles(dir / "a.vert", dir / "missing.frag"),
                     gl::GlslProgException);
        // A directory given as the vertex path fails in the same way as a missing file.
        EXPECT_THROW(gl::GlslProg::createFromFiles(dir, dir / "a.frag"), gl::GlslProgException);
    });
}

TEST_F(Programs, TexturesBoundPerUnitAndRestored) {
    const char* twoUnits = R"(#version 150
uniform sampler2D uTex0;
uniform sampler2D uTex1;
in vec2 vTexCoord;
out vec4 oColor;
void main() { oColor = texture(uTex0, vTexCoord) + texture(uTex1, vTexCoord); }
)";
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        // false means no alpha, so each pixel takes three bytes.
        Surface8u s(2, 2, false);
        for (int i = 0; i < 4; ++i) {
            s.getData()[i * 3] = r;
            s.getData()[i * 3 + 1] = g;
            s.getData()[i * 3 + 2] = b;
        }
        return s;
    };
    Surface8u s = drawFrame([&] {
        auto red = gl::Texture2d::create(solid(255, 0, 0));
        auto blue = gl::Texture2d::create(solid(0, 0, 255));
        auto prog = gl::GlslProg::create(kVertex, twoUnits);
        // Uniforms are set while the program is unbound; the previous test shows they still land
        // on it.
        prog->uniform("uTex0", 0);
        prog->uniform("uTex1", 1);
        prog->uniform("uOffset", glm::vec2(0, 0));
        prog->uniform("uScale", glm::vec2(20, 20));
        {
            gl::ScopedTextureBind t1(blue, 1);
            // Unit 1 is bound before unit 0. The shader adds both textures, so red plus blue gives
            // magenta at 10,10.
            gl::ScopedTextureBind t0(red, 0);
            gl::ScopedGlslProg bind(prog);
            gl::drawUnitQuad();
            // A stock texture draw in between uses unit 0 and puts the binding back.
            gl::draw(blue, Rectf(40, 0, 50, 10));
            EXPECT_EQ(gl::state().textures[0], red);
        }
        // After the scope, unit 1 is empty again.
        EXPECT_EQ(gl::state().textures[1], nullptr);
        // Units run from 0 to kMaxTextureUnits - 1, so one past the last must throw.
        EXPECT_THROW(gl::ScopedTextureBind(red, gl::kMaxTextureUnits), Exception);
    });
    EXPECT_TRUE(near(px(s, 10, 10), {1, 0, 1, 1}));
    EXPECT_TRUE(near(px(s, 45, 5), kBlue));
}

