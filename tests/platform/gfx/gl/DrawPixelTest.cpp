/*
 * Pixel tests of the stock 2D drawing calls. Each test hands drawFrame a lambda that draws over a
 * black frame, then samples single pixels with px. near compares the colour channels within about
 * one 8-bit step. The fixture also fails any test that raises a GL error. Coordinates are window
 * points from the top left, and at scale 2 each point covers two pixels each way.
 */
#include "DrawApp.h"

#include "platform/core/Exception.h"
#include "platform/gfx/PolyLine.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TriMesh.h"

using namespace velmor;
using namespace velmor::test;

using DrawPixels = DrawFixture;

TEST_F(DrawPixels, SolidRectCoversExactlyItsPixels) {
    Surface8u s = drawFrame([] {
        gl::color(Color::white());
        gl::drawSolidRect(Rectf(10, 10, 30, 20));
    });
    // Right and bottom edges are exclusive: (10,10)-(30,20) lights pixels 10..29 across and 10..19
    // down. The black checks sit one pixel outside each edge.
    EXPECT_TRUE(near(px(s, 10, 10), kWhite));
    EXPECT_TRUE(near(px(s, 29, 19), kWhite));
    EXPECT_TRUE(near(px(s, 9, 10), kBlack));
    EXPECT_TRUE(near(px(s, 30, 15), kBlack));
    EXPECT_TRUE(near(px(s, 15, 9), kBlack));
    EXPECT_TRUE(near(px(s, 15, 20), kBlack));
}

TEST_F(DrawPixels, PointsBecomeTwoPixelsAtScaleTwo) {
    Surface8u s = drawFrame(
        [] {
            gl::color(Color::white());
            gl::drawSolidRect(Rectf(10, 10, 30, 20));
        },
        {64, 48}, 2);
    // A 64x48 window at scale 2 reads back as 128x96, and the rectangle covers pixels 20..59 by
    // 20..39.
    ASSERT_EQ(s.getSize(), glm::ivec2(128, 96));
    EXPECT_TRUE(near(px(s, 20, 20), kWhite));
    EXPECT_TRUE(near(px(s, 59, 39), kWhite));
    EXPECT_TRUE(near(px(s, 19, 20), kBlack));
    EXPECT_TRUE(near(px(s, 60, 39), kBlack));
    EXPECT_TRUE(near(px(s, 59, 40), kBlack));
}

TEST_F(DrawPixels, WideStrokeIsCentredOnTheEdges) {
    // A 4-point stroke of (20, 10)-(50, 40): bands 18..22 and 48..52 across, 8..12 and 38..42 down.
    Surface8u s = drawFrame([] {
        gl::color(Color(0, 1, 0));
        gl::drawStrokedRect(Rectf(20, 10, 50, 40), 4);
    });
    // Pixel 21 is green and 22 black, so the left band covers 18..21; likewise 48..51 on the
    // right.
    EXPECT_TRUE(near(px(s, 18, 25), kGreen));
    EXPECT_TRUE(near(px(s, 21, 25), kGreen));
    EXPECT_TRUE(near(px(s, 17, 25), kBlack));
    EXPECT_TRUE(near(px(s, 22, 25), kBlack));
    EXPECT_TRUE(near(px(s, 51, 25), kGreen));
    EXPECT_TRUE(near(px(s, 52, 25), kBlack));
    EXPECT_TRUE(near(px(s, 35, 8), kGreen));
    EXPECT_TRUE(near(px(s, 35, 41), kGreen));
    // The middle stays black because a stroke does not fill.
    EXPECT_TRUE(near(px(s, 35, 25), kBlack));
}

TEST_F(DrawPixels, OnePixelStrokeTouchesOnlyTheOutline) {
    Surface8u s = drawFrame([] {
        gl::color(Color::white());
        // Edges on half-pixel coordinates pass through pixel centres, so a one-point stroke lights
        // exactly row 10 and column 10 without spreading into their neighbours.
        gl::drawStrokedRect(Rectf(10.5f, 10.5f, 30.5f, 20.5f));
    });
    EXPECT_TRUE(near(px(s, 20, 10), kWhite));
    EXPECT_TRUE(near(px(s, 10, 15), kWhite));
    EXPECT_TRUE(near(px(s, 20, 15), kBlack));
    EXPECT_TRUE(near(px(s, 20, 12), kBlack));
}

