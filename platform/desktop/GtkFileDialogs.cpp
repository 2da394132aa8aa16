/*
 * Implements the panels with GTK 3 dialogs run modally on windows with no GTK parent. initGtk
 * starts GTK once, and every panel gives no path or shows nothing if that failed. Saving goes
 * through resolveSavePath, so the default extension is added before replacing is confirmed, and
 * closeDialog drains GTK's events so each dialog is gone before control returns.
 */
#include "platform/desktop/FileDialogs.h"
#include "platform/desktop/GtkInit.h"

#include <gtk/gtk.h>

#include <iostream>

namespace fs = boost::filesystem;

namespace velmor {

namespace {

void addFilter(GtkFileChooser* chooser, const std::vector<std::string>& extensions) {
    // With no extensions no filter is added and every file is offered.
    if (extensions.empty())
        return;
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string name;
    for (const auto& ext : extensions) {
        gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
        // The filter's name lists the extensions: {"json", "xml"} gives patterns *.json and *.xml
        // under the name "json, xml".
        name += (name.empty() ? "" : ", ") + ext;
    }
    gtk_file_filter_set_name(filter, name.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
}

// Takes the dialog off the screen and lets GTK and the display finish with it before it is
// destroyed: the window behind it, drawn next, must no longer be covered by it.
void closeDialog(GtkWidget* dialog) {
    gtk_widget_hide(dialog);
    // Waits until the display has processed the hide, so the events it causes are pending when
    // they are pumped.
    gdk_display_sync(gtk_widget_get_display(dialog));
    pumpGtkEvents();
    gtk_widget_destroy(dialog);
    pumpGtkEvents();
}

std::optional<fs::path> runChooser(GtkFileChooserAction action, const std::vector<std::string>& extensions,
                                   const fs::path* previous) {
    const bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(nullptr, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    // No GTK parent exists (the window is GLFW's), so keep the panel from opening behind it.
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // Only local files are offered, so gtk_file_chooser_get_filename has a path to return.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    addFilter(chooser, extensions);
    if (save) {
        // Replacing is confirmed after the default extension is added, in resolveSavePath.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
        if (previous) {
            // Reopening after a refused replace starts in the refused file's folder with its name
            // filled in.
            gtk_file_chooser_set_current_folder(chooser, previous->parent_path().c_str());
            gtk_file_chooser_set_current_name(chooser, previous->filename().c_str());
        }
    }
    std::optional<fs::path> result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        // An accepted dialog that still gives no file name is treated like a cancel; the returned
        // string is owned here and released with g_free.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            result = fs::path(name);
            g_free(name);
        }
    }
    closeDialog(dialog);
    return result;
}

bool confirmReplace(const fs::path& path) {
    GtkWidget* dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
        "A file named \"%s\" already exists. Do you want to replace it?", path.filename().c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace",
                           GTK_RESPONSE_ACCEPT, nullptr);
    // Cancel is the default response, so pressing Enter keeps the existing file.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const bool replace = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    closeDialog(dialog);
    return replace;
}

// File names need not be UTF-8, and GTK shows no text that is not: such bytes become U+FFFD.
std::string validUtf8(const std::string& text) {
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out = valid ? valid : "";
    g_free(valid);
    return out;
}

void runMessage(const std::string& primary, const std::string& secondary) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                                               "%s", validUtf8(primary).c_str());
    if (!secondary.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                                 validUtf8(secondary).c_str());
    if (!getProgramName().empty())
        gtk_window_set_title(GTK_WINDOW(dialog), getProgramName().c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    closeDialog(dialog);
}

class GtkFileDialogs : public FileDialogs {
public:
    std::optional<fs::path> chooseOpenFile(const std::vector<std::string>& extensions) override {
        if (!initGtk())
            return std::nullopt;
        return runChooser(GTK_FILE_CHOOSER_ACTION_OPEN, extensions, nullptr);
    }

    std::optional<fs::path> chooseSaveFile(const std::vector<std::string>& extensions) override {
        if (!initGtk())
            return std::nullopt;
        // The first extension is the default added to a name without one; an empty list adds none.
        const std::string extension = extensions.empty() ? std::string() : extensions.front();
        return resolveSavePath(
            [&](const fs::path* previous) {
                return runChooser(GTK_FILE_CHOOSER_ACTION_SAVE, extensions, previous);
            },
            confirmReplace, extension);
    }

    void showMessage(const std::string& primary, const std::string& secondary) override {
        if (initGtk())
            runMessage(primary, secondary);
    }
};

} // namespace

bool initGtk() {
    // The static lambda runs once per process, so a failed gtk_init_check is never retried and a
    // program name set after the first panel never reaches GTK.
    static const bool ready = [] {
        // Keeps GTK from calling setlocale, leaving the process locale as the program set it.
        gtk_disable_setlocale();
        // The panels' windows then carry the main window's name (their class, the task list).
        if (!getProgramName().empty()) {
            g_set_prgname(getProgramName().c_str());
            g_set_application_name(getProgramName().c_str());
        }
        const bool ok = gtk_init_check(nullptr, nullptr);
        if (!ok)
            std::cerr << "File dialogs unavailable: GTK could not open the display\n";
        return ok;
    }();
    return ready;
}

void pumpGtkEvents() {
    // Handles every pending event without blocking and returns once the queue is empty.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

std::shared_ptr<FileDialogs> makeGtkFileDialogs() {
    return std::make_shared<GtkFileDialogs>();
}

} // namespace velmor
