/*
 * Turns GLFW callbacks into a queue of framework events and maps key codes both ways. A key press
 * is held as a pending event so that the character callback that follows can attach its character.
 * Every other callback, and takeEvents, first emits a pending press, which keeps the events in
 * arrival order. Held modifiers live in mHeld: a modifier key's own event updates its entry, and
 * GLFW's modifier bits correct the others. Only one mouse button is tracked at a time, and its bit
 * is added to every mouse event.
 */
#include "platform/gfx/Input.h"

#include <GLFW/glfw3.h>
#include <cmath>

namespace velmor {
namespace {

// One row mapping a GLFW key to the framework code it translates to, used in both directions.
struct KeyPair {
    int glfw;
    int code;
};

// Keys whose codes are not their GLFW codes. Letters, digits, space and ASCII punctuation are
// mapped by rule (letters lower case).
constexpr KeyPair kKeyTable[] = {
    {GLFW_KEY_BACKSPACE, kKeyBackspace}, {GLFW_KEY_TAB, kKeyTab},
    {GLFW_KEY_ENTER, kKeyReturn},        {GLFW_KEY_ESCAPE, kKeyEscape},
    {GLFW_KEY_DELETE, kKeyDelete},       {GLFW_KEY_UP, kKeyUp},
    {GLFW_KEY_DOWN, kKeyDown},           {GLFW_KEY_RIGHT, kKeyRight},
    {GLFW_KEY_LEFT, kKeyLeft},           {GLFW_KEY_INSERT, kKeyInsert},
    {GLFW_KEY_HOME, kKeyHome},           {GLFW_KEY_END, kKeyEnd},
    {GLFW_KEY_PAGE_UP, kKeyPageUp},      {GLFW_KEY_PAGE_DOWN, kKeyPageDown},
    {GLFW_KEY_KP_ENTER, kKeyKpEnter},    {GLFW_KEY_RIGHT_SHIFT, kKeyRShift},
    {GLFW_KEY_LEFT_SHIFT, kKeyLShift},   {GLFW_KEY_RIGHT_CONTROL, kKeyRCtrl},
    {GLFW_KEY_LEFT_CONTROL, kKeyLCtrl},  {GLFW_KEY_RIGHT_ALT, kKeyRAlt},
    {GLFW_KEY_LEFT_ALT, kKeyLAlt},       {GLFW_KEY_RIGHT_SUPER, kKeyRSuper},
    {GLFW_KEY_LEFT_SUPER, kKeyLSuper},
};

// GLFW codes for these keys equal their ASCII characters, so the two ranges also cover the keys
// between their ends: minus, period, slash and the digits, then the letters and the brackets and
// backslash.
bool isAsciiKey(int glfwKey) {
    return glfwKey == GLFW_KEY_SPACE || glfwKey == GLFW_KEY_APOSTROPHE ||
           (glfwKey >= GLFW_KEY_COMMA && glfwKey <= GLFW_KEY_9) || glfwKey == GLFW_KEY_SEMICOLON ||
           glfwKey == GLFW_KEY_EQUAL || (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_RIGHT_BRACKET) ||
           glfwKey == GLFW_KEY_GRAVE_ACCENT;
}

// Only left, right and middle have bits; any other button gives 0, and mouseButton ignores it.
unsigned buttonBit(int glfwButton) {
    switch (glfwButton) {
    case GLFW_MOUSE_BUTTON_LEFT:
        return kLeftDown;
    case GLFW_MOUSE_BUTTON_RIGHT:
        return kRightDown;
    case GLFW_MOUSE_BUTTON_MIDDLE:
        return kMiddleDown;
    default:
        return 0;
    }
}

} // namespace

// Example: GLFW_KEY_C gives 'c', GLFW_KEY_SLASH gives its own code, and GLFW_KEY_F3 gives kKeyF1 +
// 2. Printable keys are checked first, so the table only handles keys outside those ranges.
int translateKey(int glfwKey) {
    if (isAsciiKey(glfwKey))
        return glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z ? glfwKey - GLFW_KEY_A + 'a' : glfwKey;
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12)
        return kKeyF1 + (glfwKey - GLFW_KEY_F1);
    for (const KeyPair& k : kKeyTable)
        if (k.glfw == glfwKey)
            return k.code;
    return kKeyUnknown;
}

