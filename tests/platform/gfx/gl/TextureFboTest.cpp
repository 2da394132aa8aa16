/*
 * Draws textures and framebuffers through a live GL context and checks the colours that reach the
 * window. Each test runs its drawing inside drawFrame and checks the returned Surface8u at chosen
 * points. Test pictures are four solid quadrants, so a flipped or mirrored draw shows up as the
 * wrong colour at a quadrant centre. Framebuffers are drawn into under scoped framebuffer,
 * viewport and matrix guards, then their colour textures are drawn to the window. Where the
 * wrapper could hide the truth, raw GL calls (glGetTexImage, glGetIntegerv) read back what the
 * driver holds.
 */
#include "DrawApp.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <vector>

#include "platform/gfx/Fbo.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/ImageIo.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"

#include "tests/support/ImageEncode.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// Four solid quadrants: red, green on top; blue, white below.
Surface8u quadrants(int w, int h, bool alpha) {
    Surface8u s(w, h, alpha);
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s.pixel(x, y);
            // Picks the quadrant from the row half and column half. For 64 x 48, pixel (40, 30)
            // gives (60 / 48) * 2 + 80 / 64 = 1 * 2 + 1 = 3, which is white.
            std::copy_n(colours[(y * 2 / h) * 2 + x * 2 / w], 3, p);
            // Alpha is made opaque, so the alpha version draws the same colours as the plain one.
            if (alpha)
                p[3] = 255;
        }
    return s;
}

// Quadrant centres of a 64 x 48 window covered by a quadrant picture.
void expectUpright(const Surface8u& s) {
    // The sample points are the quadrant centres: a quarter and three quarters of 64 across, and
    // of 48 down.
    EXPECT_TRUE(near(px(s, 16, 12), kRed));
    EXPECT_TRUE(near(px(s, 48, 12), kGreen));
    EXPECT_TRUE(near(px(s, 16, 36), kBlue));
    EXPECT_TRUE(near(px(s, 48, 36), kWhite));
}

} // namespace

class Textures : public DrawFixture {};

TEST_F(Textures, DecodedImageDrawsUpright) {
    for (bool alpha : {false, true}) {
        // Going through PNG bytes and loadImage means the row order of the decoder is tested along
        // with the texture upload.
        std::vector<uint8_t> png = encodePng(quadrants(64, 48, alpha));
        Surface8u decoded = loadImage(png.data(), png.size());
        ASSERT_EQ(decoded.hasAlpha(), alpha);
        Surface8u s = drawFrame([&] {
            auto tex = gl::Texture2d::create(decoded);
            // Decoded images are stored top row first, and the draw must still put red at the top
            // left.
            EXPECT_TRUE(tex->isTopDown());
            EXPECT_NE(tex->getId(), 0u);
            gl::draw(tex, Rectf(0, 0, 64, 48));
        });
        expectUpright(s);
    }
}

TEST_F(Textures, AreaOfATextureAtItsPixelSize) {
    Surface8u s = drawFrame([&] {
        auto tex = gl::Texture2d::create(quadrants(64, 48, true));
        // The top-right quadrant (green) at its own size, then the whole picture scaled down.
        gl::draw(tex, Rectf(32, 0, 64, 24), Rectf(0, 0, 32, 24));
        // The whole texture is drawn at half size. Window (40, 30) lies 8, 6 into it, which maps
        // to texture (16, 12), red. Window (56, 42) maps to (48, 36), white.
        gl::draw(tex, Rectf(32, 24, 64, 48));
    });
    EXPECT_TRUE(near(px(s, 16, 12), kGreen));
    EXPECT_TRUE(near(px(s, 40, 30), kRed));
    EXPECT_TRUE(near(px(s, 56, 42), kWhite));
}

TEST_F(Textures, TintedByTheCurrentColour) {
    Surface8u white(4, 4, true);
    // There are 4 x 4 pixels of 4 channels each, all set to 255.
    std::fill_n(white.getData(), 4 * 4 * 4, uint8_t(255));
    Surface8u s = drawFrame([&] {
        gl::color(Color(1, 0.5f, 0));
        gl::draw(gl::Texture2d::create(white), Rectf(0, 0, 64, 48));
    });
    // White texels are multiplied by the current colour. The tolerance is 3 steps because 0.5 may
    // round to 127 or 128.
    EXPECT_TRUE(near(px(s, 30, 30), {1, 0.5f, 0, 1}, 3.f / 255));
}

