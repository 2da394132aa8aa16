#include "DrawApp.h"

#include "platform/gfx/Matrices.h"

#include <cmath>
#include <sstream>
#include <string>

using namespace velmor;
using namespace velmor::test;

namespace {

// The red channel of a pixel: lines are drawn white over black.
float lum(const Surface8u& s, int x, int y) {
    return px(s, x, y).r;
}

// Checks the pixels across a one-pixel line at position `at` (points, scale 1), sampled along
// `along`: on a pixel centre (x.5) its own row or column is lit and its neighbours are black; on
// a pixel edge (x.0) the two pixels beside it share the light, by halves (multisampled) or all
// in one, and the pixels beyond are black. get(across, along) reads one pixel.
template <typename Get> std::string checkAcross(float at, int from, int to, int skip, const Get& get) {
    const float tol = 2.5f / 255;
    const int k = int(std::floor(at));
    const bool centred = at - float(k) == 0.5f;
    std::ostringstream bad;
    for (int a = from; a < to && bad.str().empty(); ++a) {
        if (std::abs(a - skip) < 3)
            continue;
        if (centred) {
            if (std::abs(get(k, a) - 1) > tol || get(k - 1, a) > tol || get(k + 1, a) > tol)
                bad << "at " << at << ", along " << a << ": " << get(k - 1, a) << " " << get(k, a) << " "
                    << get(k + 1, a);
        } else if (std::abs(get(k - 1, a) + get(k, a) - 1) > tol || get(k - 2, a) > tol ||
                   get(k + 1, a) > tol) {
            bad << "at " << at << ", along " << a << ": " << get(k - 2, a) << " " << get(k - 1, a) << " "
                << get(k, a) << " " << get(k + 1, a);
        }
    }
    return bad.str();
}

struct MiddleCase {
    glm::ivec2 size;
    int msaa;
};

class MiddleLines : public DrawFixture, public ::testing::WithParamInterface<MiddleCase> {};

// A software driver with multisampling dropped a horizontal line through the pixel centres of every
// 64th row from the top (63, 127, ...): the row just above the middle of a window 768 high.
TEST_P(MiddleLines, LightTheirPixelsOnAndBesideTheMiddle) {
    const glm::ivec2 size = GetParam().size;
    const int msaa = GetParam().msaa;
    velmor::testing::AppHarness harness(1);
    auto& app = harness.launch<DrawApp>([&](App::Settings* s) {
        s->setWindowSize(size.x, size.y);
        s->window.msaaSamples = msaa;
    });
    const glm::vec2 mid = glm::vec2(size / 2);
    for (float off : {-2.f, -1.5f, -1.f, -0.5f, 0.f, 0.5f, 1.f, 1.5f}) {
        const glm::vec2 at = mid + off;
        app.drawFn = [&] {
            gl::color(Color::white());
            gl::drawLine({8.f, at.y}, {float(size.x - 8), at.y});
            gl::drawLine({at.x, 8.f}, {at.x, float(size.y - 8)});
        };
        harness.runFrames(1);
        const Surface8u& s = harness.readPixels();
        ASSERT_EQ(s.getSize(), size);
        EXPECT_EQ(
            checkAcross(at.y, 16, size.x - 16, int(at.x), [&](int row, int col) { return lum(s, col, row); }),
            "")
            << "row line";
        EXPECT_EQ(
            checkAcross(at.x, 16, size.y - 16, int(at.y), [&](int col, int row) { return lum(s, col, row); }),
            "")
            << "column line";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MiddleLines,
                         ::testing::Values(MiddleCase{{1365, 768}, 4}, MiddleCase{{1365, 768}, 0},
                                           MiddleCase{{1024, 700}, 4}, MiddleCase{{256, 256}, 4},
                                           MiddleCase{{256, 256}, 0}),
                         [](const auto& info) {
                             const MiddleCase& c = info.param;
                             return std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + "msaa" +
                                    std::to_string(c.msaa);
                         });

using LinePixels = DrawFixture;

// The rows the driver dropped (63 + 64 k from the top), their neighbours, and the window's edges.
TEST_F(LinePixels, RowsAndColumnsAtEvery64thPixelAndAtTheEdgesLight) {
    const glm::ivec2 size(1024, 700);
    velmor::testing::AppHarness harness(1);
    auto& app = harness.launch<DrawApp>([&](App::Settings* s) { s->setWindowSize(size.x, size.y); });
    auto lit = [](const Surface8u& s, glm::ivec2 p) { return std::abs(lum(s, p.x, p.y) - 1) <= 2.5f / 255; };
    const int rows[] = {0, 62, 63, 64, 127, 383, 639, 698, 699};
    const int cols[] = {0, 63, 64, 511, 1023};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const float y = float(rows[i]) + 0.5f, x = float(cols[i % std::size(cols)]) + 0.5f;
        app.drawFn = [&] {
            gl::color(Color::white());
            gl::drawLine({0.f, y}, {float(size.x), y});
            gl::drawLine({x, 0.f}, {x, float(size.y)});
        };
        harness.runFrames(1);
        const Surface8u& s = harness.readPixels();
        for (int c : {1, 100, 700, 1022})
            EXPECT_TRUE(lit(s, {c, rows[i]})) << "row " << rows[i] << " at " << c;
        for (int r : {1, 100, 400, 698}) {
            if (r == rows[i])
                continue;
            EXPECT_TRUE(lit(s, {int(x), r})) << "column " << int(x) << " at " << r;
        }
    }
}

class LineJoints : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    Surface8u drawMultisampled(const std::function<void()>& fn) {
        mHarness = std::make_unique<velmor::testing::AppHarness>(1);
        const int msaa = GetParam();
        auto& app = mHarness->launch<DrawApp>([msaa](App::Settings* s) {
            s->setWindowSize(64, 48);
            s->window.msaaSamples = msaa;
        });
        app.drawFn = fn;
        mHarness->runFrames(1);
        return mHarness->readPixels();
    }
};

