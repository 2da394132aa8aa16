/*
 * Checks that InputTranslator turns raw GLFW key, character, mouse button, cursor, scroll, focus
 * and drop callbacks into InputEvents, which queue up until takeEvents drains them. Key numbers
 * are mapped by translateKey and glfwKeyFor. The translator keeps its own modifier bits: on a
 * modifier's own event it flips that key's bit itself, and on other events it takes GLFW's bits.
 * Mouse events are sorted into move, drag, down and up, with one button at a time, and positions
 * are divided by the content scale. Each test starts a fresh translator, makes its calls in order
 * and then drains the queue.
 */
#include "platform/gfx/Input.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

using namespace velmor;
using Type = InputEvent::Type;

// Each case is checked both ways. The reverse check through glfwKeyFor is skipped for kKeyUnknown,
// because more than one GLFW key (unknown, print screen) collapses to it. Letters become
// lower-case ASCII, and the editing keys become their control values 8, 9, 13, 27 and 127. F12
// equals kKeyF1 + 11, so the function keys must form one contiguous run.
TEST(KeyTranslation, Table) {
    struct Case {
        int glfw;
        int code;
    };
    const Case cases[] = {
        {GLFW_KEY_A, 'a'},
        {GLFW_KEY_Z, 'z'},
        {GLFW_KEY_O, 111},
        {GLFW_KEY_S, 115},
        {GLFW_KEY_0, '0'},
        {GLFW_KEY_SPACE, ' '},
        {GLFW_KEY_COMMA, ','},
        {GLFW_KEY_GRAVE_ACCENT, '`'},
        {GLFW_KEY_BACKSPACE, 8},
        {GLFW_KEY_TAB, 9},
        {GLFW_KEY_ENTER, 13},
        {GLFW_KEY_ESCAPE, 27},
        {GLFW_KEY_DELETE, 127},
        {GLFW_KEY_UP, kKeyUp},
        {GLFW_KEY_LEFT, kKeyLeft},
        {GLFW_KEY_F1, kKeyF1},
        {GLFW_KEY_F12, kKeyF1 + 11},
        {GLFW_KEY_LEFT_CONTROL, kKeyLCtrl},
        {GLFW_KEY_RIGHT_ALT, kKeyRAlt},
        {GLFW_KEY_LEFT_SUPER, kKeyLSuper},
        {GLFW_KEY_KP_ENTER, kKeyKpEnter},
        {GLFW_KEY_UNKNOWN, kKeyUnknown},
        {GLFW_KEY_PRINT_SCREEN, kKeyUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translateKey(c.glfw), c.code) << c.glfw;
        if (c.code != kKeyUnknown) {
            EXPECT_EQ(glfwKeyFor(c.code), c.glfw) << c.code;
        }
    }
    EXPECT_EQ(glfwKeyFor('A'), -1); // codes are lower case only
    // controlCharFor gives the control character a key stands for. Keypad Enter gives 13, the same
    // as Enter, and a printable key such as 'a' gives 0.
    EXPECT_EQ(controlCharFor(kKeyBackspace), 8u);
    EXPECT_EQ(controlCharFor(kKeyKpEnter), 13u);
    EXPECT_EQ(controlCharFor('a'), 0u);
}

namespace {

// One GLFW key callback, paired with the single event it must produce.
struct KeyStep {
    int glfwKey;
    int action;
    int glfwMods; // as X11 reports them: a modifier's own event has the state before it
    Type type;
    int code;
    unsigned mods; // what the app must see
};

// The queue is drained after every step, so each call has to yield exactly one event. ASSERT_EQ
// returns from this helper, so a wrong count abandons the remaining steps.
void runSteps(InputTranslator& in, const std::vector<KeyStep>& steps) {
    for (const KeyStep& s : steps) {
        in.key(s.glfwKey, s.action, s.glfwMods);
        auto events = in.takeEvents();
        ASSERT_EQ(events.size(), 1u) << s.glfwKey;
        EXPECT_EQ(events[0].type, s.type) << s.glfwKey;
        EXPECT_EQ(events[0].key.getCode(), s.code);
        EXPECT_EQ(events[0].key.getModifiers(), s.mods) << "key " << s.glfwKey << " action " << s.action;
    }
}

} // namespace

