#include "ui/dialogs.h"

#include "ui/application.h"
#include "ui/files.h"
#include "ui/internals.h"
#include "ui/platform.h"

namespace ui {

void ShowMessage(const std::wstring& text) {
    const Application& app = TheApplication();
    const ModalLoopScope scope;
    platform::ShowMessageBox(MainWindow(app), text, app.Title(), platform::MessageKind::Plain);
}

bool SelectDirectory(const std::wstring& caption, std::wstring& directory) {
    if (!DirectoryExists(directory)) directory.clear();
    const ModalLoopScope scope;
    const std::optional<std::wstring> chosen = platform::ChooseFolder(MainWindow(TheApplication()), caption, directory);
    if (!chosen) return false;
    directory = *chosen;
    return true;
}

}  // namespace ui
