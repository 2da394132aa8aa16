/*
 * Routes the free dialog functions through one process-wide FileDialogs held in a function-local
 * static, created as the GTK panels on first use unless setFileDialogs installed another. Each
 * panel call runs the modal-ended handler after it returns. resolveSavePath holds the save loop:
 * choose, add the default extension, confirm replacing, ask again after a refusal.
 */
#include "platform/desktop/FileDialogs.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace velmor {

namespace {

struct DialogState {
    std::shared_ptr<FileDialogs> dialogs;
    std::function<void()> modalEnded;
    std::string programName;
};

DialogState& state() {
    static DialogState s;
    return s;
}

FileDialogs& currentDialogs() {
    auto& s = state();
    // A null pointer, including one installed through setFileDialogs, is replaced with new GTK
    // panels here.
    if (!s.dialogs)
        s.dialogs = makeGtkFileDialogs();
    return *s.dialogs;
}

void modalEnded() {
    if (state().modalEnded)
        state().modalEnded();
}

} // namespace

std::optional<fs::path> getOpenFilePath(const std::vector<std::string>& extensions) {
    auto result = currentDialogs().chooseOpenFile(extensions);
    modalEnded();
    return result;
}

std::optional<fs::path> getSaveFilePath(const std::vector<std::string>& extensions) {
    auto result = currentDialogs().chooseSaveFile(extensions);
    modalEnded();
    return result;
}

void showMessage(const std::string& primary, const std::string& secondary) {
    currentDialogs().showMessage(primary, secondary);
    modalEnded();
}

void setProgramName(const std::string& name) {
    state().programName = name;
}

const std::string& getProgramName() {
    return state().programName;
}

void setFileDialogs(std::shared_ptr<FileDialogs> dialogs) {
    state().dialogs = std::move(dialogs);
}

void setModalDialogEndedHandler(std::function<void()> handler) {
    state().modalEnded = std::move(handler);
}

fs::path withDefaultExtension(const fs::path& chosen, const std::string& extension) {
    // Only the last component is checked, so in "a.b/out" the dot in the folder is ignored and
    // "json" gives "a.b/out.json"; "out.txt" stays as it is.
    if (extension.empty() || chosen.filename().empty() || !chosen.filename().extension().empty())
        return chosen;
    fs::path result = chosen;
    result += "." + extension;
    return result;
}

std::optional<fs::path> resolveSavePath(const std::function<std::optional<fs::path>(const fs::path*)>& choose,
                                        const std::function<bool(const fs::path&)>& confirmReplace,
                                        const std::string& extension) {
    std::optional<fs::path> previous;
    for (;;) {
        // The previous answer, already carrying its extension, lets the chooser reopen on the name
        // that was refused.
        const std::optional<fs::path> chosen = choose(previous ? &*previous : nullptr);
        if (!chosen || chosen->empty())
            return std::nullopt;
        const fs::path final = withDefaultExtension(*chosen, extension);
        boost::system::error_code ec;
        // An error while checking existence counts as no file, so the path is returned without
        // asking; confirmReplace is only called for a file that exists.
        if (!fs::exists(final, ec) || confirmReplace(final))
            return final;
        previous = final;
    }
}

std::optional<fs::path> FakeFileDialogs::chooseOpenFile(const std::vector<std::string>& extensions) {
    return nextAnswer(false, extensions);
}

std::optional<fs::path> FakeFileDialogs::chooseSaveFile(const std::vector<std::string>& extensions) {
    return nextAnswer(true, extensions);
}

std::optional<fs::path> FakeFileDialogs::nextAnswer(bool save, const std::vector<std::string>& extensions) {
    mRequests.push_back({save, extensions});
    if (mAnswers.empty())
        return std::nullopt;
    // Answers come out in the order pushed; the request is recorded even when the queue is empty
    // and the answer is a cancel.
    auto answer = std::move(mAnswers.front());
    mAnswers.erase(mAnswers.begin());
    return answer;
}

} // namespace velmor
