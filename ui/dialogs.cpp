#include "ui/dialogs.h"

#include "ui/application.h"
#include "ui/files.h"
#include "ui/form.h"
#include "ui/platform.h"

namespace ui {

namespace {

platform::Window* MainWindow() {
    Form* main = TheApplication().MainForm();
    return main ? main->NativeWindow() : nullptr;
}

}  // namespace

void ShowMessage(const std::wstring& text) {
    platform::ShowMessageBox(MainWindow(), text, TheApplication().Title(), platform::MessageKind::Plain);
}

bool SelectDirectory(const std::wstring& caption, std::wstring& directory) {
    if (!DirectoryExists(directory)) directory.clear();
    const std::optional<std::wstring> chosen = platform::ChooseFolder(MainWindow(), caption, directory);
    if (!chosen) return false;
    directory = *chosen;
    return true;
}

}  // namespace ui
