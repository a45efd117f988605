// Forms as Win32 top-level windows. One paint routine serves WM_PAINT and
// WM_PRINTCLIENT; the mouse is captured on a press and released on the last release.
#include <windows.h>
#include <windowsx.h>

#include "ui/dpi.h"
#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui {

namespace {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0  // Windows 8.1 and later
#endif

constexpr UINT_PTR MouseButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

DWORD StyleOf(const FormProperties& p) {
    const DWORD frame = p.Border == BorderStyle::None ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    return frame | WS_CLIPCHILDREN;
}

DWORD ExStyleOf(const FormProperties& p, bool ownsTaskbarButton) {
    DWORD ex = 0;
    if (p.AlphaBlend) ex |= WS_EX_LAYERED;
    if (p.Style == FormStyle::StayOnTop) ex |= WS_EX_TOPMOST;
    if (ownsTaskbarButton) ex |= WS_EX_APPWINDOW;
    return ex;
}

ShiftState ShiftOf(WPARAM keys) {
    unsigned s = ssNone;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    return static_cast<ShiftState>(s);
}

RECT MonitorArea(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info.rcMonitor;
}

platform::Window* WindowOf(HWND window) {
    return reinterpret_cast<platform::Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A bitmap of the screen's colours whose pixels are the system's memory pages, given
// back when it goes: Wine keeps a compatible bitmap's pixels in its C library's heap,
// which holds on to a block the size of a 4K overlay long after it is freed.
HBITMAP PaintBuffer(HDC target, LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    return CreateDIBSection(target, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

// Paints the whole client area into a memory bitmap first, then copies what the
// system asked for, so that a rubber band redrawn on every mouse move does not flicker.
void PaintInto(platform::Window& window, HDC target, const RECT& update) {
    RECT client;
    GetClientRect(window.handle, &client);
    if (client.right <= 0 || client.bottom <= 0 || IsRectEmpty(&update)) return;
    win32::MemoryDC memory(target);
    win32::Bitmap buffer(PaintBuffer(target, client.right, client.bottom));
    if (!memory.get() || !buffer) return;
    win32::SelectedObject selected(memory.get(), buffer.get());
    platform::PaintTarget canvas{memory.get()};
    input::Paint(window.form, canvas);
    ::BitBlt(target, update.left, update.top, update.right - update.left, update.bottom - update.top, memory.get(),
             update.left, update.top, SRCCOPY);
}

// The brush of the controls' background, and the opacity of a layered window.
void ApplyBackgroundAndOpacity(platform::Window& window, const FormProperties& p) {
    window.background.reset(CreateSolidBrush(win32::ToColorRef(p.BackgroundColor)));
    if (p.AlphaBlend) SetLayeredWindowAttributes(window.handle, 0, p.AlphaBlendValue, LWA_ALPHA);
}

MouseButton ButtonOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: return MouseButton::Left;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: return MouseButton::Right;
        default: return MouseButton::Middle;
    }
}

}  // namespace

namespace win32 {

const wchar_t FormClassName[] = L"OrbaliseForm";

LRESULT CALLBACK FormProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<platform::Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        window->handle = handle;
        return DefWindowProcW(handle, message, wParam, lParam);
    }
    platform::Window* window = WindowOf(handle);
    if (!window) return DefWindowProcW(handle, message, wParam, lParam);
    Form& form = window->form;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);

    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PaintScope scope(handle);
            PaintInto(*window, scope.dc(), scope.area());
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client;
            GetClientRect(handle, &client);
            PaintInto(*window, reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            SetCapture(handle);
            input::MouseDown(form, ButtonOf(message), ShiftOf(wParam), x, y);
            return 0;
        case WM_MOUSEMOVE:
            input::MouseMove(form, ShiftOf(wParam), x, y);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (!(wParam & MouseButtons) && GetCapture() == handle) ReleaseCapture();
            input::MouseUp(form, ButtonOf(message), ShiftOf(wParam), x, y);
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT && form.Properties().FormCursor == Cursor::Cross) {
                SetCursor(LoadCursorW(nullptr, IDC_CROSS));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && lParam) {
                auto* control = reinterpret_cast<platform::ControlWindow*>(
                    GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
                if (control) input::Click(control->control);
            }
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, ToColorRef(form.Properties().BackgroundColor));
            SetTextColor(dc, ToColorRef(form.Properties().FormFont.FontColor));
            return reinterpret_cast<LRESULT>(window->background.get());
        }
        case WM_DPICHANGED: {
            window->dpi = HIWORD(wParam);
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            input::DpiChanged(form);
            return 0;
        }
        case WM_CLOSE:
            input::CloseCommand(form);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;  // nothing to ask the user: the snapshots being written are finished below
        case WM_ENDSESSION:
            // The system ends the process as soon as the last window returns from this.
            if (wParam) input::SessionEnding();
            return 0;
        case WM_HOTKEY:
            PressShortcut(static_cast<int>(wParam));
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
            window->handle = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

}  // namespace win32

