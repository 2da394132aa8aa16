#pragma once

#include <boost/filesystem/path.hpp>
#include <memory>
#include <string>
#include <vector>

namespace velmor::testing {

// How to answer one dialog. A file chooser that is accepted gets `file` typed into it (the
// save panel) or selected (the open panel); a question is accepted or refused; a message is
// dismissed either way.
struct DialogAnswer {
    bool accept = false;
    boost::filesystem::path file;
};

// What a dialog looked like when it was answered.
struct SeenDialog {
    std::string kind;          // "open", "save", "question" or "message"
    std::string title;         // the window's title
    std::string filterName;    // the chooser's current filter
    std::string currentName;   // the save panel's name field as the dialog opened
    std::string text;          // a question's or message's main text
    std::string secondaryText; // and its details
};

// Answers the next GTK dialogs from inside their own modal loop, for tests under a display.
// Lives while the dialogs are shown; unused answers stay unused.
class GtkDialogDriver {
public:
    explicit GtkDialogDriver(std::vector<DialogAnswer> answers);
    ~GtkDialogDriver();
    GtkDialogDriver(const GtkDialogDriver&) = delete;
    GtkDialogDriver& operator=(const GtkDialogDriver&) = delete;

    const std::vector<SeenDialog>& getSeen() const;

    // True when GTK can open the display (started the way the panels start it).
    static bool displayAvailable();
    // The program name GTK was given ("" when none).
    static std::string programName();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace velmor::testing