// Inverse of translateKey: 'c' gives GLFW_KEY_C and kKeyF1 + 2 gives GLFW_KEY_F3.
int glfwKeyFor(int keyCode) {
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyCode - 'a' + GLFW_KEY_A;
    // Upper-case letters are rejected because translateKey never produces them; letters come out
    // lower case.
    if (keyCode < 128 && isAsciiKey(keyCode) && !(keyCode >= 'A' && keyCode <= 'Z'))
        return keyCode;
    if (keyCode >= kKeyF1 && keyCode < kKeyF1 + 12)
        return GLFW_KEY_F1 + (keyCode - kKeyF1);
    for (const KeyPair& k : kKeyTable)
        if (k.code == keyCode)
            return k.glfw;
    return -1;
}

// Only these editing keys get a character, and it is their own key code. Keypad Enter borrows
// Return's code so both keys type the same character.
uint32_t controlCharFor(int keyCode) {
    switch (keyCode) {
    case kKeyBackspace:
    case kKeyTab:
    case kKeyReturn:
    case kKeyEscape:
    case kKeyDelete:
        return uint32_t(keyCode);
    case kKeyKpEnter:
        return uint32_t(kKeyReturn);
    default:
        return 0;
    }
}

std::optional<InputTranslator::Mod> InputTranslator::modFor(int glfwKey) {
    switch (glfwKey) {
    case GLFW_KEY_LEFT_SHIFT:
        return LShift;
    case GLFW_KEY_RIGHT_SHIFT:
        return RShift;
    case GLFW_KEY_LEFT_CONTROL:
        return LCtrl;
    case GLFW_KEY_RIGHT_CONTROL:
        return RCtrl;
    case GLFW_KEY_LEFT_ALT:
        return LAlt;
    case GLFW_KEY_RIGHT_ALT:
        return RAlt;
    case GLFW_KEY_LEFT_SUPER:
        return LSuper;
    case GLFW_KEY_RIGHT_SUPER:
        return RSuper;
    default:
        return std::nullopt;
    }
}

// Either key of a pair sets the same bit. Alt reports as kOptionDown and Super as kControlDown.
unsigned InputTranslator::getModifiers() const {
    unsigned bits = 0;
    if (mHeld[LShift] || mHeld[RShift])
        bits |= kShiftDown;
    if (mHeld[LCtrl] || mHeld[RCtrl])
        bits |= kCommandDown; // Ctrl is the system's Command key
    if (mHeld[LAlt] || mHeld[RAlt])
        bits |= kOptionDown;
    if (mHeld[LSuper] || mHeld[RSuper])
        bits |= kControlDown;
    return bits;
}

// The window system's modifier bits are right except for a modifier key's own event (X11 gives
// the state before it): adopt them for every other modifier, so a modifier pressed before the
// window had focus, or released while it had not, is known.
void InputTranslator::syncModifiers(int glfwMods, std::optional<Mod> changing) {
    // The pair that the current key event changes is skipped, because GLFW's bits for it describe
    // the state before the change. If GLFW reports a pair up, both sides are cleared. If it
    // reports the pair down and neither side is held, the left side is assumed. Example: Shift is
    // held before the window gets focus, then a click arrives with GLFW_MOD_SHIFT, so
    // mHeld[LShift] becomes true.
    auto sync = [&](int glfwBit, Mod left, Mod right) {
        if (changing == left || changing == right)
            return;
        bool down = glfwMods & glfwBit;
        if (!down)
            mHeld[left] = mHeld[right] = false;
        else if (!mHeld[left] && !mHeld[right])
            mHeld[left] = true;
    };
    sync(GLFW_MOD_SHIFT, LShift, RShift);
    sync(GLFW_MOD_CONTROL, LCtrl, RCtrl);
    sync(GLFW_MOD_ALT, LAlt, RAlt);
    sync(GLFW_MOD_SUPER, LSuper, RSuper);
}

// Emits the held press with its control character, or 0 when it has none, if no character arrived
// for it.
void InputTranslator::flushPendingKey() {
    if (!mPendingKey)
        return;
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = *mPendingKey;
    mEvents.push_back(e);
    mPendingKey.reset();
}

// The earlier press is flushed first so it precedes this event. The modifier bits are synced
// before this key's own entry is set, because the sync skips the pair being changed.
void InputTranslator::key(int glfwKey, int action, int glfwMods) {
    flushPendingKey();
    std::optional<Mod> mod = modFor(glfwKey);
    syncModifiers(glfwMods, mod);
    // Presses and repeats both count as held; only a release clears the entry.
    if (mod)
        mHeld[*mod] = action != GLFW_RELEASE;
    int code = translateKey(glfwKey);
    // Modifiers are read after the update, so a Shift press carries kShiftDown and its release
    // does not (unless the other Shift is still held).
    KeyEvent ev(code, controlCharFor(code), getModifiers());
    if (action == GLFW_RELEASE) {
        InputEvent e;
        e.type = InputEvent::Type::KeyUp;
        e.key = ev;
        mEvents.push_back(e);
    } else {
        // Held back for the character that follows the press, if any.
        mPendingKey = ev;
    }
}