TEST_F(DrawPixels, DefaultBlendingIsSourceAlphaOverDestination) {
    Surface8u s = drawFrame([] {
        gl::color(Color::white());
        gl::drawSolidRect(Rectf(0, 0, 32, 48));
        gl::color(ColorA(1, 0, 0, 0.5f));
        gl::drawSolidRect(Rectf(0, 0, 32, 48));
        {
            // Additive blending sums the two half-blue draws into full blue.
            gl::ScopedBlendAdditive add;
            gl::color(ColorA(0, 0, 0.5f, 1));
            gl::drawSolidRect(Rectf(32, 0, 64, 48));
            gl::drawSolidRect(Rectf(32, 0, 64, 48));
        }
        // Back to the default after the scope.
        gl::color(ColorA(0, 1, 0, 0.25f));
        gl::drawSolidRect(Rectf(0, 24, 64, 48));
    });
    // The expected colours pass through more than one 8-bit rounding, so a wider tolerance is
    // used.
    const float tol = 3.f / 255;
    EXPECT_TRUE(near(px(s, 10, 10), {1, 0.5f, 0.5f, 1}, tol));
    EXPECT_TRUE(near(px(s, 40, 10), {0, 0, 1, 1}, tol));
    // Left half: white under half-alpha red gives (1, 0.5, 0.5), and a quarter green over it gives
    // 0.75 of that plus 0.25 green, (0.75, 0.625, 0.375). The right half turns full blue into (0,
    // 0.25, 0.75) the same way.
    EXPECT_TRUE(near(px(s, 10, 30), {0.75f, 0.625f, 0.375f, 1}, tol));
    EXPECT_TRUE(near(px(s, 40, 30), {0, 0.25f, 0.75f, 1}, tol));
}

TEST_F(DrawPixels, ScissorClipsDrawsAndClearsAndIsRestored) {
    Surface8u s = drawFrame([] {
        {
            // Framebuffer pixels from the bottom left: x 0..16, y 0..8 is the window's
            // bottom-left corner (rows 40..47 from the top).
            gl::ScopedScissor scissor({0, 0}, {16, 8});
            // The clear is clipped to the box too, and the white rect then covers the same box, so
            // no blue is left.
            gl::clear(ColorA(0, 0, 1, 1));
            gl::color(Color::white());
            gl::drawSolidRect(Rectf(0, 0, 64, 48));
        }
        gl::color(Color(1, 0, 0));
        // Drawn outside the old box after the scope ends; its red shows the scissor was lifted.
        gl::drawSolidRect(Rectf(60, 0, 64, 4));
    });
    EXPECT_TRUE(near(px(s, 0, 47), kWhite));
    EXPECT_TRUE(near(px(s, 15, 40), kWhite));
    // Column 16 and row 39 lie just outside the 16x8 box.
    EXPECT_TRUE(near(px(s, 16, 40), kBlack));
    EXPECT_TRUE(near(px(s, 15, 39), kBlack));
    EXPECT_TRUE(near(px(s, 62, 2), kRed));
}

TEST_F(DrawPixels, MeshUsesVertexColoursUntinted) {
    TriMesh mesh;
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(32, 0), glm::vec2(32, 48), glm::vec2(0, 48)}) {
        mesh.appendPosition(p);
        mesh.appendColorRgba(ColorA(1, 0, 0, 1));
    }
    mesh.appendTriangle(0, 1, 2);
    mesh.appendTriangle(2, 3, 0);
    Surface8u s = drawFrame([&] {
        // The mesh keeps its red vertex colours and ignores this colour. The rect blends this
        // half-alpha half blue to 0.5 * 0.5 = 0.25 blue over black.
        gl::color(ColorA(0, 0, 0.5f, 0.5f));
        gl::draw(mesh);
        gl::drawSolidRect(Rectf(32, 0, 64, 48)); // the current colour still applies to shapes
    });
    EXPECT_TRUE(near(px(s, 16, 24), kRed));
    EXPECT_TRUE(near(px(s, 48, 24), {0, 0, 0.25f, 1}, 3.f / 255));
}

TEST_F(DrawPixels, InvalidMeshIsRefused) {
    TriMesh mesh;
    mesh.appendPosition({0, 0});
    mesh.appendColorRgba(ColorA::white());
    // The triangle names vertices 1 and 2, but only one vertex exists.
    mesh.appendTriangle(0, 1, 2);
    bool threw = false;
    drawFrame([&] {
        // The exception is caught inside the frame, so the frame still finishes and the fixture's
        // GL error check still runs.
        try {
            gl::draw(mesh);
        } catch (const Exception&) {
            threw = true;
        }
    });
    EXPECT_TRUE(threw);
}

