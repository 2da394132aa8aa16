#pragma once

#include "platform/core/Events.h"
#include "platform/core/Rect.h"
#include "platform/gfx/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace velmor {

class AppRunner;

// The application base: the launcher calls its slots on the main thread, events only between
// frames. Window sizes and event positions are in points.
class App {
public:
    struct Settings {
        WindowFormat window; // 640 x 480, resizable, high density, 4x MSAA, depth 24
        float frameRate = 60;
        bool quit = false; // set by prepareSettings to end before anything is made

        void setWindowSize(int w, int h) { window.size = {w, h}; }
        void setResizable(bool r) { window.resizable = r; }
        void setHighDensityDisplayEnabled(bool e) { window.highDensity = e; }
        void setFrameRate(float fps) { frameRate = fps; }
        void setTitle(std::string t) { window.title = std::move(t); }
        void setShouldQuit(bool q = true) { quit = q; }
    };

    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void mouseDown(MouseEvent) {}
    virtual void mouseUp(MouseEvent) {}
    virtual void mouseMove(MouseEvent) {}
    virtual void mouseDrag(MouseEvent) {}
    virtual void mouseWheel(MouseEvent) {}
    virtual void keyDown(KeyEvent) {}
    virtual void keyUp(KeyEvent) {}
    virtual void resize() {}
    virtual void fileDrop(FileDropEvent) {}
    virtual void cleanup() {}

    // The running application (null outside a launch).
    static App* get();

    const WindowRef& getWindow() const;
    glm::ivec2 getWindowSize() const;
    int getWindowWidth() const { return getWindowSize().x; }
    int getWindowHeight() const { return getWindowSize().y; }
    Rectf getWindowBounds() const;
    float getWindowContentScale() const;
    void setWindowSize(glm::ivec2 points);
    void setWindowSize(int w, int h) { setWindowSize({w, h}); }
    // The mouse position in window points, as of the last event.
    glm::ivec2 getMousePos() const;

    // Seconds since the frame loop started (whole frames of a fixed step under the harness).
    double getElapsedSeconds() const;
    uint64_t getElapsedFrames() const;
    float getFrameRate() const;

    // Ends the frame loop after the current frame.
    void quit();
    // Sends key-up events for every modifier held and forgets them; call after a modal dialog
    // returns (its key releases never reached the window).
    void releaseModifierKeys();
    // Reads what the window system queued meanwhile and drops its mouse presses, releases, drags
    // and wheel turns; call after a modal dialog returns, so clicks made on the window while it
    // was up are not replayed on the views.
    void discardQueuedMouseButtons();

private:
    friend class AppRunner;
    AppRunner* mRunner = nullptr;
};

using AppFactory = std::function<std::unique_ptr<App>()>;
using PrepareSettings = std::function<void(App::Settings*)>;

// Runs an application: default settings, prepareSettings, construction, window and context,
// setup, the frame loop until quit or close, cleanup, destruction while the context is current.
// Returns 0, or 1 after printing a message when the window or context cannot be made or a slot
// throws.
int runApp(const std::string& name, const AppFactory& factory, const PrepareSettings& prepare = {});

template <typename T> int runApp(const std::string& name, const PrepareSettings& prepare = {}) {
    return runApp(
        name, [] { return std::unique_ptr<App>(std::make_unique<T>()); }, prepare);
}

// The running window's values, or defaults without one: size 640 x 480 and scale 1 (or the
// scale set with setWindowContentScaleOverride).
glm::ivec2 getWindowSize();
int getWindowWidth();
int getWindowHeight();
Rectf getWindowBounds();
float getWindowContentScale();
double getElapsedSeconds();
// Fixes the content scale for code that runs without a window, and for windows made later
// (tests); 0 removes it.
void setWindowContentScaleOverride(float scale);

namespace detail {
float windowContentScaleOverride();
}

} // namespace velmor