// With no pending press the character is dropped. Otherwise the press keeps its code and
// modifiers, takes this codepoint, and is emitted at once.
void InputTranslator::character(uint32_t codepoint) {
    if (!mPendingKey)
        return;
    mPendingKey = KeyEvent(mPendingKey->getCode(), codepoint, mPendingKey->getModifiers());
    flushPendingKey();
}

// Floor rather than truncation: with scale 2, x = 5 gives 2 and x = -1 gives -1.
glm::ivec2 InputTranslator::toPoints(double x, double y) const {
    return {int(std::floor(x / mScale)), int(std::floor(y / mScale))};
}

void InputTranslator::emitMouse(InputEvent::Type type, unsigned initiator) {
    InputEvent e;
    e.type = type;
    // The held button's bit is ORed into the modifiers, so drags and releases report which button
    // is down.
    e.mouse = MouseEvent(mMousePos, initiator, getModifiers() | mPressedButton);
    mEvents.push_back(e);
}

void InputTranslator::cursorPos(double x, double y) {
    flushPendingKey();
    // The first call always emits, because mCursorPixels starts empty. Positions are compared in
    // pixels, so a move within one point still emits an event with an unchanged point position.
    if (mCursorPixels == glm::dvec2(x, y))
        return; // no motion
    mCursorPixels = glm::dvec2(x, y);
    mMousePos = toPoints(x, y);
    emitMouse(mPressedButton ? InputEvent::Type::MouseDrag : InputEvent::Type::MouseMove, 0);
}

void InputTranslator::mouseButton(int glfwButton, int action, int glfwMods) {
    flushPendingKey();
    unsigned bit = buttonBit(glfwButton);
    if (!bit)
        return;
    syncModifiers(glfwMods);
    if (action == GLFW_PRESS) {
        if (mPressedButton)
            return; // one press at a time
        mPressedButton = bit;
        emitMouse(InputEvent::Type::MouseDown, bit);
    } else if (action == GLFW_RELEASE && bit == mPressedButton) {
        mPressedButton = 0;
        emitMouse(InputEvent::Type::MouseUp, bit);
    }
}

// The event carries the current point position and modifiers; dx and dy are not read here.
void InputTranslator::scroll(double, double) {
    flushPendingKey();
    emitMouse(InputEvent::Type::MouseWheel, 0);
}

// The drop is placed at the last cursor position, in points.
void InputTranslator::drop(std::vector<boost::filesystem::path> files) {
    flushPendingKey();
    InputEvent e;
    e.type = InputEvent::Type::FileDrop;
    e.drop = FileDropEvent(mMousePos, std::move(files));
    mEvents.push_back(e);
}

// Gaining focus changes no modifiers; stale entries are corrected by syncModifiers on the next key
// or button event.
void InputTranslator::focus(bool focused) {
    flushPendingKey();
    if (!focused)
        releaseModifiers();
}

void InputTranslator::releaseModifiers() {
    flushPendingKey();
    // Ordered like the Mod enum, so kKeys[m] is the key code of mHeld[m].
    static constexpr int kKeys[kNumMods] = {kKeyLShift, kKeyRShift, kKeyLCtrl,  kKeyRCtrl,
                                            kKeyLAlt,   kKeyRAlt,   kKeyLSuper, kKeyRSuper};
    for (int m = 0; m < kNumMods; ++m) {
        if (!mHeld[size_t(m)])
            continue;
        // The entry is cleared before the event is built, so each key-up's modifiers exclude the
        // keys released so far. Example: with both Shifts held, the LShift event still shows
        // kShiftDown, but the RShift event does not.
        mHeld[size_t(m)] = false;
        InputEvent e;
        e.type = InputEvent::Type::KeyUp;
        e.key = KeyEvent(kKeys[m], 0, getModifiers());
        mEvents.push_back(e);
    }
}

// mPressedButton is left as it is, and a pending key press is not in mEvents, so neither is
// affected.
void InputTranslator::discardMouseButtons() {
    std::erase_if(mEvents, [](const InputEvent& e) {
        return e.type == InputEvent::Type::MouseDown || e.type == InputEvent::Type::MouseUp ||
               e.type == InputEvent::Type::MouseDrag || e.type == InputEvent::Type::MouseWheel;
    });
}

// Flushing here means a final press with no character is still delivered. The swap leaves mEvents
// empty.
std::vector<InputEvent> InputTranslator::takeEvents() {
    flushPendingKey();
    std::vector<InputEvent> out;
    out.swap(mEvents);
    return out;
}

} // namespace velmor
