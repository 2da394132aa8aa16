#pragma once

#include <boost/filesystem/path.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

// The open and save panels. Extensions are given without the dot ("json", "xml"); a
// cancelled panel gives no path. Implementations are modal: they return when the panel is
// gone.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<boost::filesystem::path>
    chooseOpenFile(const std::vector<std::string>& extensions) = 0;
    virtual std::optional<boost::filesystem::path>
    chooseSaveFile(const std::vector<std::string>& extensions) = 0;
    // Tells the user that something they asked for failed: `primary` in short, `secondary` the
    // details (may hold several lines). Returns when it is dismissed. Panels with nowhere to show
    // it show nothing.
    virtual void showMessage(const std::string& /*primary*/, const std::string& /*secondary*/) {}
};

// The GTK 3 file chooser: offers only the given extensions, appends the first one to a
// saved name that has none and asks before replacing an existing file.
std::shared_ptr<FileDialogs> makeGtkFileDialogs();

// Shows the current panels (GTK unless replaced), then runs the modal-dialog handler.
std::optional<boost::filesystem::path> getOpenFilePath(const std::vector<std::string>& extensions);
std::optional<boost::filesystem::path> getSaveFilePath(const std::vector<std::string>& extensions);

// Shows a message with the current panels, then runs the modal-dialog handler.
void showMessage(const std::string& primary, const std::string& secondary);

// The program's name as the panels give it: the title of messages, and GTK's program and
// application name (taken when GTK starts, at the first panel). Empty until set: GTK's own.
void setProgramName(const std::string& name);
const std::string& getProgramName();

// Replaces the panels (tests install a fake); null goes back to GTK.
void setFileDialogs(std::shared_ptr<FileDialogs> dialogs);

// Called after every modal panel returns, chosen or cancelled. Keys pressed or released
// while a panel had the focus never reach the window, so the window layer re-reads its
// modifier state here.
void setModalDialogEndedHandler(std::function<void()> handler);

// A saved name without an extension gets ".<extension>"; any other name is kept.
boost::filesystem::path withDefaultExtension(const boost::filesystem::path& chosen,
                                             const std::string& extension);

// The save loop behind the panel: `choose` shows the chooser (given the previous answer, if
// any); the answer gets the default extension; if that file exists `confirmReplace` is asked,
// and a refusal shows the chooser again. Stops at the first cancel.
std::optional<boost::filesystem::path> resolveSavePath(
    const std::function<std::optional<boost::filesystem::path>(const boost::filesystem::path* previous)>&
        choose,
    const std::function<bool(const boost::filesystem::path&)>& confirmReplace, const std::string& extension);

// Stands in for the panels in tests: answers from a queue (cancel when it is empty) and
// records what was asked and shown.
class FakeFileDialogs : public FileDialogs {
public:
    struct Request {
        bool save = false;
        std::vector<std::string> extensions;
    };
    struct Message {
        std::string primary;
        std::string secondary;
    };

    void pushAnswer(std::optional<boost::filesystem::path> answer) { mAnswers.push_back(std::move(answer)); }
    const std::vector<Request>& getRequests() const { return mRequests; }
    const std::vector<Message>& getMessages() const { return mMessages; }

    std::optional<boost::filesystem::path>
    chooseOpenFile(const std::vector<std::string>& extensions) override;
    std::optional<boost::filesystem::path>
    chooseSaveFile(const std::vector<std::string>& extensions) override;
    void showMessage(const std::string& primary, const std::string& secondary) override {
        mMessages.push_back({primary, secondary});
    }

private:
    std::optional<boost::filesystem::path> nextAnswer(bool save, const std::vector<std::string>& extensions);

    std::vector<std::optional<boost::filesystem::path>> mAnswers;
    std::vector<Request> mRequests;
    std::vector<Message> mMessages;
};

} // namespace velmor
