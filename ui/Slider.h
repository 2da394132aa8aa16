#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"

#include <boost/filesystem/path.hpp>
#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmor {

namespace gl {
class Texture2d;
}

// The value record behind every slider: appearance, geometry after layout, a normalised value
// (0 at the low end, 1 at the high end) and how it maps to a model quantity, notches, and the
// functions that bind it to the model. Copied freely; positions are in the slider's own space.
// Every operation keeps values finite: ranges and steps come from editable tuning files, so a
// range of zero width or a non-finite step or input is absorbed here rather than reaching the model.
struct Slider {
    enum Style { Bar = 0, Graph = 1, Block = 2 };
    enum NotchAction { None = 0, SnapToNearestWithinDist = 3 };

    Rectf mIconRect[2];
    Rectf mIconPickRect[2];
    std::shared_ptr<gl::Texture2d> mIcon[2];
    glm::vec2 mIconSize[2] = {glm::vec2(0), glm::vec2(0)};
    glm::vec2 mEndpoint[2] = {glm::vec2(0), glm::vec2(0)};
    Rectf mBlockRect;
    float mBlockCornerRadius = 0.f;
    ColorA mTextLabelColor{0, 0, 0, 1};
    ColorA mBlockFillColor{0.3f, 0.3f, 0.3f, 1};
    ColorA mBlockBackColor{0.8f, 0.8f, 0.8f, 1};
    bool mIsEnabled = true;
    Style mStyle = Bar;
    std::vector<float> mNotches;
    NotchAction mNotchAction = None;
    float mNotchSnapToDist = 4.f;
    float mValue = 0.5f;
    float mValueMappedLo = 0.f;
    float mValueMappedHi = 1.f;
    float mValueQuantize = 0.f;
    float mGraphHeight = 32.f;
    float mGraphValueMappedLo = 0.f;
    float mGraphValueMappedHi = 1.f;
    std::vector<float> mGraphValues;
    std::function<void(float)> mSetter;
    std::function<float()> mGetter;
    std::function<void(std::vector<float>)> mGraphSetter;
    std::function<std::vector<float>()> mGraphGetter;
    std::function<std::string(float)> mMappedValueToString;

    // The value the model sees: mapped, stepped, and clamped to the mapped range.
    float getMappedValue() const;
    // The graph columns as the model sees them (no stepping, no clamping).
    std::vector<float> getMappedGraphValues() const;

    // Sets the value from a normalised position (snapped, then stepped) and pushes it.
    void setNormalizedValue(float v);
    // Sets the value (for Graph: one column) from a point in slider space and pushes it.
    void setValueWithMouse(glm::vec2 p);
    // A click on end icon 0 (low) or 1 (high).
    void setLimitValue(int end);
    void pushValueToSetter() const;
    // Reads the model's value; neither clamped, stepped nor snapped.
    void pullValueFromGetter();

    // n notches from 0 to 1, both ends included; fewer than 2 leaves none.
    void addFixedNotches(int n);
    void addNotchAtMappedValue(float mapped);

    // 0 or 1 for the end icon whose pick rectangle holds p (edges inclusive), else -1.
    int pickIcon(glm::vec2 p) const;
    // Where a press edits the value: the bar grown by half the handle height above and below,
    // or for Graph the columns' full area.
    Rectf calcPickRect() const;

    // Icons from interface images at the display's scale; a missing image leaves that end empty.
    void loadIcons(const boost::filesystem::path& lo, const boost::filesystem::path& hi);
    // An icon the owner made itself, with its pixel scale.
    void setIcon(int k, std::shared_ptr<gl::Texture2d> texture, int scale);

    // A row of the given width with an icon box at each end (boxes of iconSize, or of the icon's
    // own size on an axis where iconSize is 0); the bar runs between the boxes, iconGap from each.
    void doLayoutInWidth(float width, float iconGap, glm::vec2 iconSize);
    // A bar of barSize with its top-left corner at the origin and the icons outside it.
    void doLayoutFromBar(glm::vec2 barSize, float iconGap);
    // The handle, centred on the value point (not rounded).
    Rectf calcHandleRect() const;
    // The end points grown to include the pick rectangle and both icon rectangles.
    Rectf calcBounds() const;

    // Draws in slider space; highlightIcon (0, 1 or -1) shows that icon pressed.
    void draw(int highlightIcon) const;
    void drawGraph() const;
    void drawNotches() const;
    // The value text, through the interface font; nothing without text function or font.
    void drawTextLabel() const;

private:
    // The notch nearest v (first on a tie), or -1 without a usable notch.
    int findNearestNotch(float v) const;
    void editGraphColumn(glm::vec2 p);
    void drawBlock() const;
    void drawHandle() const;
    void drawIcons(int highlightIcon) const;
};

} // namespace velmor
