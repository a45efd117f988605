// Labels, buttons and check boxes as the system's STATIC and BUTTON child windows.
#include <windows.h>
#include <commctrl.h>

#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui::platform {

namespace {

struct ClassAndStyle {
    const wchar_t* className;
    DWORD style;
};

ClassAndStyle NativeKind(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return {L"STATIC", SS_LEFT | SS_NOPREFIX};
        case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
        case ControlKind::Button: break;
    }
    return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
}

constexpr UINT_PTR ForgetOnDestroy = 1;

LRESULT CALLBACK ForgettingProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR slot) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(handle, ForgettingProc, ForgetOnDestroy);
        *reinterpret_cast<HWND*>(slot) = nullptr;
    }
    return DefSubclassProc(handle, message, wParam, lParam);
}

// Sets `*handle` to null when the system destroys that window, so that nothing is
// ever sent to a window that is gone: the system destroys a form's controls with the
// form, and a tooltip with the window it belongs to.
void ForgetWhenDestroyed(HWND* handle) {
    SetWindowSubclass(*handle, ForgettingProc, ForgetOnDestroy, reinterpret_cast<DWORD_PTR>(handle));
}

}  // namespace

void Release(ControlWindow* control) noexcept {
    if (!control) return;
    if (control->tooltip) DestroyWindow(control->tooltip);
    if (control->handle) DestroyWindow(control->handle);
    delete control;
}

Owned<ControlWindow> CreateControlWindow(Window& parent, Control& control, const std::wstring& caption) {
    const ClassAndStyle kind = NativeKind(control.Kind());
    Owned<ControlWindow> created(new ControlWindow{nullptr, control, {}});
    created->handle = CreateWindowExW(0, kind.className, caption.c_str(), WS_CHILD | WS_VISIBLE | kind.style, 0, 0, 0,
                                      0, parent.handle, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!created->handle)
        throw Exception(L"Impossible de créer un contrôle : " + win32::SystemErrorMessage(GetLastError()));
    SetWindowLongPtrW(created->handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created.get()));
    ForgetWhenDestroyed(&created->handle);
    return created;
}

void SetControlText(ControlWindow& control, const std::wstring& text) {
    if (control.handle) SetWindowTextW(control.handle, text.c_str());
}

TSize MeasureControlText(ControlWindow& control, const Font& font, int dpi, const std::wstring& text) {
    const win32::Font measured = win32::CreateFontFor(font, dpi);
    win32::WindowDC dc(control.handle);
    win32::SelectedObject selected(dc.get(), measured.get());
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        size.cy = metrics.tmHeight;
    }
    return TSize{size.cx, size.cy};
}

void PlaceControlWindow(ControlWindow& control, const TRect& bounds, const Font& font, int dpi) {
    if (!control.handle) return;
    control.font = win32::CreateFontFor(font, dpi);
    SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(control.font.get()), TRUE);
    SetWindowPos(control.handle, nullptr, bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control.handle, nullptr, TRUE);
}

void EnableControlWindow(ControlWindow& control, bool enabled) {
    if (control.handle) EnableWindow(control.handle, enabled);
}

bool ControlChecked(const ControlWindow& control) {
    return control.handle && SendMessageW(control.handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetControlChecked(ControlWindow& control, bool checked) {
    if (control.handle) SendMessageW(control.handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SetControlHint(ControlWindow& control, const std::wstring& hint) {
    if (!control.handle) return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control.handle);
    tool.uId = reinterpret_cast<UINT_PTR>(control.handle);
    tool.lpszText = const_cast<wchar_t*>(hint.c_str());
    if (!control.tooltip) {
        control.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, tool.hwnd, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
        if (!control.tooltip) return;  // a hint is a help, not a reason to fail
        ForgetWhenDestroyed(&control.tooltip);
        SendMessageW(control.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(control.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

}  // namespace ui::platform
