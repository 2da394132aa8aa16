#pragma once

#include "platform/core/Events.h"

#include <array>
#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmor {

// GLFW key code -> the framework's key code (kKeyUnknown when unmapped), and back (for tests
// that inject keys; -1 when unmapped).
int translateKey(int glfwKey);
int glfwKeyFor(int keyCode);
// The character a key press carries when the window system gives none (control keys).
uint32_t controlCharFor(int keyCode);

// One translated input event.
struct InputEvent {
    enum class Type { MouseDown, MouseUp, MouseMove, MouseDrag, MouseWheel, KeyDown, KeyUp, FileDrop };
    Type type = Type::MouseMove;
    MouseEvent mouse;
    KeyEvent key;
    FileDropEvent drop;
};

// Turns raw window-system input (GLFW constants, positions in framebuffer pixels) into the
// application's events. Pure: no window needed.
// - Modifier state is tracked from key state: X11 reports a modifier key's own event with the
//   state before it, so the event carries the state after the change.
// - A move with a button held is a drag; a second button pressed while one is held is ignored.
// - Positions are whole points: floor(pixels / scale).
// - Losing focus releases held modifiers with key-up events.
class InputTranslator {
public:
    void setContentScale(float scale) { mScale = scale > 0 ? scale : 1; }

    void key(int glfwKey, int action, int glfwMods);
    // The character of the key just pressed (comes right after its key press).
    void character(uint32_t codepoint);
    void cursorPos(double x, double y);
    void mouseButton(int glfwButton, int action, int glfwMods);
    void scroll(double dx, double dy);
    void drop(std::vector<boost::filesystem::path> files);
    void focus(bool focused);
    void releaseModifiers();
    // Drops the mouse presses, releases, drags and wheel turns queued so far; moves, keys and
    // drops stay.
    void discardMouseButtons();

    // The events so far, in order, and forgets them.
    std::vector<InputEvent> takeEvents();

    unsigned getModifiers() const;
    glm::ivec2 getMousePos() const { return mMousePos; }
    // The button bit of the press in progress (0 when none).
    unsigned getPressedButton() const { return mPressedButton; }

private:
    enum Mod { LShift, RShift, LCtrl, RCtrl, LAlt, RAlt, LSuper, RSuper, kNumMods };
    static std::optional<Mod> modFor(int glfwKey);
    void syncModifiers(int glfwMods, std::optional<Mod> changing = std::nullopt);
    void flushPendingKey();
    void emitMouse(InputEvent::Type type, unsigned initiator);
    glm::ivec2 toPoints(double x, double y) const;

    float mScale = 1;
    std::array<bool, kNumMods> mHeld{};
    unsigned mPressedButton = 0;
    glm::ivec2 mMousePos{0, 0};
    std::optional<glm::dvec2> mCursorPixels;
    std::optional<KeyEvent> mPendingKey;
    std::vector<InputEvent> mEvents;
};

} // namespace velmor
