#pragma once

#include "platform/core/FileWatch.h"
#include "platform/gfx/App.h"
#include "ui/ViewCollection.h"

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace velmor {

class AppSettingsView;
class ButtonView;
class GelView;
class Gel;
class JsonTree;
class Sample;
namespace gl {
class TextureFont;
}

// The application: owns the window's views, the gel view, the corner buttons, the interface
// fonts and the file watcher; starts everything up, runs the frame loop and routes input.
// Other layers reach it only through mInstance.
class VelmorApp : public App {
public:
    // Modifier bits of the last key event (Shift 0x08, Option 0x10, Control 0x20, Command 0x40).
    int mModifierKeys = 0;
    std::shared_ptr<gl::TextureFont> mUIFont;
    std::shared_ptr<gl::TextureFont> mUIFont2x;
    ViewCollection mViews;
    std::shared_ptr<GelView> mGelView;
    std::shared_ptr<ButtonView> mSettingsButton;
    std::shared_ptr<ButtonView> mHelpButton;
    // The settings pop-up while it is open.
    std::shared_ptr<AppSettingsView> mSettingsView;
    // Closes the pop-up at the next update (set by presses outside it, Ctrl-O, Ctrl-S and its
    // file commands).
    bool mCloseSettingsViewOnUpdate = false;
    // Folder of the tuning files and shaders reloaded while running ("tuning", "shaders").
    boost::filesystem::path mOverloadedAssetPath;
    FileWatch mFileWatch;

    // The one running application: set on construction, cleared on destruction.
    static VelmorApp* mInstance;

    VelmorApp();
    ~VelmorApp() override;

    // The main window's title, and the program name the file panels give GTK.
    static constexpr const char* kName = "Velmor";

    // Before the window opens: resizable and high density as configured, titled kName (the name
    // the file panels give GTK too).
    static void prepareSettings(Settings* settings);

    // The font for a whole content scale: the double-size one for exactly 2 (storing 2), else the
    // normal one (storing 1). A null outScale stores nothing.
    std::shared_ptr<gl::TextureFont> getUIFont(int scale, int* outScale) const;
    // VELMORSRCROOT/../assets when the variable is set, else the first asset folder.
    boost::filesystem::path calcOverloadedAssetPath() const;

    void setup() override;
    void update() override;
    void draw() override;
    void mouseDown(MouseEvent event) override;
    void mouseUp(MouseEvent event) override;
    void mouseMove(MouseEvent event) override;
    void mouseDrag(MouseEvent event) override;
    void keyDown(KeyEvent event) override;
    void keyUp(KeyEvent event) override;
    void resize() override;
    // Loads every dropped file at the drop position, in order.
    void fileDrop(FileDropEvent event) override;

    // Loads a sample (".xml", or a ".json" save file of type "sample") into outSample when given,
    // else into a lane of the gel; a ".json" gel file replaces the shown gel; a ".jpg", ".png" or
    // ".gif" becomes an image overlay centred on the drop position. Never throws: failures print
    // one line and change nothing.
    void load(const boost::filesystem::path& path, const glm::vec2* dropPosition,
              std::shared_ptr<Sample>* outSample);
    // The header's "type" of a save file, or "" when the header is incomplete.
    std::string getJsonSaveFileType(const JsonTree& tree) const;
    std::shared_ptr<Sample> tryJsonToSample(const JsonTree& tree) const;
    std::shared_ptr<Gel> tryJsonToGel(const JsonTree& tree) const;
    // The empty lane under a window point (its column, else its tube), or -1.
    int pickLaneForDroppedSample(glm::vec2 position) const;
    // The save-file root: the "Velmor" header (version, type), then the payload unchanged.
    JsonTree wrapJsonToSaveInFile(const JsonTree& payload, const std::string& type) const;

    // The open and save panels. A cancelled panel changes and writes nothing. A failed open
    // prints its loader's line and changes nothing; a failed save prints one line, leaves any
    // existing file whole and shows one message once the window has drawn itself again.
    void promptUserToOpenFile();
    void promptUserToSaveGel();
    void promptUserToSaveGel(std::shared_ptr<Gel> gel);
    void promptUserToSaveSample(std::shared_ptr<Sample> sample);
    void promptUserToSaveSelectedSample();
    // A lane of the gel view is selected.
    bool isSampleSelected() const;

    void makeGel();
    void makeSettingsBtn();
    void makeHelpBtn();
    // The settings button's action: closes the open pop-up, or opens a new one above the button.
    void toggleSettingsView();

private:
    void loadLadder();
    void makeFonts();
    void registerTuningFiles();
    void runShortcut(const KeyEvent& event);
    void openHelpPage() const;
    void loadXmlSample(const boost::filesystem::path& path, const glm::vec2* dropPosition,
                       std::shared_ptr<Sample>* outSample);
    void loadJsonFile(const boost::filesystem::path& path, const glm::vec2* dropPosition,
                      std::shared_ptr<Sample>* outSample);
    // Puts a read sample into a lane (or hands it out); throws ExcBudget, changing nothing, when
    // the gel could not hold it. With every lane full it is discarded.
    void receiveSample(std::shared_ptr<Sample> sample, const glm::vec2* dropPosition,
                       std::shared_ptr<Sample>* outSample);
    void loadImageFile(const boost::filesystem::path& path, const glm::vec2* dropPosition);
    // The save panel, then the payload made and written in its save-file wrapper.
    void promptUserToSave(const std::function<JsonTree()>& makePayload, const std::string& type);

    // Shows the message at the first update after a frame was drawn: a panel that has just
    // closed is then no longer pictured behind it.
    void queueMessage(std::string primary, std::string secondary);
    void showQueuedMessages();

    struct QueuedMessage {
        std::string primary;
        std::string secondary;
        uint64_t framesDrawn; // when it was queued
    };
    std::vector<QueuedMessage> mQueuedMessages;
    uint64_t mFramesDrawn = 0;

    // Owner of this application's watcher registrations.
    std::shared_ptr<int> mWatchToken = std::make_shared<int>(0);
};

} // namespace velmor
