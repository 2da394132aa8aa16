/*
 * Answers GTK dialogs for tests from a GLib timeout that fires every 20 ms, including inside a
 * dialog's own modal loop. Each tick finds the first mapped toplevel dialog and records its
 * description once. It then sends the next queued answer, repeating on later ticks until the
 * dialog is gone. When the mapped dialog changes or disappears, the answer index moves on, so
 * answers are used in order, one per distinct dialog. Dialogs beyond the list are left alone.
 */
#include "platform/desktop/testing/GtkDialogDriver.h"

#include "platform/desktop/GtkInit.h"

#include <gtk/gtk.h>

namespace velmor::testing {

namespace {

// Returns the first mapped dialog among the toplevels, or null. g_list_free releases only the
// list, not the widgets in it.
GtkWidget* findMappedDialog() {
    GtkWidget* found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l && !found; l = l->next) {
        auto* w = GTK_WIDGET(l->data);
        if (GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w))
            found = w;
    }
    g_list_free(tops);
    return found;
}

// Takes ownership of a newly allocated GLib string, copies it and frees it; null becomes "".
std::string takeString(gchar* s) {
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

} // namespace

// next indexes answers, current is the dialog being answered, prepared records whether the
// chooser's file has been set, and source is the timeout's id.
struct GtkDialogDriver::Impl {
    std::vector<DialogAnswer> answers;
    std::vector<SeenDialog> seen;
    size_t next = 0;
    GtkWidget* current = nullptr; // compared only, never used once it is gone
    bool prepared = false;
    guint source = 0;

    // One poll of GTK's loop: answers the mapped dialog. A chooser's accept is repeated until
    // the dialog closes, since it ignores one that arrives before its folder has loaded.
    gboolean tick() {
        GtkWidget* dialog = findMappedDialog();
        // A different dialog, or none, means the one being answered has closed, so the next answer
        // applies from here on.
        if (current && dialog != current) {
            ++next;
            current = nullptr;
        }
        // With no dialog or no answers left, it keeps polling; the timeout is removed only by the
        // destructor.
        if (!dialog || next >= answers.size())
            return G_SOURCE_CONTINUE;
        // A dialog is described on the first tick it is seen, before any answer changes it, so
        // currentName shows the name it opened with.
        if (!current) {
            current = dialog;
            prepared = false;
            seen.push_back(describe(dialog));
        }
        const DialogAnswer& answer = answers[next];
        // Questions and messages get their response on every tick until they close.
        if (!GTK_IS_FILE_CHOOSER(dialog)) {
            gtk_dialog_response(GTK_DIALOG(dialog),
                                answer.accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
            return G_SOURCE_CONTINUE;
        }
        if (!answer.accept) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_CONTINUE;
        }
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        // The file is set on one tick and accepted on a later one. For a save of /tmp/out.txt, the
        // folder becomes /tmp and the name out.txt; an open panel selects the path itself.
        if (!prepared) {
            if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
                gtk_file_chooser_set_current_folder(chooser, answer.file.parent_path().c_str());
                gtk_file_chooser_set_current_name(chooser, answer.file.filename().c_str());
            } else {
                gtk_file_chooser_set_filename(chooser, answer.file.c_str());
            }
            prepared = true;
            return G_SOURCE_CONTINUE;
        }
        // The accept is sent only once the chooser reports exactly the answer's path; otherwise it
        // is tried again 20 ms later.
        if (takeString(gtk_file_chooser_get_filename(chooser)) == answer.file.string())
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        return G_SOURCE_CONTINUE;
    }

    // Any dialog that is not a chooser counts as a "question". Only message dialogs whose type is
    // not a question become "message", and only message dialogs fill the text fields.
    static SeenDialog describe(GtkWidget* dialog) {
        SeenDialog d;
        const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
        d.title = title ? title : "";
        if (!GTK_IS_FILE_CHOOSER(dialog)) {
            d.kind = "question";
            if (GTK_IS_MESSAGE_DIALOG(dialog)) {
                GtkMessageType type = GTK_MESSAGE_QUESTION;
                gchar* text = nullptr;
                gchar* secondary = nullptr;
                g_object_get(dialog, "message-type", &type, "text", &text, "secondary-text", &secondary,
                             nullptr);
                if (type != GTK_MESSAGE_QUESTION)
                    d.kind = "message";
                d.text = takeString(text);
                d.secondaryText = takeString(secondary);
            }
            return d;
        }
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        const bool save = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE;
        d.kind = save ? "save" : "open";
        // The filter, and its name, may be absent; both give "".
        if (GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser))
            d.filterName = gtk_file_filter_get_name(filter) ? gtk_file_filter_get_name(filter) : "";
        if (save)
            d.currentName = takeString(gtk_file_chooser_get_current_name(chooser));
        return d;
    }
};

// The raw Impl pointer stays valid because the destructor body removes the source before mImpl is
// destroyed.
GtkDialogDriver::GtkDialogDriver(std::vector<DialogAnswer> answers) : mImpl(std::make_unique<Impl>()) {
    mImpl->answers = std::move(answers);
    mImpl->source = g_timeout_add(
        20, [](gpointer self) { return static_cast<Impl*>(self)->tick(); }, mImpl.get());
}

GtkDialogDriver::~GtkDialogDriver() {
    g_source_remove(mImpl->source);
}

const std::vector<SeenDialog>& GtkDialogDriver::getSeen() const {
    return mImpl->seen;
}

// Goes through initGtk, so GTK is started exactly as the panels start it.
bool GtkDialogDriver::displayAvailable() {
    return initGtk();
}

std::string GtkDialogDriver::programName() {
    const gchar* name = g_get_prgname();
    return name ? name : "";
}

} // namespace velmor::testing
