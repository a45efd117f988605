// The shell's folder browser.
#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "ui/dpi.h"
#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui::platform {

namespace {

// What the shell hands out in COM's task memory.
struct CoTaskMemDeleter {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, CoTaskMemDeleter>;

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

// The folder's path, however long: SHGetPathFromIDListW stops at MAX_PATH. Some
// shells still cut a long path short without saying so, which would put snapshots
// into a parent folder: the path counts only when it ends with the folder's own name.
std::optional<std::wstring> PathOf(const ITEMIDLIST* item) {
    using Fn = BOOL(WINAPI*)(PCIDLIST_ABSOLUTE, PWSTR, DWORD, int);
    static const auto getPathEx = win32::SystemFunction<Fn>(L"shell32.dll", "SHGetPathFromIDListEx");
    std::wstring path(getPathEx ? 32768 : MAX_PATH, L'\0');
    const BOOL found = getPathEx ? getPathEx(item, path.data(), static_cast<DWORD>(path.size()), 0)
                                 : SHGetPathFromIDListW(item, path.data());
    if (!found) return std::nullopt;
    path.resize(path.find(L'\0'));
    wchar_t* name = nullptr;
    if (FAILED(SHGetNameFromIDList(item, SIGDN_PARENTRELATIVEPARSING, &name))) return std::nullopt;
    const std::unique_ptr<wchar_t, CoTaskMemDeleter> owned(name);
    // A drive's root ends with its separator, and its name may or may not.
    const auto withoutSeparator = [](std::wstring_view text) {
        return text.ends_with(L'\\') ? text.substr(0, text.size() - 1) : text;
    };
    if (!withoutSeparator(path).ends_with(withoutSeparator(name)) || !IsDirectory(path)) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::wstring> ChooseFolder(Window* owner, const std::wstring& title, const std::wstring& initial) {
    HWND ownerHandle = owner ? owner->handle : nullptr;
    BrowseContext context{&initial, ownerHandle};
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = ownerHandle;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&context);

    ItemIdList chosen;
    {
        win32::TaskWindowsDisabled disabled(nullptr);
        win32::ErrorModeScope noCriticalErrorBoxes(SEM_FAILCRITICALERRORS);
        chosen.reset(SHBrowseForFolderW(&info));
    }
    if (!chosen) return std::nullopt;
    std::optional<std::wstring> path = PathOf(chosen.get());
    if (!path)
        throw Exception(L"Le chemin du dossier choisi n\u2019a pas pu être lu en entier ; choisissez un dossier au chemin "
                        L"plus court");
    return path;
}

}  // namespace ui::platform
