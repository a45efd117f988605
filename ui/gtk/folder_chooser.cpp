// The folder chooser: GTK's file chooser dialog in folder mode, modal on the main window.
#include "ui/exception.h"
#include "ui/gtk/widgets.h"
#include "ui/utf8.h"

namespace ui::platform {

std::optional<std::wstring> ChooseFolder(Window* owner, const std::wstring& title, const std::wstring& initial) {
    GtkWindow* parent = owner && owner->widget ? GTK_WINDOW(owner->widget) : nullptr;
    const gtk::TopLevelWidget owned(gtk_file_chooser_dialog_new(Utf8FromWide(title).c_str(), parent,
                                                                GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Annuler",
                                                                GTK_RESPONSE_CANCEL, "_Choisir", GTK_RESPONSE_ACCEPT, nullptr));
    GtkWidget* dialog = owned.get();
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // Without a folder to start from, the home folder rather than GTK's list of recent
    // files, which holds no folders.
    gtk_file_chooser_set_current_folder(chooser, initial.empty() ? g_get_home_dir() : PosixPathFromWide(initial).c_str());
    if (gtk_dialog_run(GTK_DIALOG(dialog)) != GTK_RESPONSE_ACCEPT) return std::nullopt;
    // The path's own bytes, whatever their character set.
    const gtk::GlibMemory<gchar> path(gtk_file_chooser_get_filename(chooser));
    if (!path) throw Exception(L"Le dossier choisi n\u2019est pas sur cet ordinateur");
    // A path typed in the chooser may name no folder at all.
    if (!g_file_test(path.get(), G_FILE_TEST_IS_DIR))
        throw Exception(L"Le dossier \"" + WideFromPosixPath(path.get()) + L"\" n\u2019existe pas");
    return WideFromPosixPath(path.get());
}

}  // namespace ui::platform