TEST_F(Textures, FboColourTextureDrawsUpright) {
    Surface8u s = drawFrame([] {
        auto fbo = gl::Fbo::create(64, 48);
        ASSERT_TRUE(fbo->isComplete());
        // An FBO's colour texture is stored bottom row first, yet the draw below must still show
        // red at the top.
        EXPECT_FALSE(fbo->getColorTexture()->isTopDown());
        {
            // These guards restore the window framebuffer, viewport and matrices at the end of the
            // block, before the texture is drawn to the window.
            gl::ScopedFramebuffer target(fbo);
            gl::ScopedViewport vp({0, 0}, fbo->getSize());
            gl::ScopedMatrices m;
            gl::setMatricesWindow(fbo->getSize());
            gl::clear(ColorA(0, 0, 1, 1)); // bottom half stays blue
            gl::color(Color(1, 0, 0));
            // With window matrices, y = 0 is the top, so rows 0..24 are the top half.
            gl::drawSolidRect(Rectf(0, 0, 64, 24)); // top half red
        }
        gl::color(Color::white());
        gl::draw(fbo->getColorTexture(), Rectf(0, 0, 64, 48));
    });
    EXPECT_TRUE(near(px(s, 32, 5), kRed));
    EXPECT_TRUE(near(px(s, 32, 42), kBlue));
}

TEST_F(Textures, SixteenBitTargetsStartBlackAndKeepWhatEightBitOnesRoundAway) {
    // A hundred additions of a tenth of a step: an 8-bit target rounds each to nothing, a 16-bit
    // one keeps their sum (ten steps), clipped at 1 as 8-bit targets are.
    auto addInto = [](const gl::FboRef& fbo, float grey, int times) {
        gl::ScopedFramebuffer target(fbo);
        gl::ScopedViewport vp({0, 0}, fbo->getSize());
        gl::ScopedMatrices m;
        gl::setMatricesWindow(fbo->getSize());
        // Additive blending, so each draw adds its grey to what the target already holds.
        gl::ScopedBlend add(gl::BlendFactor::One, gl::BlendFactor::One);
        gl::color(Color::gray(grey));
        for (int i = 0; i < times; ++i)
            gl::drawSolidRect(Rectf(0, 0, 32, 48)); // the left half
    };
    Surface8u s = drawFrame([&] {
        const auto fine = gl::Texture2d::Format().channels(gl::Texture2d::Format::Channels::Short);
        auto byte = gl::Fbo::create(64, 48);
        auto shortA = gl::Fbo::create(64, 48, gl::Fbo::Format().colorTexture(fine));
        auto shortB = gl::Fbo::create(64, 48, gl::Fbo::Format().colorTexture(fine));
        ASSERT_TRUE(byte->isComplete() && shortA->isComplete() && shortB->isComplete());
        // 0.1 / 255 per draw: an 8-bit target rounds each addition to zero, so this stays black.
        addInto(byte, 0.1f / 255, 100);
        // A 16-bit target keeps 100 * 0.1 / 255 = 10 / 255, which shows as step 10 when drawn to
        // the window.
        addInto(shortA, 0.1f / 255, 100);
        // Two draws of 0.6 sum to 1.2, which is clipped to 1, so this is white.
        addInto(shortB, 0.6f, 2);
        gl::color(Color::white());
        // The three targets are drawn into bands 16 rows high, which are sampled at their middle
        // rows 8, 24 and 40.
        gl::draw(byte->getColorTexture(), Rectf(0, 0, 64, 16));
        gl::draw(shortA->getColorTexture(), Rectf(0, 16, 64, 32));
        gl::draw(shortB->getColorTexture(), Rectf(0, 32, 64, 48));
    });
    EXPECT_TRUE(near(px(s, 8, 8), kBlack, 0.5f / 255));
    EXPECT_TRUE(near(px(s, 8, 24), glm::vec4(10.f / 255, 10.f / 255, 10.f / 255, 1)));
    EXPECT_TRUE(near(px(s, 8, 40), kWhite, 0.5f / 255));
    for (int y : {8, 24, 40}) // the right halves were never drawn
        EXPECT_TRUE(near(px(s, 56, y), kBlack, 0.5f / 255)) << y;
}

namespace {

// Every value of a texture's base level as the driver holds it, widened to 16 bits (RGBA).
std::vector<uint16_t> readBack(const gl::Texture2d& texture) {
    // Starts at 1, not 0, so a read that writes nothing counts as lit and cannot pass for a zeroed
    // texture.
    std::vector<uint16_t> values(size_t(texture.getWidth()) * size_t(texture.getHeight()) * 4, 1);
    GLint bound = 0;
    // The caller's 2D binding is saved here and restored after the read, so reading leaves GL
    // state as it found it.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture.getId());
    // A pack alignment of 1 means no row padding, so width * height * 4 values fill the vector
    // exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_SHORT, values.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return values;
}

} // namespace

