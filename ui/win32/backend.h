#pragma once
// What the Win32 files of the layer share: the native halves of forms, controls
// and canvases, and the one friend (Backend) through which they reach the
// private parts of the portable classes.

#include <windows.h>

#include <vector>

#include "ui/bitmap.h"
#include "ui/canvas.h"
#include "ui/controls.h"
#include "ui/dpi.h"
#include "ui/exception.h"
#include "ui/form.h"
#include "ui/screen.h"
#include "ui/win32/handles.h"

namespace ui {

struct Form::Native {
    HWND window = nullptr;
    int dpi = DesignDpi;
    win32::Brush background;
    bool modal = false;
    int modalResult = mrNone;
};

struct Control::Native {
    HWND window = nullptr;
    win32::Font font;
};

struct Canvas::Native {
    HDC dc;
};

struct Backend {
    static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void CreateFormWindow(Form& form);
    static void CreateControls(Form& form);
    static void LayoutControls(Form& form);
    // Sizes, places and sets the font of a control for its form's DPI.
    static void PlaceControl(Control& control);
    static HWND WindowOf(const Form& form) { return form.native_->window; }
    static HWND WindowOf(const Control& control) { return control.native_->window; }
    static HDC DcOf(const ScreenDC& screen);
    static HBITMAP SectionOf(TBitmap& bitmap);
};

namespace win32 {

extern const wchar_t FormClassName[];

COLORREF ToColorRef(Color color);
win32::Font CreateFontFor(const ui::Font& font, int dpi);

void TheApplicationHandleException() noexcept;

// Runs fn; an error it raises is shown by the application's error box instead of
// crossing the system's window procedure.
template <class Fn>
void Guarded(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        TheApplicationHandleException();
    }
}

// DPI queries that exist only on newer systems, looked up at run time so that the
// program still starts on older ones.
int DpiForWindow(HWND window);
int DpiForMonitor(HMONITOR monitor);
RECT AdjustedWindowRect(const RECT& client, DWORD style, DWORD exStyle, int dpi);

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
