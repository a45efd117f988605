// Labels, buttons and check boxes as the system's STATIC and BUTTON child windows.
#include <windows.h>

#include "ui/controls.h"
#include "ui/dpi.h"
#include "ui/win32/backend.h"

namespace ui {

namespace {

struct ClassAndStyle {
    const wchar_t* className;
    DWORD style;
};

ClassAndStyle NativeKind(bool isLabel, bool isCheckBox) {
    if (isLabel) return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    if (isCheckBox) return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
    return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text) {
    win32::WindowDC dc(window);
    win32::SelectedObject selected(dc.get(), font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

}  // namespace

Control::Control(Form& owner, Kind kind, Bounds bounds, std::wstring caption)
    : owner_(owner), kind_(kind), bounds_(bounds), caption_(std::move(caption)), native_(std::make_unique<Native>()) {
    owner_.controls_.push_back(this);
}

Control::~Control() {
    if (native_->window) {
        SetWindowLongPtrW(native_->window, GWLP_USERDATA, 0);
        DestroyWindow(native_->window);
    }
}

void Control::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    if (native_->window) {
        SetWindowTextW(native_->window, caption_.c_str());
        Backend::PlaceControl(*this);
    }
}

void Control::SetFont(const Font& font) {
    ownFont_ = font;
    if (native_->window) Backend::PlaceControl(*this);
}

void Label::SetAutoSize(bool value) {
    autoSize_ = value;
    if (Backend::WindowOf(*this)) Backend::PlaceControl(*this);
}

bool CheckBox::Checked() const {
    if (HWND window = Backend::WindowOf(*this)) return SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return checked_;
}

void CheckBox::SetChecked(bool value) {
    checked_ = value;
    if (HWND window = Backend::WindowOf(*this)) SendMessageW(window, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Backend::CreateControls(Form& form) {
    HWND parent = form.native_->window;
    for (Control* control : form.controls_) {
        const ClassAndStyle kind = NativeKind(control->kind_ == Control::Kind::Label, control->kind_ == Control::Kind::CheckBox);
        HWND window = CreateWindowExW(0, kind.className, control->caption_.c_str(), WS_CHILD | WS_VISIBLE | kind.style, 0,
                                      0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!window) throw Exception(L"Impossible de créer un contrôle : " + SystemErrorMessage(GetLastError()));
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
        control->native_->window = window;
        if (control->kind_ == Control::Kind::CheckBox)
            SendMessageW(window, BM_SETCHECK, static_cast<CheckBox*>(control)->checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
        PlaceControl(*control);
    }
}

void Backend::LayoutControls(Form& form) {
    for (Control* control : form.controls_) PlaceControl(*control);
}

void Backend::PlaceControl(Control& control) {
    const int dpi = control.owner_.native_->dpi;
    Control::Native& native = *control.native_;
    native.font = win32::CreateFontFor(control.GetFont(), dpi);
    SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(native.font.get()), TRUE);
    const Bounds& b = control.bounds_;
    int width = ScaleForDpi(b.Width, dpi), height = ScaleForDpi(b.Height, dpi);
    if (control.kind_ == Control::Kind::Label && static_cast<Label&>(control).AutoSize()) {
        const SIZE text = TextExtent(native.window, native.font.get(), control.caption_);
        width = text.cx;
        height = text.cy;
    }
    SetWindowPos(native.window, nullptr, ScaleForDpi(b.Left, dpi), ScaleForDpi(b.Top, dpi), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(native.window, nullptr, TRUE);
}

}  // namespace ui