// Half-transparent white over black shows every pixel drawn once as 0.5, and twice as 0.75.
TEST_P(LineJoints, LoopsAndStripsLightEachPixelOnce) {
    Surface8u s = drawMultisampled([] {
        gl::color(ColorA(1, 1, 1, 0.5f));
        gl::drawStrokedRect(Rectf(10.5f, 10.5f, 30.5f, 20.5f));
        gl::drawLineStrip({{40.5f, 5.5f}, {60.5f, 5.5f}, {60.5f, 25.5f}});
    });
    const float tol = 2.5f / 255;
    auto once = [&](int x, int y) { return std::abs(lum(s, x, y) - 0.5f) <= tol; };
    auto none = [&](int x, int y) { return lum(s, x, y) <= tol; };
    for (int x = 10; x <= 30; ++x)
        EXPECT_TRUE(once(x, 10) && once(x, 20)) << x;
    for (int y = 11; y < 20; ++y)
        EXPECT_TRUE(once(10, y) && once(30, y)) << y;
    for (glm::ivec2 p : {glm::ivec2(9, 10), glm::ivec2(31, 20), glm::ivec2(10, 9), glm::ivec2(30, 21),
                         glm::ivec2(11, 11), glm::ivec2(29, 19), glm::ivec2(20, 15)})
        EXPECT_TRUE(none(p.x, p.y)) << p.x << ", " << p.y;
    // The strip: its first pixel, its joint once, not its last.
    for (int x = 40; x <= 60; ++x)
        EXPECT_TRUE(once(x, 5)) << x;
    for (int y = 6; y < 25; ++y)
        EXPECT_TRUE(once(60, y)) << y;
    EXPECT_TRUE(none(60, 25));
    EXPECT_TRUE(none(39, 5));
}

INSTANTIATE_TEST_SUITE_P(Samples, LineJoints, ::testing::Values(4, 0),
                         [](const auto& info) { return "msaa" + std::to_string(info.param); });

// A one-pixel line is one framebuffer pixel wide whatever the scale and the model matrix.
TEST_F(LinePixels, OneFramebufferPixelWideAtScaleTwoAndUnderATransform) {
    Surface8u s = drawFrame(
        [] {
            gl::color(Color::white());
            gl::drawLine({4.f, 10.25f}, {28.f, 10.25f});
            gl::ScopedModelMatrix model;
            gl::translate(glm::vec2(40.25f, 4.f));
            gl::rotate(1.57079632679f);
            gl::drawLine({0.f, 0.f}, {20.f, 0.f}); // down the column at x = 40.25
        },
        {64, 48}, 2);
    ASSERT_EQ(s.getSize(), glm::ivec2(128, 96));
    for (int x = 10; x < 54; ++x) {
        EXPECT_TRUE(near(px(s, x, 20), kWhite)) << x;
        EXPECT_TRUE(near(px(s, x, 19), kBlack)) << x;
        EXPECT_TRUE(near(px(s, x, 21), kBlack)) << x;
    }
    for (int y = 12; y < 46; ++y) {
        EXPECT_TRUE(near(px(s, 80, y), kWhite)) << y;
        EXPECT_TRUE(near(px(s, 79, y), kBlack)) << y;
        EXPECT_TRUE(near(px(s, 81, y), kBlack)) << y;
    }
}

TEST_F(LinePixels, PointsThatAreNotNumbersOrTheSameDrawNothing) {
    const float nan = std::nanf("");
    Surface8u s = drawFrame([nan] {
        gl::color(Color::white());
        gl::drawLine({10.5f, 10.5f}, {10.5f, 10.5f});
        gl::drawLine({nan, 20.5f}, {50.5f, 20.5f});
        gl::drawLineStrip({{5.5f, 30.5f}, {5.5f, 30.5f}, {40.5f, 30.5f}});
    });
    EXPECT_TRUE(near(px(s, 10, 10), kBlack));
    EXPECT_TRUE(near(px(s, 30, 20), kBlack));
    // The strip's one real segment still draws.
    EXPECT_TRUE(near(px(s, 5, 30), kWhite));
    EXPECT_TRUE(near(px(s, 39, 30), kWhite));
}

} // namespace
