// The application on Win32: COM for the shell's dialogs, the window class of forms,
// the message loop.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui::platform {

namespace {
bool oleInitialized = false;
}

void StartApplication() {
    oleInitialized = SUCCEEDED(OleInitialize(nullptr));
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};  // bar classes: tooltips
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A device context of each form's own, which goes with its window: Wine keeps a
    // window's pixels (a whole monitor's, for the overlay) for as long as a shared one
    // that painted it is not used again.
    windowClass.style = CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = win32::FormProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = win32::FormClassName;
    if (!RegisterClassExW(&windowClass)) {
        const DWORD error = GetLastError();
        StopApplication();
        throw Exception(L"Impossible de préparer les fenêtres : " + win32::SystemErrorMessage(error));
    }
    try {
        win32::StartPostedActions();
    } catch (...) {
        StopApplication();
        throw;
    }
}

void StopApplication() noexcept {
    win32::StopPostedActions();
    UnregisterClassW(win32::FormClassName, GetModuleHandleW(nullptr));
    if (oleInitialized) OleUninitialize();
    oleInitialized = false;
}

std::wstring ApplicationTitle() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // a path past MAX_PATH
    }
    return FileNameWithoutExtension(WindowsPathRules, path);
}

void RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Tab, Shift+Tab, Enter and Space move between and press the controls of our forms.
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        wchar_t className[64] = {};
        if (root && GetClassNameW(root, className, 64) && lstrcmpW(className, win32::FormClassName) == 0 &&
            IsDialogMessageW(root, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void QuitMessageLoop() { PostQuitMessage(0); }

// The Windows heap gives a large block back to the system as soon as it is freed.
void GiveBackFreeMemory() noexcept {}

}  // namespace ui::platform
