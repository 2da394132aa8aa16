// Opens a window, draws the drawing layer's shapes (a render target, a mesh, strokes and
// fills, a scissored area), and quits after a number of frames (--frames N, default 180)
// or at Escape.
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/PolyLine.h"
#include "platform/gfx/TriMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace velmor;

namespace {

int gFrames = 180;

class ShapesDemo : public App {
public:
    void setup() override {
        // The circle is drawn into the 64 x 64 target once; draw shows its texture on each frame.
        mTarget = gl::Fbo::create(64, 64);
        gl::ScopedFramebuffer bind(mTarget);
        gl::ScopedViewport vp({0, 0}, mTarget->getSize());
        gl::ScopedMatrices m;
        gl::setMatricesWindow(mTarget->getSize());
        gl::clear(ColorA(0.1f, 0.1f, 0.3f, 1));
        gl::color(Color(1, 0.8f, 0));
        gl::drawSolidCircle({32, 32}, 24);
        buildMesh();
    }

    void update() override {
        // mFrames counts finished frames, so with 180 the quit is requested during the frame that
        // starts with a count of 179. That frame still draws, which makes exactly 180 frames.
        if (getElapsedFrames() + 1 >= uint64_t(gFrames))
            quit();
    }

    void draw() override {
        gl::clear(ColorA::white());
        float t = float(getElapsedSeconds());
        gl::color(Color(0.2f, 0.5f, 0.9f));
        gl::drawSolidRect(Rectf(20, 20, 120, 80));
        gl::color(Color(0, 0, 0));
        gl::drawStrokedRect(Rectf(20, 20, 120, 80));
        gl::drawStrokedRect(Rectf(140, 20, 240, 80), 4);
        gl::color(ColorA(0.9f, 0.2f, 0.2f, 0.7f));
        gl::drawSolidRoundedRect(Rectf(260, 20, 360, 80), 12);
        // The stroked radius swings between 35 and 45 points, three radians a second.
        gl::drawStrokedCircle({70, 140}, 40 + 5 * std::sin(t * 3), 3.f);
        gl::color(Color(0.1f, 0.6f, 0.2f));
        gl::drawSolid(PolyLine2f({{150, 110}, {230, 120}, {210, 180}}, true));
        gl::drawLine({260, 110}, {360, 180});
        gl::color(Color::white());
        gl::draw(mTarget->getColorTexture(), Rectf(380, 20, 444, 84));
        gl::draw(mMesh);
        // Each corner is multiplied by the content scale truncated to an integer, giving a 60 x 60
        // box at (380, 100).
        gl::ScopedScissor clip(glm::ivec2(380, 100) * int(getWindowContentScale()),
                               glm::ivec2(60) * int(getWindowContentScale()));
        gl::color(Color(0.5f, 0, 0.5f));
        // The centre sits 130 points above the bottom edge, so a box counted from the bottom, as
        // GL scissor boxes are, cuts this 50-radius circle to a square.
        gl::drawSolidCircle({410, getWindowHeight() - 130.f}, 50);
    }

    void keyDown(KeyEvent e) override {
        if (e.getCode() == kKeyEscape)
            quit();
    }

private:
    void buildMesh() {
        mMesh = TriMesh::create();
        // One colour per corner; the two triangles share the diagonal 0–2 and form a 180 x 60 quad
        // whose colours blend across it.
        const glm::vec2 corners[] = {{20, 200}, {200, 200}, {200, 260}, {20, 260}};
        const ColorA colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            mMesh->appendPosition(corners[i]);
            mMesh->appendColorRgba(colours[i]);
        }
        mMesh->appendTriangle(0, 1, 2);
        mMesh->appendTriangle(2, 3, 0);
    }

    gl::FboRef mTarget;
    TriMeshRef mMesh;
};

} // namespace

int main(int argc, char** argv) {
    // The i + 1 < argc bound ensures --frames has a value. A non-number reads as 0 and is raised
    // to 1, and the last --frames given wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            gFrames = std::max(1, std::atoi(argv[i + 1]));
    return runApp<ShapesDemo>("ShapesDemo", [](App::Settings* s) { s->setWindowSize(460, 280); });
}
