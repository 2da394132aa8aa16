/*
 * Binds each App to the AppRunner that is active when it is built and keeps the most recently
 * built App as the global instance. Member getters forward to the runner. Without one they return
 * defaults: 640 x 480, scale 1 or the override, 0 seconds, 0 frames and 60 fps. The free functions
 * read the same values through App::get(), so code with no App reference sees what the app sees.
 * runApp drives start, loop and stop, and turns a std::exception into exit status 1.
 */
#include "platform/gfx/App.h"

#include "platform/gfx/AppRunner.h"

#include <iostream>

namespace velmor {
namespace {

App* sInstance = nullptr;
float sScaleOverride = 0;
constexpr glm::ivec2 kDefaultWindowSize{640, 480};

const Window* currentWindow() {
    App* app = App::get();
    return app ? app->getWindow().get() : nullptr;
}

} // namespace

// start sets the runner as current before calling the factory, so an App built there is bound to
// it. An App built outside a launch has no runner and reads the defaults.
App::App() : mRunner(AppRunner::current()) {
    sInstance = this;
}

App::~App() {
    // The instance is cleared only if it is still this one, so destroying an older App does not
    // unregister a newer one.
    if (sInstance == this)
        sInstance = nullptr;
}

App* App::get() {
    return sInstance;
}

const WindowRef& App::getWindow() const {
    // An empty static lets the method return a reference even when there is no runner.
    static const WindowRef kNone;
    return mRunner ? mRunner->getWindow() : kNone;
}

glm::ivec2 App::getWindowSize() const {
    const WindowRef& w = getWindow();
    return w ? w->getSize() : kDefaultWindowSize;
}

Rectf App::getWindowBounds() const {
    glm::ivec2 s = getWindowSize();
    return Rectf(0, 0, float(s.x), float(s.y));
}

float App::getWindowContentScale() const {
    const WindowRef& w = getWindow();
    if (w)
        return w->getContentScale();
    // The override is read only when there is no window.
    return sScaleOverride > 0 ? sScaleOverride : 1;
}

void App::setWindowSize(glm::ivec2 points) {
    if (mRunner)
        mRunner->setWindowSize(points);
}

glm::ivec2 App::getMousePos() const {
    return mRunner ? mRunner->getInput().getMousePos() : glm::ivec2(0);
}

double App::getElapsedSeconds() const {
    return mRunner ? mRunner->getElapsedSeconds() : 0;
}

uint64_t App::getElapsedFrames() const {
    return mRunner ? mRunner->getElapsedFrames() : 0;
}

float App::getFrameRate() const {
    return mRunner ? mRunner->getSettings().frameRate : 60;
}

void App::quit() {
    if (mRunner)
        mRunner->requestQuit();
}

void App::releaseModifierKeys() {
    if (mRunner)
        mRunner->getInput().releaseModifiers(); // delivered with the next frame's events
}

void App::discardQueuedMouseButtons() {
    if (mRunner)
        mRunner->discardQueuedMouseButtons();
}

int runApp(const std::string& name, const AppFactory& factory, const PrepareSettings& prepare) {
    AppRunner runner;
    try {
        // The title is set before the caller's prepare runs, so prepare can replace it.
        auto titled = [&](App::Settings* s) {
            s->setTitle(name);
            if (prepare)
                prepare(s);
        };
        // A false start means prepareSettings asked to quit; that is not an error.
        if (!runner.start(factory, titled))
            return 0;
        runner.loop();
        runner.stop();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << std::endl;
        // stop runs cleanup and releases the App and the context before returning 1. The runner's
        // destructor calls stop again, which then does nothing.
        runner.stop();
        return 1;
    }
}

glm::ivec2 getWindowSize() {
    const Window* w = currentWindow();
    return w ? w->getSize() : kDefaultWindowSize;
}

int getWindowWidth() {
    return getWindowSize().x;
}
int getWindowHeight() {
    return getWindowSize().y;
}

Rectf getWindowBounds() {
    glm::ivec2 s = getWindowSize();
    return Rectf(0, 0, float(s.x), float(s.y));
}

float getWindowContentScale() {
    const Window* w = currentWindow();
    if (w)
        return w->getContentScale();
    return sScaleOverride > 0 ? sScaleOverride : 1;
}

double getElapsedSeconds() {
    App* app = App::get();
    return app ? app->getElapsedSeconds() : 0;
}

void setWindowContentScaleOverride(float scale) {
    // Zero or a negative scale clears the override.
    sScaleOverride = scale > 0 ? scale : 0;
}

float detail::windowContentScaleOverride() {
    return sScaleOverride;
}

} // namespace velmor
