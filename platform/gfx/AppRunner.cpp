/*
 * Owns one run's app, window, GL backend and input translator. start builds them in order and
 * calls setup; loop runs frames at the set rate until quit or close; stop tears everything down in
 * reverse. GLFW callbacks reach the runner through the window's user pointer and only queue input
 * or re-read the window. Each frame polls, applies size changes, hands the queued events to the
 * app's slots, then updates, draws and swaps. sCurrent points to the runner from start until stop,
 * so the App constructor can find it.
 */
#include "platform/gfx/AppRunner.h"

#include "platform/gfx/GlBackend.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"

#include <GLFW/glfw3.h>
#include <thread>

namespace velmor {
namespace {

AppRunner* sCurrent = nullptr;

// The user pointer is the one installCallbacks stores for this window.
AppRunner& runnerOf(GLFWwindow* w) {
    return *static_cast<AppRunner*>(glfwGetWindowUserPointer(w));
}

// Callbacks only feed the translator or re-read the window; the app hears of it between
// frames, so no app code runs inside the window system's event processing.
void onKey(GLFWwindow* w, int key, int, int action, int mods) {
    runnerOf(w).getInput().key(key, action, mods);
}
void onChar(GLFWwindow* w, unsigned codepoint) {
    runnerOf(w).getInput().character(codepoint);
}
void onCursor(GLFWwindow* w, double x, double y) {
    runnerOf(w).getInput().cursorPos(x, y);
}
void onButton(GLFWwindow* w, int button, int action, int mods) {
    runnerOf(w).getInput().mouseButton(button, action, mods);
}
void onScroll(GLFWwindow* w, double dx, double dy) {
    runnerOf(w).getInput().scroll(dx, dy);
}
void onFocus(GLFWwindow* w, int focused) {
    runnerOf(w).getInput().focus(focused == GLFW_TRUE);
}
void onDrop(GLFWwindow* w, int count, const char** paths) {
    // The paths are copied because GLFW's array is only valid during the callback.
    std::vector<boost::filesystem::path> files(paths, paths + count);
    runnerOf(w).getInput().drop(std::move(files));
}
void onWindowChange(GLFWwindow* w, int, int) {
    // Size, iconify and scale changes only resync the window; the app's resize slot is called
    // later, from syncWindow.
    runnerOf(w).getWindow()->syncFromSystem();
}
void onIconify(GLFWwindow* w, int) {
    runnerOf(w).getWindow()->syncFromSystem();
}
void onScale(GLFWwindow* w, float, float) {
    runnerOf(w).getWindow()->syncFromSystem();
}

} // namespace

AppRunner::AppRunner() = default;

AppRunner::~AppRunner() {
    stop();
}

AppRunner* AppRunner::current() {
    return sCurrent;
}

bool AppRunner::start(const AppFactory& factory, const PrepareSettings& prepare, bool hiddenWindow,
                      float contentScale) {
    // Settings are reset and then prepared, and a quit flag returns before any app or window
    // exists. sCurrent is set before the factory runs so the App constructor binds to this runner.
    // The window takes an explicit scale, otherwise the global override.
    mSettings = App::Settings();
    if (prepare)
        prepare(&mSettings);
    if (mSettings.quit)
        return false;
    sCurrent = this;
    mApp = factory();
    mApp->mRunner = this;
    WindowFormat format = mSettings.window;
    if (hiddenWindow)
        format.visible = false;
    mWindow = std::make_shared<Window>(format, contentScale > 0 ? contentScale
                                                                : detail::windowContentScaleOverride());
    // The context, a fresh state and the backend must exist before applyWindowSize, because that
    // sets the viewport and matrices through them.
    gl::detail::beginContext();
    gl::resetState();
    gl::resetMatrices();
    mBackend = std::make_unique<gl::GlBackend>();
    gl::setBackend(mBackend.get());
    installCallbacks();
    applyWindowSize();
    mBackend->applyAll();
    mStartTime = std::chrono::steady_clock::now();
    // mStarted is set before setup, so if setup throws, stop still calls cleanup.
    mStarted = true;
    mApp->setup();
    return true;
}

void AppRunner::installCallbacks() {
    GLFWwindow* w = mWindow->getHandle();
    glfwSetWindowUserPointer(w, this);
    glfwSetKeyCallback(w, onKey);
    glfwSetCharCallback(w, onChar);
    glfwSetCursorPosCallback(w, onCursor);
    glfwSetMouseButtonCallback(w, onButton);
    glfwSetScrollCallback(w, onScroll);
    glfwSetWindowFocusCallback(w, onFocus);
    glfwSetDropCallback(w, onDrop);
    glfwSetFramebufferSizeCallback(w, onWindowChange);
    glfwSetWindowIconifyCallback(w, onIconify);
    glfwSetWindowContentScaleCallback(w, onScale);
}

// Records the size and scale in use. The viewport covers the framebuffer's pixels while the
// matrices span the window's points.
void AppRunner::applyWindowSize() {
    mAppliedSize = mWindow->getSize();
    mAppliedScale = mWindow->getContentScale();
    mInput.setContentScale(mAppliedScale);
    gl::viewport({0, 0}, mWindow->getFramebufferSize());
    gl::setMatricesWindow(mAppliedSize);
}

void AppRunner::syncWindow() {
    // Skipped while minimized. Because the check compares with the last applied values, resize
    // fires once per real change, including one noticed after a restore.
    if (!mWindow || mWindow->isMinimized())
        return;
    if (mWindow->getSize() == mAppliedSize && mWindow->getContentScale() == mAppliedScale)
        return;
    applyWindowSize();
    mApp->resize();
}

void AppRunner::dispatchInput() {
    for (InputEvent& e : mInput.takeEvents()) {
        switch (e.type) {
        case InputEvent::Type::MouseDown:
            mApp->mouseDown(e.mouse);
            break;
        case InputEvent::Type::MouseUp:
            mApp->mouseUp(e.mouse);
            break;
        case InputEvent::Type::MouseMove:
            mApp->mouseMove(e.mouse);
            break;
        case InputEvent::Type::MouseDrag:
            mApp->mouseDrag(e.mouse);
            break;
        case InputEvent::Type::MouseWheel:
            mApp->mouseWheel(e.mouse);
            break;
        case InputEvent::Type::KeyDown:
            mApp->keyDown(e.key);
            break;
        case InputEvent::Type::KeyUp:
            mApp->keyUp(e.key);
            break;
        case InputEvent::Type::FileDrop:
            mApp->fileDrop(e.drop);
            break;
        }
    }
}

void AppRunner::discardQueuedMouseButtons() {
    // Safe here: events are dispatched after the poll returns, never from GLFW's callbacks.
    if (mWindow)
        glfwPollEvents();
    mInput.discardMouseButtons();
}

void AppRunner::frame() {
    // Events are polled before dispatch, so callbacks only fill the queue and app slots run
    // outside GLFW's event processing.
    glfwPollEvents();
    syncWindow();
    dispatchInput();
    syncWindow(); // a handler may have resized the window
    mApp->update();
    // A minimized window is neither drawn nor swapped, but the frame still counts.
    if (!mWindow->isMinimized()) {
        mApp->draw();
        if (mBeforeSwap)
            mBeforeSwap();
        mWindow->swapBuffers();
    }
    ++mFrames;
}

void AppRunner::loop() {
    using Clock = std::chrono::steady_clock;
    // At 60 fps the period is about 16.7 ms, computed once. If a frame ends 50 ms after its start,
    // next (16.7 ms) plus the period (33.3 ms) is already past, so pacing restarts from now
    // without sleeping.
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate()));
    auto next = Clock::now();
    while (!isQuitRequested()) {
        frame();
        next += period;
        auto now = Clock::now();
        if (next + period < now)
            next = now; // far behind: start afresh instead of rushing frames
        else
            std::this_thread::sleep_until(next);
    }
}

