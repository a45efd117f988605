// Message boxes and the shell's folder browser.
#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/files.h"
#include "ui/form.h"
#include "ui/win32/backend.h"

namespace ui {

namespace {

HWND ApplicationWindow() {
    Form* main = TheApplication().MainForm();
    return main ? Backend::WindowOf(*main) : nullptr;
}

struct ItemIdListDeleter {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListDeleter>;

struct BrowseContext {
    const std::wstring* initial;
    HWND mainWindow;
};

// Centres the browser on the main window's monitor and selects the starting folder.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message != BFFM_INITIALIZED) return 0;
    const auto* context = reinterpret_cast<const BrowseContext*>(data);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(context->mainWindow, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT bounds;
    GetWindowRect(dialog, &bounds);
    const RECT& work = monitor.rcWork;
    const TPoint topLeft = CentreIn(TRect{work.left, work.top, work.right, work.bottom}, bounds.right - bounds.left,
                                    bounds.bottom - bounds.top);
    SetWindowPos(dialog, nullptr, topLeft.X, topLeft.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!context->initial->empty())
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(context->initial->c_str()));
    return 0;
}

}  // namespace

void ShowMessage(const std::wstring& text) {
    MessageBoxW(GetActiveWindow(), text.c_str(), TheApplication().Title().c_str(), MB_OK);
}

bool SelectDirectory(const std::wstring& caption, std::wstring& directory) {
    if (!DirectoryExists(directory)) directory.clear();

    HWND owner = ApplicationWindow();
    BrowseContext context{&directory, owner};
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = caption.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&context);

    ItemIdList chosen;
    {
        win32::TaskWindowsDisabled disabled(nullptr);
        win32::ErrorModeScope noCriticalErrorBoxes(SEM_FAILCRITICALERRORS);
        chosen.reset(SHBrowseForFolderW(&info));
    }
    if (!chosen) return false;
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen.get(), path)) return false;
    directory = path;
    return true;
}

}  // namespace ui
