#pragma once
// What the Win32 files of the layer share: the native objects behind the portable
// classes, and small Win32 services.

#include <windows.h>

#include <string>
#include <vector>

#include "ui/platform.h"
#include "ui/win32/handles.h"

namespace ui {

namespace platform {

struct Window {
    Form& form;
    HWND handle = nullptr;  // forgotten when the system destroys the window
    int dpi = 96;
    win32::Brush background;
};

struct ControlWindow {
    HWND handle = nullptr;  // forgotten when the system destroys the control
    Control& control;
    win32::Font font;
    HWND tooltip = nullptr;  // made for the first hint; forgotten like the control
};

struct PaintTarget {
    HDC dc;
};

}  // namespace platform

namespace win32 {

extern const wchar_t FormClassName[];

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The receiver of PostToMessageLoop, from the application's start to its end.
void StartPostedActions();
void StopPostedActions() noexcept;
// Reports a press of the hot key registered under `id`.
void PressShortcut(int id) noexcept;

// The system's text for an error code, without trailing line breaks.
std::wstring SystemErrorMessage(DWORD code);

COLORREF ToColorRef(Color color);
Font CreateFontFor(const ui::Font& font, int dpi);

// DPI queries that exist only on newer systems, looked up at run time so that the
// program still starts on older ones.
int DpiForMonitor(HMONITOR monitor);
RECT AdjustedWindowRect(const RECT& client, DWORD style, DWORD exStyle, int dpi);

// A function of a system DLL that older systems may lack; null there. The DLL is
// loaded from the system folder only, never from the program's or the current one.
FARPROC SystemProcedure(const wchar_t* dll, const char* name);

template <class Fn>
Fn SystemFunction(const wchar_t* dll, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(SystemProcedure(dll, name)));
}

// Disables the program's other top-level windows while a modal window is up and
// enables them again, by handle, when it goes.
class TaskWindowsDisabled {
public:
    explicit TaskWindowsDisabled(HWND except);
    ~TaskWindowsDisabled();
    TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
    TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;
    void Restore();

private:
    std::vector<HWND> disabled_;
};

}  // namespace win32
}  // namespace ui