// GLFW's mods leave out a modifier on its own press and still include it on its own release. The
// app must see the state after the change. For example, LeftAlt pressed with mods 0 gives
// kOptionDown, and its release with GLFW_MOD_ALT gives 0. In these expectations Ctrl maps to
// kCommandDown and Super maps to kControlDown.
TEST(ModifierTracking, ModifierKeysShowTheStateAfterTheChange) {
    InputTranslator in;
    runSteps(in, {
                     {GLFW_KEY_LEFT_ALT, GLFW_PRESS, 0, Type::KeyDown, kKeyLAlt, kOptionDown},
                     {GLFW_KEY_LEFT_ALT, GLFW_RELEASE, GLFW_MOD_ALT, Type::KeyUp, kKeyLAlt, 0},
                     {GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0, Type::KeyDown, kKeyLCtrl, kCommandDown},
                     {GLFW_KEY_LEFT_SHIFT, GLFW_PRESS, GLFW_MOD_CONTROL, Type::KeyDown, kKeyLShift,
                      kCommandDown | kShiftDown},
                     {GLFW_KEY_S, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, Type::KeyDown, 's',
                      kCommandDown | kShiftDown},
                     {GLFW_KEY_S, GLFW_RELEASE, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, Type::KeyUp, 's',
                      kCommandDown | kShiftDown},
                     {GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, Type::KeyUp,
                      kKeyLCtrl, kShiftDown},
                     {GLFW_KEY_LEFT_SHIFT, GLFW_RELEASE, GLFW_MOD_SHIFT, Type::KeyUp, kKeyLShift, 0},
                     {GLFW_KEY_LEFT_SUPER, GLFW_PRESS, 0, Type::KeyDown, kKeyLSuper, kControlDown},
                     {GLFW_KEY_LEFT_SUPER, GLFW_RELEASE, GLFW_MOD_SUPER, Type::KeyUp, kKeyLSuper, 0},
                 });
}

// Both Shift keys share one bit, so the translator has to track each side on its own. Releasing
// LeftShift while RightShift is held still reports kShiftDown, and only the last release clears
// it.
TEST(ModifierTracking, BothSidesOfAModifier) {
    InputTranslator in;
    runSteps(in,
             {
                 {GLFW_KEY_LEFT_SHIFT, GLFW_PRESS, 0, Type::KeyDown, kKeyLShift, kShiftDown},
                 {GLFW_KEY_RIGHT_SHIFT, GLFW_PRESS, GLFW_MOD_SHIFT, Type::KeyDown, kKeyRShift, kShiftDown},
                 {GLFW_KEY_LEFT_SHIFT, GLFW_RELEASE, GLFW_MOD_SHIFT, Type::KeyUp, kKeyLShift, kShiftDown},
                 {GLFW_KEY_RIGHT_SHIFT, GLFW_RELEASE, GLFW_MOD_SHIFT, Type::KeyUp, kKeyRShift, 0},
             });
}

// An ordinary event adopts GLFW's mods wholesale. This corrects a modifier that changed while
// another window had focus.
TEST(ModifierTracking, OtherEventsAdoptTheSystemsBits) {
    InputTranslator in;
    // Ctrl went down before the window had focus: the next ordinary key says so.
    runSteps(in, {{GLFW_KEY_O, GLFW_PRESS, GLFW_MOD_CONTROL, Type::KeyDown, 'o', kCommandDown}});
    EXPECT_EQ(in.getModifiers(), unsigned(kCommandDown));
    // ...and released while the window had not: a later event clears it.
    in.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    auto events = in.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mouse.getModifiers(), unsigned(kLeftDown));
}

// On a modifier's own event, the key's own bit comes from the translator and the others come from
// GLFW. Ctrl pressed with mods GLFW_MOD_SHIFT gives Command|Shift. Ctrl released with only
// GLFW_MOD_CONTROL gives 0: Shift is gone and Ctrl's own bit is cleared.
TEST(ModifierTracking, AModifierKeysEventAdoptsTheOtherModifiers) {
    InputTranslator in;
    // Shift was held before the window had focus; Ctrl's own event reports it.
    runSteps(in, {
                     {GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, GLFW_MOD_SHIFT, Type::KeyDown, kKeyLCtrl,
                      kCommandDown | kShiftDown},
                     // Shift was let go elsewhere; Ctrl's release no longer reports it.
                     {GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE, GLFW_MOD_CONTROL, Type::KeyUp, kKeyLCtrl, 0},
                 });
}

