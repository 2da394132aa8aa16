#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

// Modifier and button bits carried by input events. Ctrl on Linux plays the role of the
// Command key; Alt is Option; Super is Control.
enum EventFlags : unsigned {
    kLeftDown = 0x0001,
    kRightDown = 0x0002,
    kMiddleDown = 0x0004,
    kShiftDown = 0x0008,
    kOptionDown = 0x0010,
    kControlDown = 0x0020,
    kCommandDown = 0x0040,
    kModifierMask = 0x0078,
};

// A mouse event in window points (origin top left, y down). `initiator` is the button bit
// that caused a down/up event (0 for moves); `modifiers` holds the button and modifier bits
// held at the time.
class MouseEvent {
public:
    MouseEvent() = default;
    MouseEvent(glm::ivec2 pos, unsigned initiator, unsigned modifiers)
        : mPos(pos), mInitiator(initiator), mModifiers(modifiers) {}

    glm::ivec2 getPos() const { return mPos; }
    int getX() const { return mPos.x; }
    int getY() const { return mPos.y; }
    unsigned getModifiers() const { return mModifiers; }
    unsigned getInitiator() const { return mInitiator; }

    bool isLeft() const { return mInitiator & kLeftDown; }
    bool isRight() const { return mInitiator & kRightDown; }
    bool isMiddle() const { return mInitiator & kMiddleDown; }
    bool isLeftDown() const { return mModifiers & kLeftDown; }
    bool isRightDown() const { return mModifiers & kRightDown; }
    bool isMiddleDown() const { return mModifiers & kMiddleDown; }
    bool isShiftDown() const { return mModifiers & kShiftDown; }
    bool isAltDown() const { return mModifiers & kOptionDown; }
    bool isControlDown() const { return mModifiers & kControlDown; }
    bool isMetaDown() const { return mModifiers & kCommandDown; }

private:
    glm::ivec2 mPos{0, 0};
    unsigned mInitiator = 0;
    unsigned mModifiers = 0;
};

// Key codes follow the framework's: letters are lower-case ASCII whatever Shift says.
enum KeyCode : int {
    kKeyUnknown = 0,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyDelete = 127,
    kKeyKpEnter = 271,
    kKeyUp = 273,
    kKeyDown = 274,
    kKeyRight = 275,
    kKeyLeft = 276,
    kKeyInsert = 277,
    kKeyHome = 278,
    kKeyEnd = 279,
    kKeyPageUp = 280,
    kKeyPageDown = 281,
    kKeyF1 = 282, // F2..F12 follow
    kKeyRShift = 303,
    kKeyLShift = 304,
    kKeyRCtrl = 305,
    kKeyLCtrl = 306,
    kKeyRAlt = 307,
    kKeyLAlt = 308,
    kKeyLSuper = 311,
    kKeyRSuper = 312,
};

class KeyEvent {
public:
    KeyEvent() = default;
    KeyEvent(int code, uint32_t charUtf32, unsigned modifiers)
        : mCode(code), mChar(charUtf32), mModifiers(modifiers) {}

    int getCode() const { return mCode; }
    uint32_t getCharUtf32() const { return mChar; }
    char getChar() const { return mChar < 128 ? char(mChar) : 0; }
    unsigned getModifiers() const { return mModifiers; }
    bool isShiftDown() const { return mModifiers & kShiftDown; }
    bool isAltDown() const { return mModifiers & kOptionDown; }
    bool isControlDown() const { return mModifiers & kControlDown; }
    bool isMetaDown() const { return mModifiers & kCommandDown; }

private:
    int mCode = kKeyUnknown;
    uint32_t mChar = 0;
    unsigned mModifiers = 0;
};

// Files dropped on the window, in order, at a position in window points.
class FileDropEvent {
public:
    FileDropEvent() = default;
    FileDropEvent(glm::ivec2 pos, std::vector<boost::filesystem::path> files)
        : mPos(pos), mFiles(std::move(files)) {}

    glm::ivec2 getPos() const { return mPos; }
    const std::vector<boost::filesystem::path>& getFiles() const { return mFiles; }
    size_t getNumFiles() const { return mFiles.size(); }
    const boost::filesystem::path& getFile(size_t i) const { return mFiles.at(i); }

private:
    glm::ivec2 mPos{0, 0};
    std::vector<boost::filesystem::path> mFiles;
};

} // namespace velmor
