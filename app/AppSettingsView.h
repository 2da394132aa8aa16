#pragma once

#include "platform/core/Rect.h"
#include "ui/View.h"

#include <memory>

namespace velmor {

class GelView;
namespace gl {
class Texture2d;
}

// The small menu the settings button opens above itself: the renderer and loupe-on-hover
// switches of the gel view and the file commands. A child of the settings button that keeps the
// default frame and bounds, so its space is the button's (negative y above the button) and it
// picks almost nothing itself; it owns its rows, whose callbacks hold it weakly.
class AppSettingsView : public View {
public:
    // Row labels; "\u2026" is the one-character ellipsis.
    static constexpr const char* kRenderLabel = "Render";
    static constexpr const char* kLoupeLabel = "Loupe on hover";
    static constexpr const char* kSaveSampleLabel = " Save Selected Sample\u2026 ";
    static constexpr const char* kSaveGelLabel = " Save Gel\u2026 ";
    static constexpr const char* kOpenLabel = " Open\u2026 ";

    std::shared_ptr<GelView> mGelView;
    int mLineImageScale = 1;
    std::shared_ptr<gl::Texture2d> mLineImage;
    // Where the line joining the menu to the button is drawn.
    Rectf mLineRect;

    // Builds the line and the rows; " Save Selected Sample… " only when a lane is selected now.
    void setup(std::shared_ptr<GelView> gelView);
    void draw() override;
    // Leaves the collection with every row.
    void close();

private:
    // Makes the row a child and stacks it above the ones before it.
    void addRow(const std::shared_ptr<View>& row);

    int mNumRows = 0;
};

} // namespace velmor
