/*
 * Creates the GLFW window and its GL 3.2 core context, keeping a size in points and a whole-number
 * content scale so that framebuffer pixels equal points times scale. GLFW is started lazily by the
 * first window, with retries when a display is named, and the window hints come from the
 * WindowFormat. The constructor takes the scale from a positive override or else from the primary
 * monitor, then creates the window at points times scale. It then calls syncFromSystem, which
 * later callers also use to re-read the framebuffer size, minimised state and scale. A
 * simulated-minimised flag lets tests force the minimised state.
 */
#include "platform/gfx/Window.h"

#include "platform/core/Exception.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <glm/common.hpp>
#include <thread>

namespace velmor {
namespace {

// Holds the description from the most recent GLFW error so the exceptions thrown on a failed start
// or window creation can quote it; each new error overwrites it.
std::string sLastGlfwError;

// Installed as GLFW's error callback; a null description is stored as empty.
void onGlfwError(int, const char* description) {
    sLastGlfwError = description ? description : "";
}

// GLFW is started once per process and ended at exit. An X server that many clients reach at
// once can refuse a connection for a moment, so opening the display is tried a few times; with
// no display named at all there is nothing to wait for.
void ensureGlfw() {
    // Function-local flag: once a start succeeds, later windows skip all of this.
    static bool started = false;
    if (started)
        return;
    glfwSetErrorCallback(onGlfwError);
    const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // Waits 200, 400, 600 and 800 ms after failures 1 to 4, and the fifth failure throws; with
    // neither DISPLAY nor WAYLAND_DISPLAY set, the first failure throws.
    for (int attempt = 1; !glfwInit(); ++attempt) {
        if (!displayNamed || attempt == 5)
            throw Exception("Cannot start the window system: " + sLastGlfwError);
        std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
    }
    started = true;
    // Registered only after a successful start, so glfwTerminate is queued once.
    std::atexit(glfwTerminate);
}

void setHints(const WindowFormat& f) {
    // Resets every hint first so nothing set for an earlier window carries over.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, f.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, f.stencilBits);
    glfwWindowHint(GLFW_SAMPLES, f.msaaSamples);
    glfwWindowHint(GLFW_RESIZABLE, f.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, f.visible ? GLFW_TRUE : GLFW_FALSE);
}

// Rounds to the nearest whole scale, never below 1: 1.25 gives 1, 1.5 gives 2, 0.5 gives 1.
float wholeScale(float s) {
    return std::max(1.f, std::round(s));
}

} // namespace

Window::Window(const WindowFormat& format, float contentScaleOverride)
    : mFormat(format), mSize(glm::max(format.size, glm::ivec2(1))), mScaleOverride(contentScaleOverride) {
    ensureGlfw();
    setHints(format);
    float monitorScale = 1;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor(); monitor && format.highDensity) {
        float sx = 1, sy = 1;
        glfwGetMonitorContentScale(monitor, &sx, &sy);
        monitorScale = wholeScale(sx);
    }
    // A positive override wins; otherwise the monitor scale applies, which stays 1 with no primary
    // monitor or with highDensity off. For example, 640x480 points at scale 2 asks for a 1280x960
    // window.
    mScale = mScaleOverride > 0 ? wholeScale(mScaleOverride) : monitorScale;
    glm::ivec2 pixels = mSize * int(mScale);
    mHandle = glfwCreateWindow(pixels.x, pixels.y, format.title.c_str(), nullptr, nullptr);
    if (!mHandle)
        throw Exception("Cannot create a window with an OpenGL 3.2 core context: " + sLastGlfwError);
    // The context is made current before glfwSwapInterval, which acts on the current context.
    glfwMakeContextCurrent(mHandle);
    // Paced by the frame loop's own timer: Xvfb has no vertical sync to wait for.
    glfwSwapInterval(0);
    // Picks up the framebuffer size actually given, which may differ from the one asked for.
    syncFromSystem();
}

Window::~Window() {
    if (mHandle)
        glfwDestroyWindow(mHandle);
}

// Reads the window's own content scale, not the monitor's, so it follows the display the window is
// on.
float Window::systemScale() const {
    if (!mFormat.highDensity)
        return 1;
    float sx = 1, sy = 1;
    glfwGetWindowContentScale(mHandle, &sx, &sy);
    return wholeScale(sx);
}

void Window::setSize(glm::ivec2 points) {
    // Clamped to at least 1 point; mSize changes at once, before the window system reports any
    // resize.
    mSize = glm::max(points, glm::ivec2(1));
    glm::ivec2 pixels = mSize * int(mScale);
    glfwSetWindowSize(mHandle, pixels.x, pixels.y);
}

void Window::setContentScaleOverride(float scale) {
    mScaleOverride = scale;
    // A non-positive scale returns to the system scale; re-applying the point size changes only
    // the pixel size.
    mScale = scale > 0 ? wholeScale(scale) : systemScale();
    setSize(mSize);
}

bool Window::syncFromSystem() {
    glm::ivec2 fb(0);
    glfwGetFramebufferSize(mHandle, &fb.x, &fb.y);
    // A zero framebuffer width or height counts as minimised, as do the iconified attribute and
    // the simulated flag.
    mMinimized =
        mSimulatedMinimized || glfwGetWindowAttrib(mHandle, GLFW_ICONIFIED) || fb.x == 0 || fb.y == 0;
    float scale = mScaleOverride > 0 ? wholeScale(mScaleOverride) : systemScale();
    // While minimised, size and scale keep their last values and false is returned, so layout is
    // never shrunk to 1x1 points.
    if (mMinimized)
        return false;
    // Integer division: a 1281x961 framebuffer at scale 2 gives 640x480 points.
    glm::ivec2 points = glm::max(fb / int(scale), glm::ivec2(1));
    bool changed = points != mSize || scale != mScale;
    mSize = points;
    mScale = scale;
    return changed;
}

void Window::simulateMinimized(bool minimized) {
    mSimulatedMinimized = minimized;
    // Re-syncs so isMinimized reflects the flag at once.
    syncFromSystem();
}

void Window::swapBuffers() {
    glfwSwapBuffers(mHandle);
}

bool Window::shouldClose() const {
    return glfwWindowShouldClose(mHandle);
}

} // namespace velmor
