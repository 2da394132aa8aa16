#pragma once

#include "platform/gfx/App.h"
#include "platform/gfx/Input.h"

#include <chrono>
#include <functional>
#include <memory>

namespace velmor {

namespace gl {
class GlBackend;
}

// Runs one application through its life. runApp drives it in real time; the test harness
// drives it frame by frame with a fixed step and injected input.
class AppRunner {
public:
    AppRunner();
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Settings, prepareSettings, construction, window and context, setup. False when the
    // settings asked to quit. Throws when the window or context cannot be made. A content
    // scale above 0 replaces the display's.
    bool start(const AppFactory& factory, const PrepareSettings& prepare, bool hiddenWindow = false,
               float contentScale = 0);
    // Window-system events (dispatched to the app), then update, draw unless minimised, swap.
    void frame();
    // Runs frames paced to the frame rate until quit or the window is closed.
    void loop();
    // cleanup, then destruction of the app while the context is current, then the window.
    void stop();

    App* getApp() const { return mApp.get(); }
    const App::Settings& getSettings() const { return mSettings; }
    const WindowRef& getWindow() const { return mWindow; }
    InputTranslator& getInput() { return mInput; }
    bool isQuitRequested() const;
    void requestQuit() { mQuit = true; }

    // Dispatches the translated input events to the app (the harness calls it after injecting).
    void dispatchInput();
    // Polls the window system, then drops the mouse button, drag and wheel events queued.
    void discardQueuedMouseButtons();
    // Takes in a change of window size or scale: viewport, window matrices, then App::resize.
    void syncWindow();
    void setContentScaleOverride(float scale);
    void setWindowSize(glm::ivec2 points);
    // Harness mode: elapsed time is frames / frame rate, not the wall clock.
    void setFixedStep(bool fixed) { mFixedStep = fixed; }
    // Called after draw, before the swap, on frames that draw (the harness reads pixels there).
    void setBeforeSwap(std::function<void()> hook) { mBeforeSwap = std::move(hook); }

    double getElapsedSeconds() const;
    uint64_t getElapsedFrames() const { return mFrames; }

    // The runner whose app is being constructed or running (null outside a launch).
    static AppRunner* current();

private:
    void installCallbacks();
    void applyWindowSize();
    // The settings' rate, or 60 when it is not positive.
    double frameRate() const;

    App::Settings mSettings;
    std::unique_ptr<App> mApp;
    WindowRef mWindow;
    std::unique_ptr<gl::GlBackend> mBackend;
    InputTranslator mInput;
    std::function<void()> mBeforeSwap;
    glm::ivec2 mAppliedSize{0, 0};
    float mAppliedScale = 0;
    std::chrono::steady_clock::time_point mStartTime;
    uint64_t mFrames = 0;
    bool mFixedStep = false;
    bool mQuit = false;
    bool mStarted = false;
};

} // namespace velmor
