/*
 * Test harness that owns an AppRunner, starts it with a fixed step and a before-swap hook, and
 * steps frames on demand. Input is written into the runner's Input object as GLFW-style events and
 * then dispatched immediately. Positions are converted from points to framebuffer pixels, and
 * modifier bits are tracked locally in mGlfwMods. runFrames marks only its final frame for
 * capture; the hook then reads the back buffer into mLastFrame before the swap. Helpers read a
 * framebuffer or FBO attachment into a top-first RGBA surface and sample one pixel as a colour.
 * The input, frame and window methods dereference mRunner, so an app must have been launched
 * first.
 */
#include "platform/gfx/testing/AppHarness.h"

#include "platform/gfx/Fbo.h"
#include "platform/gfx/Input.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <epoxy/gl.h>

namespace velmor::testing {
namespace {

// The pixels of a framebuffer (0: the window's) read from one of its colour buffers, rows top
// first, RGBA. The read binding is put back.
Surface8u readFramebuffer(GLuint framebuffer, GLenum buffer, glm::ivec2 size) {
    // The surface has alpha, giving four bytes per pixel to match the GL_RGBA read.
    Surface8u out(size.x, size.y, true);
    std::vector<uint8_t> rows(out.getRowBytes() * size_t(size.y));
    // Saves the current read binding so the caller's framebuffer state is the same after the read.
    GLint prevRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(buffer);
    // Pack alignment 1 makes GL write rows with no padding between them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Restored before the flip, which touches only CPU memory.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(prevRead));
    // GL rows start at the bottom.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(rows.data() + size_t(size.y - 1 - y) * out.getRowBytes(), out.getRowBytes(),
                    out.pixel(0, y));
    return out;
}

// Any value other than the right or middle flag, including the left flag, becomes the left GLFW
// button.
int glfwButton(unsigned button) {
    switch (button) {
    case kRightDown:
        return GLFW_MOUSE_BUTTON_RIGHT;
    case kMiddleDown:
        return GLFW_MOUSE_BUTTON_MIDDLE;
    default:
        return GLFW_MOUSE_BUTTON_LEFT;
    }
}

// Returns the modifier bit a key itself controls, or 0 for ordinary keys; left and right variants
// share one bit.
int glfwModBit(int glfwKey) {
    switch (glfwKey) {
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
        return GLFW_MOD_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
        return GLFW_MOD_CONTROL;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
        return GLFW_MOD_ALT;
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
        return GLFW_MOD_SUPER;
    default:
        return 0;
    }
}

} // namespace

// A non-positive scale falls back to 1.
AppHarness::AppHarness(float contentScale) : mScale(contentScale > 0 ? contentScale : 1) {}

AppHarness::~AppHarness() {
    stop();
}

void AppHarness::launchWith(const AppFactory& factory, const PrepareSettings& prepare) {
    // Stops any earlier app first, so the old runner and its context are gone before the new one
    // starts.
    stop();
    mRunner = std::make_unique<AppRunner>();
    mRunner->setFixedStep(true);
    // Runs each frame while the back buffer still holds that frame; capture() acts only when
    // mCaptureNext is set.
    mRunner->setBeforeSwap([this] { capture(); });
    // Clears modifier state and the last capture so nothing from an earlier launch carries over.
    mGlfwMods = 0;
    mLastFrame = Surface8u();
    mRunner->start(factory, prepare, true, mScale);
}

void AppHarness::stop() {
    if (mRunner)
        mRunner->stop();
    // The runner is destroyed only after its app has been stopped.
    mRunner.reset();
}

void AppHarness::runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        // Only the last of the n frames is captured; for example, n = 3 captures frame 3. With n
        // <= 0 no frame runs and mLastFrame is unchanged.
        mCaptureNext = i == n - 1;
        mRunner->frame();
    }
    // Cleared so frames run by other means do not overwrite the capture.
    mCaptureNext = false;
}

// Input comes in framebuffer pixels, at the window's own (whole) scale.
glm::dvec2 AppHarness::toPixels(glm::ivec2 points) const {
    // Uses the window's whole-number scale, not mScale: at mScale 1.5 the window scale is 2, so
    // point (10, 5) becomes pixel (20, 10).
    return glm::dvec2(points) * double(mRunner->getWindow()->getContentScale());
}

void AppHarness::mouseMove(glm::ivec2 pos) {
    mRunner->getInput().cursorPos(toPixels(pos).x, toPixels(pos).y);
    mRunner->dispatchInput();
}

void AppHarness::mouseDown(glm::ivec2 pos, unsigned button) {
    mRunner->getInput().cursorPos(toPixels(pos).x, toPixels(pos).y);
    // The tracked modifier bits go with the button, so a press while Shift is held is reported as
    // shift-click.
    mRunner->getInput().mouseButton(glfwButton(button), GLFW_PRESS, mGlfwMods);
    mRunner->dispatchInput();
}

void AppHarness::mouseUp(glm::ivec2 pos, unsigned button) {
    mRunner->getInput().cursorPos(toPixels(pos).x, toPixels(pos).y);
    mRunner->getInput().mouseButton(glfwButton(button), GLFW_RELEASE, mGlfwMods);
    mRunner->dispatchInput();
}

