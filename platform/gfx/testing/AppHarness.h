#pragma once

#include "platform/core/Color.h"
#include "platform/core/Surface.h"
#include "platform/gfx/App.h"
#include "platform/gfx/AppRunner.h"

#include <boost/filesystem/path.hpp>
#include <memory>
#include <vector>

namespace velmor::gl {
class Fbo;
}

namespace velmor::testing {

// Drives an App headless (a hidden window; under Xvfb in tests) frame by frame with a fixed
// step, injects input in window points, and reads back the framebuffer.
class AppHarness {
public:
    // Content scale for windows launched by this harness (the test's choice, not the display's).
    explicit AppHarness(float contentScale = 1);
    // Stops a running app (destroyed while its context is current).
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Launches T: settings, prepare, construction, hidden window, setup. Returns the app.
    template <typename T> T& launch(const PrepareSettings& prepare = {}) {
        launchWith([] { return std::unique_ptr<App>(std::make_unique<T>()); }, prepare);
        return static_cast<T&>(*mRunner->getApp());
    }
    void launchWith(const AppFactory& factory, const PrepareSettings& prepare = {});
    App& app() const { return *mRunner->getApp(); }
    AppRunner& runner() const { return *mRunner; }
    void stop();

    // Runs n frames (events, update, draw, swap) with the fixed step 1 / frame rate.
    void runFrames(int n = 1);

    // Input in window points; delivered to the app at once, as between two frames.
    void mouseMove(glm::ivec2 pos);
    void mouseDown(glm::ivec2 pos, unsigned button = kLeftDown);
    void mouseUp(glm::ivec2 pos, unsigned button = kLeftDown);
    // Press, moves along the way in `steps`, release.
    void mouseDragTo(glm::ivec2 from, glm::ivec2 to, int steps = 4, unsigned button = kLeftDown);
    // Key codes as in Events.h (letters lower-case ASCII); modifier keys are keys too
    // (kKeyLCtrl...). Reported as X11 does: a modifier's own event with the state before it.
    void keyDown(int keyCode);
    void keyUp(int keyCode);
    // Presses the modifiers' keys (Shift, Option = Alt, Command = Ctrl, Control = Super), the
    // key, then releases all in reverse order.
    void tapKey(int keyCode, unsigned modifiers = 0);
    void dropFiles(glm::ivec2 pos, std::vector<boost::filesystem::path> files);
    void loseFocus();

    void setContentScale(float scale);
    // Minimises or restores the window as far as the app can tell.
    void setMinimized(bool minimized);
    void resizeWindow(glm::ivec2 points);

    // The window's framebuffer as drawn by the last frame of the last runFrames, rows top
    // first, RGBA (empty before any frame).
    const Surface8u& readPixels() const { return mLastFrame; }
    // A render target's pixels, read the same way: rows top first, RGBA.
    static Surface8u readTarget(const gl::Fbo& fbo);
    // One pixel of readPixels() at framebuffer pixel p (top-left origin).
    static ColorA pixel(const Surface8u& s, glm::ivec2 p);

private:
    void injectMods(int glfwKey, int action);
    glm::dvec2 toPixels(glm::ivec2 points) const;
    void capture();

    std::unique_ptr<AppRunner> mRunner;
    Surface8u mLastFrame;
    bool mCaptureNext = false;
    float mScale;
    int mGlfwMods = 0;
};

} // namespace velmor::testing
