#pragma once

#include "platform/core/Color.h"
#include "platform/core/Surface.h"
#include "platform/text/Font.h"

#include <string>
#include <vector>

namespace velmor {

// Lines of text, each in the font and colour current when it was added, rendered to an RGBA
// surface just large enough for them: the width is the longest advance rounded up, each line
// is ascent + descent high. Pixels no glyph touches keep the clear colour; alpha is not
// premultiplied.
class TextLayout {
public:
    TextLayout() = default;

    void clear(const ColorA& color) { mClearColor = color; }
    void setFont(const Font& font) { mFont = font; }
    void setColor(const ColorA& color) { mColor = color; }
    void addLine(const std::string& text) { mLines.push_back({text, mFont, mColor, false}); }
    void addRightLine(const std::string& text) { mLines.push_back({text, mFont, mColor, true}); }

    // An empty surface when nothing takes room (no lines, or only empty ones).
    Surface8u render() const;

private:
    struct Line {
        std::string text;
        Font font;
        ColorA color;
        bool rightAligned = false;
    };

    ColorA mClearColor{0, 0, 0, 0};
    Font mFont;
    ColorA mColor{1, 1, 1, 1};
    std::vector<Line> mLines;
};

} // namespace velmor
