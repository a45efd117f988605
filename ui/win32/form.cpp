// Forms as Win32 top-level windows. One paint routine serves WM_PAINT and
// WM_PRINTCLIENT; the mouse is captured on a press and released on the last release.
#include <windows.h>
#include <windowsx.h>

#include "ui/application.h"
#include "ui/dpi.h"
#include "ui/form.h"
#include "ui/win32/backend.h"

namespace ui {

namespace {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0  // Windows 8.1 and later
#endif

// Checked on a button release to tell whether any button is still held.
constexpr UINT_PTR MouseButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

// A borderless form is a bare popup with no caption. WS_CLIPCHILDREN keeps the form's own
// painting, a whole-client copy, from drawing over its child controls.
DWORD StyleOf(const FormProperties& p) {
    const DWORD frame = p.Border == BorderStyle::None ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    return frame | WS_CLIPCHILDREN;
}

// Only the main form asks for a taskbar button. The other forms are owned by it and get none.
DWORD ExStyleOf(const FormProperties& p, bool ownsTaskbarButton) {
    DWORD ex = 0;
    if (p.AlphaBlend) ex |= WS_EX_LAYERED;
    if (p.Style == FormStyle::StayOnTop) ex |= WS_EX_TOPMOST;
    if (ownsTaskbarButton) ex |= WS_EX_APPWINDOW;
    return ex;
}

// Mouse messages carry no Alt flag, so Alt is read from the keyboard state, where a negative value
// means the key is down.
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

// The whole monitor, taskbar included, not its work area.
RECT MonitorArea(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info.rcMonitor;
}

// The pointer is set at WM_NCCREATE. It is null before then and after the destructor clears it.
Form* FormOf(HWND window) { return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

}  // namespace

namespace win32 {
const wchar_t FormClassName[] = L"OrbaliseForm";
}

Form::Form() : native_(std::make_unique<Native>()) {}

Form::~Form() {
    if (HWND window = native_->window) {
        // The derived part is gone: no more events may reach it.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // With the pointer cleared, FormProc hands every message of this destruction to
        // DefWindowProcW, so WM_DESTROY posts no quit even for the main form.
        DestroyWindow(window);
    }
}

// Reapplies the properties to an existing window. Before the first Show there is nothing to do,
// because CreateFormWindow reads them then.
void Form::PropertiesChanged() {
    HWND window = native_->window;
    if (!window) return;
    const FormProperties& p = properties_;
    SetWindowTextW(window, p.Caption.c_str());
    if (p.AlphaBlend) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, p.AlphaBlendValue, LWA_ALPHA);
    }
    // Both branches are needed so that switching StayOnTop off also takes effect.
    SetWindowPos(window, p.Style == FormStyle::StayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The old brush is deleted by reset. The WM_CTLCOLOR handlers return this brush, so child
    // controls take the new colour when they repaint.
    native_->background.reset(CreateSolidBrush(win32::ToColorRef(p.BackgroundColor)));
    InvalidateRect(window, nullptr, TRUE);
}

// Creates the window the first time the form is shown, on the monitor it belongs to:
// the primary one for a centred form, else the one of the active window.
void Backend::CreateFormWindow(Form& form) {
    Form::Native& native = *form.native_;
    const FormProperties& p = form.properties_;
    Application& app = TheApplication();
    // Every form but the main one is owned by the main form's window.
    const bool isMain = app.MainForm() == &form;
    HWND owner = isMain ? nullptr : WindowOf(*app.MainForm());

    const HMONITOR monitor = p.Placement == Position::ScreenCenter
                                 ? MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                                 : MonitorFromWindow(GetActiveWindow() ? GetActiveWindow() : owner, MONITOR_DEFAULTTOPRIMARY);
    // The DPI is taken before creation so that the client size is scaled for the monitor the
    // window will appear on.
    native.dpi = win32::DpiForMonitor(monitor);
    const RECT area = MonitorArea(monitor);

    const DWORD style = StyleOf(p);
    const DWORD exStyle = ExStyleOf(p, isMain);
    // Without a client size the form covers the whole monitor.
    RECT bounds = area;
    if (p.ClientWidth > 0 && p.ClientHeight > 0) {
        const RECT client{0, 0, ScaleForDpi(p.ClientWidth, native.dpi), ScaleForDpi(p.ClientHeight, native.dpi)};
        // Grows the scaled client rectangle by the frame and caption of this style.
        const RECT outer = win32::AdjustedWindowRect(client, style, exStyle, native.dpi);
        const LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
        const TPoint topLeft = p.Placement == Position::ScreenCenter
                                   ? CentreIn(TRect{area.left, area.top, area.right, area.bottom}, width, height)
                                   : TPoint{area.left, area.top};
        // A form that is not centred starts at the monitor's top-left corner.
        bounds = RECT{topLeft.X, topLeft.Y, topLeft.X + width, topLeft.Y + height};
    }
    native.background.reset(CreateSolidBrush(win32::ToColorRef(p.BackgroundColor)));
    // The form is passed as the creation parameter. FormProc stores it at WM_NCCREATE and fills
    // native.window, which is why the next line tests native.window rather than a return value.
    CreateWindowExW(exStyle, win32::FormClassName, p.Caption.c_str(), style, bounds.left, bounds.top,
                    bounds.right - bounds.left, bounds.bottom - bounds.top, owner, nullptr, GetModuleHandleW(nullptr),
                    &form);
    if (!native.window) throw Exception(L"Impossible de créer la fenêtre : " + SystemErrorMessage(GetLastError()));
    // A layered window stays invisible until its attributes are set, so this follows creation at
    // once.
    if (p.AlphaBlend) SetLayeredWindowAttributes(native.window, 0, p.AlphaBlendValue, LWA_ALPHA);
    // Controls need the window to exist as their parent.
    CreateControls(form);
}

namespace {

void ShowFormWindow(HWND window, const FormProperties& p) {
    ShowWindow(window, p.State == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    // Sends WM_PAINT right away, so the form is drawn before Show returns.
    UpdateWindow(window);
}

}  // namespace

void Form::Show() {
    // Repeated calls reuse the window. After a non-modal Close, WM_NCDESTROY clears native.window,
    // so the next Show creates a new one.
    if (!native_->window) Backend::CreateFormWindow(*this);
    ShowFormWindow(native_->window, properties_);
}

int Form::ShowModal() {
    if (!native_->window) Backend::CreateFormWindow(*this);
    HWND window = native_->window;
    // Every other window of the task is disabled while this form runs its own message loop.
    win32::TaskWindowsDisabled disabled(window);
    native_->modal = true;
    native_->modalResult = mrNone;
    ShowFormWindow(window, properties_);
    SetForegroundWindow(window);

    MSG msg;
    // The loop ends when Close sets a result or the window is destroyed. A destroyed window with
    // no result makes ShowModal return mrNone.
    while (native_->modalResult == mrNone && IsWindow(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and -1 on error. The quit is posted again with its
        // exit code, or with 0 after an error, and the dialog counts as cancelled.
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);  // leave the quit for the outer loop
            if (native_->modalResult == mrNone) native_->modalResult = mrCancel;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    native_->modal = false;
    // Enable the other windows before hiding this one, so that activation goes back to them.
    disabled.Restore();
    // Hidden, not destroyed, so the same window serves the next ShowModal.
    if (IsWindow(window)) ShowWindow(window, SW_HIDE);
    return native_->modalResult;
}

// A modal form only records mrCancel, and ShowModal's loop then hides it. Any other form's window
// is destroyed.
void Form::Close() {
    if (!native_->window) return;
    if (native_->modal)
        native_->modalResult = mrCancel;
    else
        DestroyWindow(native_->window);
}

void Form::Invalidate() {
    // No erase: WM_ERASEBKGND is swallowed and Paint covers the whole area anyway.
    if (native_->window) InvalidateRect(native_->window, nullptr, FALSE);
}

// Without a window the result is an empty rectangle at 0,0.
TRect Form::ClientScreenRect() const {
    RECT client{};
    POINT origin{0, 0};
    if (native_->window) {
        GetClientRect(native_->window, &client);
        ClientToScreen(native_->window, &origin);
    }
    return TRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void Form::Paint() {
    RECT client;
    GetClientRect(native_->window, &client);
    Canvas& canvas = GetCanvas();
    canvas.Brush.BrushColor = properties_.BackgroundColor;
    canvas.Brush.Style = BrushStyle::Solid;
    // This fill stands in for the background erase that WM_ERASEBKGND skips.
    canvas.FillRect(TRect{client.left, client.top, client.right, client.bottom});
}

namespace {

// Paints the whole client area into a memory bitmap first, then copies it, so that a
// rubber band redrawn on every mouse move does not flicker.
void PaintInto(Form& form, HWND window, HDC target, Canvas*& paintCanvas, void (*paint)(Form&)) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    // A minimised window has an empty client area, and a bitmap of zero size cannot be made.
    if (width <= 0 || height <= 0) return;
    // The bitmap is made compatible with the target, not with the memory DC, whose default bitmap
    // is monochrome.
    win32::MemoryDC memory(target);
    win32::Bitmap buffer(CreateCompatibleBitmap(target, width, height));
    // If either object cannot be made, nothing is drawn. The BeginPaint of WM_PAINT still
    // validates the region.
    if (!memory.get() || !buffer) return;
    win32::SelectedObject selected(memory.get(), buffer.get());
    Canvas::Native native{memory.get()};
    Canvas canvas(native);
    // paintCanvas points at this local canvas only while painting. Reset clears it on every way
    // out, an exception included.
    paintCanvas = &canvas;
    struct Reset {
        Canvas*& c;
        ~Reset() { c = nullptr; }
    } reset{paintCanvas};
    win32::Guarded([&] { paint(form); });
    BitBlt(target, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace

LRESULT CALLBACK Backend::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Links the window to its form as early as possible. Messages sent before this one find no
    // form and get default handling.
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->native_->window = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    Form* form = FormOf(window);
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    Form::Native& native = *form->native_;
    const auto paint = [](Form& f) { f.Paint(); };
    // Only meaningful for mouse messages. The signed macros keep coordinates to the left of or
    // above a capturing window negative.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);

    switch (message) {
        // Claiming the erase is done avoids a flash of the class background before the buffered
        // copy.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            win32::PaintScope scope(window);
            PaintInto(*form, window, scope.dc(), form->paintCanvas_, paint);
            return 0;
        }
        // Here the target DC comes in wParam, not from BeginPaint.
        case WM_PRINTCLIENT:
            PaintInto(*form, window, reinterpret_cast<HDC>(wParam), form->paintCanvas_, paint);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // Capture keeps moves and the release coming to the form when the pointer leaves it
            // mid-drag.
            SetCapture(window);
            const MouseButton button = message == WM_LBUTTONDOWN   ? MouseButton::Left
                                       : message == WM_RBUTTONDOWN ? MouseButton::Right
                                                                   : MouseButton::Middle;
            win32::Guarded([&] { form->MouseDown(button, ShiftOf(wParam), x, y); });
            return 0;
        }
        case WM_MOUSEMOVE:
            win32::Guarded([&] { form->MouseMove(ShiftOf(wParam), x, y); });
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            // On a release, wParam still lists the buttons held. Capture is kept until none are:
            // releasing left while right is down keeps it.
            if (!(wParam & MouseButtons) && GetCapture() == window) ReleaseCapture();
            const MouseButton button = message == WM_LBUTTONUP   ? MouseButton::Left
                                       : message == WM_RBUTTONUP ? MouseButton::Right
                                                                 : MouseButton::Middle;
            win32::Guarded([&] { form->MouseUp(button, ShiftOf(wParam), x, y); });
            return 0;
        }
        case WM_SETCURSOR:
            // Only the client area gets the cross. Elsewhere DefWindowProcW picks the frame's
            // cursors, and TRUE stops further processing.
            if (LOWORD(lParam) == HTCLIENT && form->properties_.FormCursor == Cursor::Cross) {
                SetCursor(LoadCursorW(nullptr, IDC_CROSS));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            // A non-zero lParam means the command came from a child control rather than a menu or
            // accelerator. The Control is read from the child's user data.
            if (HIWORD(wParam) == BN_CLICKED && lParam) {
                auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
                if (control && control->OnClick) win32::Guarded([&] { control->OnClick(*control); });
            }
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, win32::ToColorRef(form->properties_.BackgroundColor));
            SetTextColor(dc, win32::ToColorRef(form->properties_.FormFont.FontColor));
            // The returned brush paints the child's background. The form owns it, so it outlives
            // the message.
            return reinterpret_cast<LRESULT>(native.background.get());
        }
        case WM_DPICHANGED: {
            // HIWORD holds the new vertical DPI. The suggested rectangle from Windows keeps the
            // window's size in proportion on the new monitor.
            native.dpi = HIWORD(wParam);
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            LayoutControls(*form);
            return 0;
        }
        case WM_CLOSE:
            // Not passing WM_CLOSE on skips the default DestroyWindow. Close decides instead, so
            // the close box of a modal form cancels it.
            win32::Guarded([&] { form->Close(); });
            return 0;
        case WM_DESTROY:
            // Closing the main form ends the application's message loop.
            if (TheApplication().MainForm() == form) PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            // The last message the window receives. Clearing the handle lets Show create a fresh
            // window.
            native.window = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ui
