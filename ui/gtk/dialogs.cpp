// Message boxes as GtkMessageDialog, raised even over the program that has the focus.
#include <iostream>

#include "ui/gtk/application.h"
#include "ui/gtk/focus.h"
#include "ui/utf8.h"

namespace ui::platform {

namespace {

void RunMessageDialog(GtkWindow* owner, const std::wstring& text, const std::wstring& title, MessageKind kind) {
    const gtk::TopLevelWidget owned(gtk_message_dialog_new(
        owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        kind == MessageKind::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", Utf8FromWide(text).c_str()));
    GtkWidget* dialog = owned.get();
    gtk_window_set_title(GTK_WINDOW(dialog), Utf8FromWide(title).c_str());
    // GTK stopped showing the message type's icon by itself; an error box shows it.
    if (kind == MessageKind::Error) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(icon);
    }
    // After a shortcut another program has the focus; the time of that key press lets
    // the window manager give the box the focus instead of hiding it behind that program.
    gtk_window_present_with_time(GTK_WINDOW(dialog), gtk::LastShortcutTime());
    gtk_dialog_run(GTK_DIALOG(dialog));
}

}  // namespace

void ShowMessageBox(Window* mainWindow, const std::wstring& text, const std::wstring& title, MessageKind kind) {
    RunMessageDialog(gtk::ActiveWindowOr(mainWindow), text, title, kind);
}

// Also on the standard error stream, for whoever started the program from a terminal
// or has no display to show the box on.
void ShowFatalMessage(const std::wstring& text, const std::wstring& title) noexcept {
    try {
        std::cerr << Utf8FromWide(title) << " : " << Utf8FromWide(text) << std::endl;
        // Also for a start that only asked the running program for a snapshot.
        if (!g_get_prgname()) g_set_prgname(gtk::ProgramName().c_str());
        gdk_set_allowed_backends(gtk::DisplayBackends());
        if (!gtk_init_check(nullptr, nullptr)) return;
        gtk::NameProgramForDisplay();
        RunMessageDialog(nullptr, text, title, MessageKind::Error);
    } catch (...) {
        // Out of memory: the exit code still says the program failed.
    }
}

}  // namespace ui::platform
