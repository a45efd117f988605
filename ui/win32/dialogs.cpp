// Message boxes on Win32.
#include <windows.h>

#include "ui/win32/win32.h"

namespace ui::platform {

void ShowMessageBox(Window* mainWindow, const std::wstring& text, const std::wstring& title, MessageKind kind) {
    const UINT icon = kind == MessageKind::Error ? MB_ICONERROR : 0;
    HWND owner = GetActiveWindow();
    if (!owner && mainWindow) owner = mainWindow->handle;
    // After a shortcut another program has the focus; the process may take it, having
    // received the last input, and the box must not hide behind that program.
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

void ShowFatalMessage(const std::wstring& text, const std::wstring& title) noexcept {
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace ui::platform