namespace platform {

void Release(Window* window) noexcept {
    if (!window) return;
    if (window->handle) DestroyWindow(window->handle);
    delete window;
}

// On the monitor it belongs to: the primary one for a centred form, else the one of
// the active window.
Owned<Window> CreateFormWindow(Form& form, const WindowSettings& settings) {
    const FormProperties& p = *settings.Properties;
    Owned<Window> window(new Window{form, nullptr, DesignDpi, {}});
    HWND owner = settings.Owner ? settings.Owner->handle : nullptr;
    const HMONITOR monitor = p.Placement == Position::ScreenCenter
                                 ? MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                                 : MonitorFromWindow(GetActiveWindow() ? GetActiveWindow() : owner, MONITOR_DEFAULTTOPRIMARY);
    window->dpi = win32::DpiForMonitor(monitor);
    const RECT area = MonitorArea(monitor);

    const DWORD style = StyleOf(p);
    const DWORD exStyle = ExStyleOf(p, settings.OwnsTaskbarButton);
    RECT bounds = area;
    if (p.ClientWidth > 0 && p.ClientHeight > 0) {
        const RECT client{0, 0, ScaleForDpi(p.ClientWidth, window->dpi), ScaleForDpi(p.ClientHeight, window->dpi)};
        const RECT outer = win32::AdjustedWindowRect(client, style, exStyle, window->dpi);
        const LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
        const TPoint topLeft = p.Placement == Position::ScreenCenter
                                   ? CentreIn(TRect{area.left, area.top, area.right, area.bottom}, width, height)
                                   : TPoint{area.left, area.top};
        bounds = RECT{topLeft.X, topLeft.Y, topLeft.X + width, topLeft.Y + height};
    }
    CreateWindowExW(exStyle, win32::FormClassName, p.Caption.c_str(), style, bounds.left, bounds.top,
                    bounds.right - bounds.left, bounds.bottom - bounds.top, owner, nullptr, GetModuleHandleW(nullptr),
                    window.get());
    if (!window->handle)
        throw Exception(L"Impossible de créer la fenêtre : " + win32::SystemErrorMessage(GetLastError()));
    ApplyBackgroundAndOpacity(*window, p);
    return window;
}

void ApplyFormProperties(Window& window, const FormProperties& p) {
    if (!window.handle) return;
    SetWindowTextW(window.handle, p.Caption.c_str());
    if (p.AlphaBlend)
        SetWindowLongPtrW(window.handle, GWL_EXSTYLE, GetWindowLongPtrW(window.handle, GWL_EXSTYLE) | WS_EX_LAYERED);
    ApplyBackgroundAndOpacity(window, p);
    SetWindowPos(window.handle, p.Style == FormStyle::StayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(window.handle, nullptr, TRUE);
}

void ShowFormWindow(Window& window, const FormProperties& p) {
    if (!window.handle) return;
    ShowWindow(window.handle, p.State == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window.handle);
}

void HideFormWindow(Window& window) {
    if (window.handle) ShowWindow(window.handle, SW_HIDE);
}

void RunModalLoop(Window& window, const FormProperties& p, const std::function<bool()>& done) {
    win32::TaskWindowsDisabled disabled(window.handle);
    ShowFormWindow(window, p);
    if (window.handle) SetForegroundWindow(window.handle);
    MSG msg;
    while (!done() && window.handle) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);  // leave the quit for the outer loop
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Enable the other windows before hiding this one, so that activation goes back to them.
    disabled.Restore();
    HideFormWindow(window);
}

void InvalidateFormWindow(Window& window) {
    if (window.handle) InvalidateRect(window.handle, nullptr, FALSE);
}

TRect FormClientScreenRect(const Window& window) {
    RECT client{};
    POINT origin{0, 0};
    if (window.handle) {
        GetClientRect(window.handle, &client);
        ClientToScreen(window.handle, &origin);
    }
    return TRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

int FormWindowDpi(const Window& window) { return window.dpi; }

}  // namespace platform
}  // namespace ui