TEST(ModifierTracking, FocusLossReleasesHeldModifiersWithKeyUps) {
    InputTranslator in;
    in.key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0);
    in.key(GLFW_KEY_RIGHT_ALT, GLFW_PRESS, GLFW_MOD_CONTROL);
    // Drops the two press events so that only what focus(false) produces is counted.
    in.takeEvents();
    // Losing focus emits one KeyUp for each held modifier key, here LCtrl and then RAlt. Each
    // KeyUp carries what is still held after it: kOptionDown first, then 0.
    in.focus(false);
    auto events = in.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::KeyUp);
    EXPECT_EQ(events[0].key.getCode(), kKeyLCtrl);
    EXPECT_EQ(events[0].key.getModifiers(), unsigned(kOptionDown));
    EXPECT_EQ(events[1].key.getCode(), kKeyRAlt);
    EXPECT_EQ(events[1].key.getModifiers(), 0u);
    EXPECT_EQ(in.getModifiers(), 0u);
    // Neither regaining focus nor releaseModifiers with nothing held queues anything.
    in.focus(true);
    in.releaseModifiers(); // a returning dialog with nothing held: no events
    EXPECT_TRUE(in.takeEvents().empty());
}

// A press is held back so that the next character callback can fill in its character. A press
// followed by a character therefore makes one event, whose code stays 'a' while the character is
// 'A'. A press with no character is flushed by whatever input comes next, and Backspace then
// carries control char 8.
TEST(KeyCharacters, PressWaitsForItsCharacter) {
    InputTranslator in;
    in.key(GLFW_KEY_A, GLFW_PRESS, GLFW_MOD_SHIFT);
    in.character('A');
    in.key(GLFW_KEY_A, GLFW_REPEAT, GLFW_MOD_SHIFT);
    in.key(GLFW_KEY_BACKSPACE, GLFW_PRESS, 0); // no character follows: flushed by the next input
    // This move is what flushes the pending Backspace press ahead of its own MouseMove event.
    in.cursorPos(3, 4);
    auto events = in.takeEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].key.getCode(), 'a');
    EXPECT_EQ(events[0].key.getCharUtf32(), uint32_t('A'));
    EXPECT_EQ(events[1].type, Type::KeyDown); // a repeat is another press
    EXPECT_EQ(events[2].key.getCode(), kKeyBackspace);
    EXPECT_EQ(events[2].key.getChar(), 8);
    EXPECT_EQ(events[3].type, Type::MouseMove);
}

