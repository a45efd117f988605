// Controls: their text, font and place, kept here and handed to the system's window.
#include "ui/controls.h"

#include <algorithm>

#include "ui/dpi.h"
#include "ui/form.h"
#include "ui/platform.h"

namespace ui {

Control::Control(Form& owner, ControlKind kind, Bounds bounds, std::wstring caption)
    : owner_(owner), kind_(kind), bounds_(bounds), caption_(std::move(caption)) {
    owner_.controls_.push_back(this);
}

Control::~Control() {
    window_.reset();
    std::erase(owner_.controls_, this);
}

void Control::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    if (!window_) return;
    platform::SetControlText(*window_, caption_);
    Place();
}

void Control::SetFont(const Font& font) {
    ownFont_ = font;
    Place();
}

const Font& Control::GetFont() const { return ownFont_ ? *ownFont_ : owner_.Properties().FormFont; }

void Control::SetHint(const std::wstring& hint) {
    hint_ = hint;
    if (window_) platform::SetControlHint(*window_, hint_);
}

void Control::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (window_) platform::EnableControlWindow(*window_, enabled_);
}

void Control::CreateHandle() {
    window_ = platform::CreateControlWindow(*owner_.NativeWindow(), *this, caption_);
    if (!hint_.empty()) platform::SetControlHint(*window_, hint_);
    if (!enabled_) platform::EnableControlWindow(*window_, false);
    Place();
}

void Control::Place() {
    if (!window_) return;
    const int dpi = platform::FormWindowDpi(*owner_.NativeWindow());
    const Font& font = GetFont();
    TSize size{ScaleForDpi(bounds_.Width, dpi), ScaleForDpi(bounds_.Height, dpi)};
    if (SizesToText()) size = platform::MeasureControlText(*window_, font, dpi, caption_);
    const TPoint at{ScaleForDpi(bounds_.Left, dpi), ScaleForDpi(bounds_.Top, dpi)};
    platform::PlaceControlWindow(*window_, TRect{at.X, at.Y, at.X + size.Width, at.Y + size.Height}, font, dpi);
}

void Label::SetAutoSize(bool value) {
    autoSize_ = value;
    Place();
}

void CheckBox::CreateHandle() {
    Control::CreateHandle();
    platform::SetControlChecked(*NativeWindow(), checked_);
}

bool CheckBox::Checked() const { return NativeWindow() ? platform::ControlChecked(*NativeWindow()) : checked_; }

void CheckBox::SetChecked(bool value) {
    checked_ = value;
    if (NativeWindow()) platform::SetControlChecked(*NativeWindow(), value);
}

}  // namespace ui