void AppHarness::mouseDragTo(glm::ivec2 from, glm::ivec2 to, int steps, unsigned button) {
    mouseDown(from, button);
    for (int i = 1; i <= steps; ++i)
        mouseMove(from + (to - from) * i / steps);
    mouseUp(to, button);
}

// X11 reports a modifier key's own event with the modifier bits from before it.
void AppHarness::injectMods(int glfwKey, int action) {
    // The key event is sent before the bits change, so pressing Shift is reported without the
    // Shift bit, and releasing it is reported with it.
    mRunner->getInput().key(glfwKey, action, mGlfwMods);
    int bit = glfwModBit(glfwKey);
    if (bit)
        mGlfwMods = action == GLFW_RELEASE ? (mGlfwMods & ~bit) : (mGlfwMods | bit);
}

void AppHarness::keyDown(int keyCode) {
    int key = glfwKeyFor(keyCode);
    injectMods(key, GLFW_PRESS);
    // Printable keys bring their character, as the window system's text input would.
    if (keyCode >= 32 && keyCode < 127) {
        // Only Shift changes case, and only for lower-case letters: with Shift held 'a' (97) gives
        // 'A' (65), while '1' is sent unchanged.
        bool shift = mGlfwMods & GLFW_MOD_SHIFT;
        uint32_t c = uint32_t(keyCode);
        if (shift && keyCode >= 'a' && keyCode <= 'z')
            c = uint32_t(keyCode - 'a' + 'A');
        // With Control or Super held no character is sent, so shortcuts do not also type text; Alt
        // does not suppress it.
        if (!(mGlfwMods & (GLFW_MOD_CONTROL | GLFW_MOD_SUPER)))
            mRunner->getInput().character(c);
    }
    // One dispatch delivers both the key event and its character.
    mRunner->dispatchInput();
}

void AppHarness::keyUp(int keyCode) {
    injectMods(glfwKeyFor(keyCode), GLFW_RELEASE);
    mRunner->dispatchInput();
}

void AppHarness::tapKey(int keyCode, unsigned modifiers) {
    std::vector<int> mods;
    // Modifier keys are pressed in the order Shift, Alt, Ctrl, Super, each as its own key event
    // carrying the bits from before it.
    if (modifiers & kShiftDown)
        mods.push_back(kKeyLShift);
    if (modifiers & kOptionDown)
        mods.push_back(kKeyLAlt);
    if (modifiers & kCommandDown)
        mods.push_back(kKeyLCtrl);
    if (modifiers & kControlDown)
        mods.push_back(kKeyLSuper);
    for (int m : mods)
        keyDown(m);
    keyDown(keyCode);
    keyUp(keyCode);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        keyUp(*it);
}

void AppHarness::dropFiles(glm::ivec2 pos, std::vector<boost::filesystem::path> files) {
    mRunner->getInput().cursorPos(toPixels(pos).x, toPixels(pos).y);
    // The cursor move is dispatched first so the app sees the position before the drop arrives.
    mRunner->dispatchInput();
    mRunner->getInput().drop(std::move(files));
    mRunner->dispatchInput();
}

void AppHarness::loseFocus() {
    mRunner->getInput().focus(false);
    // Clearing the tracked bits keeps keys held at focus loss from appearing held in later events.
    mGlfwMods = 0;
    mRunner->dispatchInput();
}

void AppHarness::setContentScale(float scale) {
    // A non-positive value falls back to 1; with no app running the value is only stored for the
    // next launch.
    mScale = scale > 0 ? scale : 1;
    if (mRunner)
        mRunner->setContentScaleOverride(mScale);
}

void AppHarness::setMinimized(bool minimized) {
    mRunner->getWindow()->simulateMinimized(minimized);
}

void AppHarness::resizeWindow(glm::ivec2 points) {
    mRunner->setWindowSize(points);
    // The resize request is followed at once by syncWindow, without waiting for a frame.
    mRunner->syncWindow();
}

void AppHarness::capture() {
    if (!mCaptureNext)
        return;
    // Reads the window's back buffer at its pixel size, that is, points times the whole content
    // scale.
    mLastFrame = readFramebuffer(0, GL_BACK, mRunner->getWindow()->getFramebufferSize());
}

Surface8u AppHarness::readTarget(const gl::Fbo& fbo) {
    // Reads the FBO's first colour attachment at the FBO's own size.
    return readFramebuffer(fbo.getId(), GL_COLOR_ATTACHMENT0, fbo.getSize());
}

ColorA AppHarness::pixel(const Surface8u& s, glm::ivec2 p) {
    const uint8_t* px = s.pixel(p.x, p.y);
    // Channels are scaled from 0-255 to 0-1, so 128 gives about 0.502; a surface without alpha
    // reads as opaque. The point p is not range-checked.
    return ColorA(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, s.hasAlpha() ? px[3] / 255.f : 1.f);
}

} // namespace velmor::testing