TEST_F(DrawPixels, CirclesRoundedRectsAndPolylines) {
    // A closed triangle with its right angle at (60, 5). Point (58, 7) lies inside it, and (42,
    // 20) lies below the edge from (40, 5) to (60, 25), outside it.
    PolyLine2f tri({{40, 5}, {60, 5}, {60, 25}}, true);
    Surface8u s = drawFrame([&] {
        gl::color(Color::white());
        gl::drawSolidCircle({15, 15}, 10);
        gl::drawStrokedCircle({15, 35}, 8, 3.f);
        gl::drawSolidRoundedRect(Rectf(30, 30, 60, 46), 6);
        gl::color(Color(0, 1, 0));
        gl::drawSolid(tri);
    });
    EXPECT_TRUE(near(px(s, 15, 15), kWhite));
    EXPECT_TRUE(near(px(s, 15, 6), kWhite));
    EXPECT_TRUE(near(px(s, 24, 24), kBlack)); // outside the circle, inside its box
    EXPECT_TRUE(near(px(s, 15, 27), kWhite)); // on the ring
    EXPECT_TRUE(near(px(s, 15, 35), kBlack)); // inside the ring
    EXPECT_TRUE(near(px(s, 45, 38), kWhite));
    EXPECT_TRUE(near(px(s, 30, 30), kBlack)); // a rounded corner
    EXPECT_TRUE(near(px(s, 58, 7), kGreen));
    EXPECT_TRUE(near(px(s, 42, 20), kBlack));
}

TEST_F(DrawPixels, ColorMaskKeepsTheOtherChannelsAndIsRestored) {
    Surface8u s = drawFrame([] {
        // Blending is off, so each draw replaces whatever channels it is allowed to write.
        gl::ScopedBlend noBlend(false);
        gl::color(Color(1, 0, 0));
        gl::drawSolidRect(Rectf(0, 0, 32, 48));
        {
            gl::ScopedColorMask greenOnly(gl::ColorMask{false, true, false, false});
            gl::color(Color(0, 1, 1));
            gl::drawSolidRect(Rectf(0, 0, 64, 24));
        }
        gl::color(Color(0, 0, 1));
        gl::drawSolidRect(Rectf(0, 40, 64, 48));
    });
    EXPECT_TRUE(near(px(s, 10, 10), {1, 1, 0, 1}));  // red kept, green written, blue not
    EXPECT_TRUE(near(px(s, 50, 10), {0, 1, 0, 1}));  // over black
    EXPECT_TRUE(near(px(s, 10, 30), {1, 0, 0, 1}));  // outside the masked draw
    EXPECT_TRUE(near(px(s, 10, 44), {0, 0, 1, 1}));  // every channel written again
}

TEST_F(DrawPixels, SwizzleShowsOneChannelAsGrey) {
    Surface8u s = drawFrame([] {
        // The true flag gives four bytes per pixel, and every pixel is set to 200, 100, 40, 255.
        Surface8u pixels(2, 2, true);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                uint8_t* p = pixels.getData() + (y * 2 + x) * 4;
                p[0] = 200, p[1] = 100, p[2] = 40, p[3] = 255;
            }
        auto tex = gl::Texture2d::create(pixels);
        gl::ScopedBlend noBlend(false);
        for (int c = 0; c < 3; ++c) {
            // Swizzle 0, 1 and 2 pick red, green and blue in turn, as the expected greys show,
            // while alpha is forced to one.
            const auto ch = gl::Swizzle(c);
            tex->setSwizzle({ch, ch, ch, gl::Swizzle::One});
            gl::draw(tex, Rectf(16 * float(c), 0, 16 * float(c + 1), 48));
        }
        // kNoSwizzle restores the texture's own channels for the last column.
        tex->setSwizzle(gl::kNoSwizzle);
        gl::draw(tex, Rectf(48, 0, 64, 48));
    });
    EXPECT_TRUE(near(px(s, 8, 20), glm::vec4(glm::vec3(200.f / 255), 1)));
    EXPECT_TRUE(near(px(s, 24, 20), glm::vec4(glm::vec3(100.f / 255), 1)));
    EXPECT_TRUE(near(px(s, 40, 20), glm::vec4(glm::vec3(40.f / 255), 1)));
    EXPECT_TRUE(near(px(s, 56, 20), {200.f / 255, 100.f / 255, 40.f / 255, 1}));
}