// Motion with no button held gives MouseMove, and motion with a button held gives MouseDrag. A
// repeated position gives nothing. While one button is held, another button's press and release
// are dropped, and button numbers beyond left, right and middle are ignored. The initiator names
// the button only on press and release. On release the modifiers are already 0 while the initiator
// still names the button.
TEST(MouseClassification, MoveVersusDragAndOnePressAtATime) {
    struct Step {
        enum { Move, Press, Release } what;
        double x, y;
        int button;
        Type type; // expected, when an event is expected
        bool expectEvent;
        unsigned initiator, mods;
    };
    const int L = GLFW_MOUSE_BUTTON_LEFT, R = GLFW_MOUSE_BUTTON_RIGHT, M = GLFW_MOUSE_BUTTON_MIDDLE;
    const std::vector<Step> steps = {
        {Step::Move, 5, 5, 0, Type::MouseMove, true, 0, 0},
        {Step::Move, 5, 5, 0, Type::MouseMove, false, 0, 0}, // no motion, no event
        {Step::Press, 0, 0, R, Type::MouseDown, true, kRightDown, kRightDown},
        {Step::Move, 6, 5, 0, Type::MouseDrag, true, 0, kRightDown},
        {Step::Press, 0, 0, L, Type::MouseDown, false, 0, 0}, // second button ignored
        {Step::Release, 0, 0, L, Type::MouseUp, false, 0, 0},
        {Step::Move, -10, 500, 0, Type::MouseDrag, true, 0, kRightDown},
        {Step::Release, 0, 0, R, Type::MouseUp, true, kRightDown, 0},
        {Step::Move, 7, 5, 0, Type::MouseMove, true, 0, 0},
        {Step::Press, 0, 0, M, Type::MouseDown, true, kMiddleDown, kMiddleDown},
        {Step::Release, 0, 0, M, Type::MouseUp, true, kMiddleDown, 0},
        {Step::Press, 0, 0, 5, Type::MouseDown, false, 0, 0}, // extra buttons are not ours
    };
    InputTranslator in;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.what == Step::Move)
            in.cursorPos(s.x, s.y);
        else
            in.mouseButton(s.button, s.what == Step::Press ? GLFW_PRESS : GLFW_RELEASE, 0);
        auto events = in.takeEvents();
        // Steps marked false must queue nothing at all.
        ASSERT_EQ(events.size(), s.expectEvent ? 1u : 0u) << "step " << i;
        if (!s.expectEvent)
            continue;
        EXPECT_EQ(events[0].type, s.type) << "step " << i;
        EXPECT_EQ(events[0].mouse.getInitiator(), s.initiator) << "step " << i;
        EXPECT_EQ(events[0].mouse.getModifiers(), s.mods) << "step " << i;
    }
}

// After the press and the Alt key, a drag's modifiers merge the held button bit with the key
// modifiers: kLeftDown | kOptionDown. isAltDown reads the option bit.
TEST(MouseClassification, DragCarriesTheCurrentModifiers) {
    InputTranslator in;
    in.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    in.key(GLFW_KEY_LEFT_ALT, GLFW_PRESS, 0);
    in.takeEvents();
    in.cursorPos(10, 10);
    auto events = in.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mouse.getModifiers(), unsigned(kLeftDown | kOptionDown));
    EXPECT_TRUE(events[0].mouse.isAltDown());
}

TEST(MouseClassification, DiscardingMouseButtonsKeepsMovesKeysAndDrops) {
    InputTranslator in;
    in.cursorPos(1, 1);
    in.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    in.cursorPos(2, 2);
    in.scroll(0, 1);
    in.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    in.key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, 0);
    // Ctrl is still held here, so this queues a KeyUp for it.
    in.releaseModifiers();
    in.drop({"/tmp/a.json"});
    in.cursorPos(3, 3);
    // Removes the press, the drag made while the button was held, whatever the scroll queued and
    // the release. Moves that came before and after, key events and the drop stay in order.
    in.discardMouseButtons();
    std::vector<Type> types;
    for (const InputEvent& e : in.takeEvents())
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<Type>{Type::MouseMove, Type::KeyDown, Type::KeyUp, Type::FileDrop,
                                        Type::MouseMove}));
    // The translator's own state goes on: no button is held any more.
    in.cursorPos(4, 4);
    EXPECT_EQ(in.takeEvents().at(0).type, Type::MouseMove);
}

// Points are floor(pixels / scale). At scale 2, (199.9, 100.5) becomes (99.95, 50.25), which
// floors to (99, 50). Floor rounds negatives down: (-1, -0.5) becomes (-0.5, -0.25), which floors
// to (-1, -1).
TEST(PointConversion, FloorOfPixelsOverScale) {
    struct Case {
        double px, py;
        glm::ivec2 points;
    };
    const Case cases[] = {
        {0, 0, {0, 0}},           {1, 1, {0, 0}},       {2, 3, {1, 1}},
        {199.9, 100.5, {99, 50}}, {-1, -0.5, {-1, -1}}, {-3, 4, {-2, 2}},
    };
    InputTranslator in;
    in.setContentScale(2);
    for (const Case& c : cases) {
        in.cursorPos(c.px, c.py);
        EXPECT_EQ(in.getMousePos(), c.points) << c.px << "," << c.py;
    }
    in.drop({"/x/y.png"});
    auto events = in.takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, Type::FileDrop);
    EXPECT_EQ(events.back().drop.getPos(), glm::ivec2(-2, 2)); // the last cursor position
}