// Memory a texture gave back still holds its pixels; a texture made after it, of either channel
// size and with or without alpha, holds none of them.
TEST_F(Textures, FreshTexturesHoldZerosWhateverTheirChannels) {
    using Channels = gl::Texture2d::Format::Channels;
    drawFrame([] {
        for (Channels channels : {Channels::Byte, Channels::Short}) {
            for (bool alpha : {true, false}) {
                const auto format = gl::Texture2d::Format().channels(channels);
                Surface8u white(20, 10, alpha);
                std::fill_n(white.getData(), white.getRowBytes() * 10, uint8_t(255));
                // Several rounds give the driver repeated chances to hand the freed white memory
                // to the next texture.
                for (int round = 0; round < 4; ++round) {
                    // The white texture is a temporary whose ref ends with this statement, so its
                    // memory may be handed back before the next create.
                    gl::Texture2d::create(20, 10, format, alpha)->update(white);
                    const auto fresh = gl::Texture2d::create(20, 10, format, alpha);
                    const std::vector<uint16_t> values = readBack(*fresh);
                    // For 20 x 10 there are 800 values. With alpha, all must be zero. Without
                    // alpha, the 200 alpha values read back as one and the rest must be zero.
                    const size_t lit = size_t(
                        std::count_if(values.begin(), values.end(), [&](uint16_t v) { return v != 0; }));
                    // Without alpha the driver reads alpha back as one.
                    EXPECT_EQ(lit, alpha ? 0u : values.size() / 4)
                        << (channels == Channels::Short ? "16" : "8") << "-bit, alpha " << alpha << ", round "
                        << round;
                }
            }
        }
    });
}

TEST_F(Textures, UpdateReplacesPixelsAndChecksSize) {
    Surface8u s = drawFrame([] {
        Surface8u red(2, 2, false);
        // Sets byte i * 3, the red channel of each of the four 3-byte pixels.
        for (int i = 0; i < 4; ++i)
            red.getData()[i * 3] = 255;
        auto tex = gl::Texture2d::create(quadrants(2, 2, false), gl::Texture2d::Format().mipmap());
        tex->update(red);
        // A width mismatch throws, and so does an alpha mismatch on the next line. Neither may
        // disturb the red pixels already uploaded.
        EXPECT_THROW(tex->update(Surface8u(3, 2, false)), gl::TextureException);
        EXPECT_THROW(tex->update(Surface8u(2, 2, true)), gl::TextureException);
        gl::draw(tex, Rectf(0, 0, 64, 48));
    });
    // (48, 36) was the white quadrant, so red here shows the good update took effect and the
    // failed ones did not.
    EXPECT_TRUE(near(px(s, 48, 36), kRed));
}

TEST_F(Textures, IncompleteFboIsReportedAndIgnored) {
    // The count is taken before the frame, so incomplete FBOs must be bound and drawn into without
    // raising any GL error.
    unsigned errorsBefore = gl::detail::errorCount();
    Surface8u s = drawFrame([] {
        for (auto fbo : {gl::Fbo::create(0, 10), gl::Fbo::create(1 << 20, 4)}) {
            EXPECT_FALSE(fbo->isComplete());
            EXPECT_NE(fbo->getStatus(), "complete");
            EXPECT_EQ(fbo->getColorTexture(), nullptr);
            // Binding an incomplete FBO must be harmless. Its clear and rect reach neither it nor
            // the window, which (30, 30) staying black confirms.
            gl::ScopedFramebuffer target(fbo);
            gl::clear(ColorA(1, 0, 0, 1));
            gl::drawSolidRect(Rectf(0, 0, 10, 10));
        }
        gl::color(Color(0, 1, 0));
        gl::drawSolidRect(Rectf(0, 0, 8, 8)); // the window is bound again
    });
    EXPECT_TRUE(near(px(s, 4, 4), kGreen));
    EXPECT_TRUE(near(px(s, 30, 30), kBlack));
    EXPECT_EQ(gl::detail::errorCount(), errorsBefore);
}

TEST_F(Textures, RecordingScopeInsideAFrameLeavesGlBindingsAsTheStateSays) {
    // Starts at -1, so the final check also proves the frame callback ran and stored a real
    // texture id.
    GLint bound = -1;
    drawFrame([&] {
        auto outer = gl::Texture2d::create(quadrants(2, 2, true));
        // Binds outer to unit 0 for the rest of the frame. This is the binding GL must show again
        // after the recording scope.
        gl::ScopedTextureBind keep(outer, 0);
        {
            // While the scope is active, drawing state is recorded in rec, and the inner binds
            // happen within that recorded state.
            gl::RecordingBackend rec;
            gl::ScopedBackend scope(rec);
            auto inner = gl::Texture2d::create(quadrants(2, 2, true));
            gl::ScopedTextureBind t(inner, 0);
            gl::Texture2d::create(quadrants(2, 2, false)); // rebinds unit 0 in GL as the scope's state says
        }
        // The active unit is selected first, because GL_TEXTURE_BINDING_2D reports the binding of
        // the active unit only.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), outer->getId());
    });
    EXPECT_GT(bound, 0);
}