double AppRunner::frameRate() const {
    // A zero or negative rate falls back to 60, which keeps the 1.0 / rate in loop and
    // getElapsedSeconds finite.
    return mSettings.frameRate > 0 ? double(mSettings.frameRate) : 60.0;
}

bool AppRunner::isQuitRequested() const {
    return mQuit || (mWindow && mWindow->shouldClose());
}

void AppRunner::stop() {
    // Every part is guarded, so stop can run more than once. The App is destroyed before the
    // backend and the context end.
    if (mApp) {
        if (mStarted)
            mApp->cleanup();
        mApp.reset(); // while the context is current, so its GL objects are released
    }
    if (mBackend) {
        gl::resetState();
        gl::resetMatrices();
        gl::setBackend(nullptr);
        mBackend.reset();
        gl::detail::endContext();
    }
    mWindow.reset();
    mStarted = false;
    if (sCurrent == this)
        sCurrent = nullptr;
}

void AppRunner::setContentScaleOverride(float scale) {
    if (mWindow)
        mWindow->setContentScaleOverride(scale);
    // Resyncing at once delivers resize for the new scale without waiting for a frame.
    syncWindow();
}

void AppRunner::setWindowSize(glm::ivec2 points) {
    if (mWindow)
        mWindow->setSize(points);
}

double AppRunner::getElapsedSeconds() const {
    // With a fixed step, time advances by whole frames: 90 frames at 60 fps reads as 1.5 seconds.
    if (mFixedStep)
        return double(mFrames) / frameRate();
    if (!mStarted)
        return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStartTime).count();
}

} // namespace velmor
