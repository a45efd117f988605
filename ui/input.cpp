// What the platforms report, handed to the program inside the exception boundary.
#include "ui/internals.h"
#include "ui/platform.h"

namespace ui::input {

void Paint(Form& form, platform::PaintTarget& target) noexcept {
    Canvas canvas(target);
    Canvas*& current = Internals::PaintCanvas(form);
    current = &canvas;
    Guarded([&] { Internals::Paint(form); });
    current = nullptr;
}

void MouseDown(Form& form, MouseButton button, ShiftState shift, int x, int y) noexcept {
    Guarded([&] { Internals::MouseDown(form, button, shift, x, y); });
}

void MouseMove(Form& form, ShiftState shift, int x, int y) noexcept {
    Guarded([&] { Internals::MouseMove(form, shift, x, y); });
}

void MouseUp(Form& form, MouseButton button, ShiftState shift, int x, int y) noexcept {
    Guarded([&] { Internals::MouseUp(form, button, shift, x, y); });
}

void CloseCommand(Form& form) noexcept {
    Guarded([&] { form.Close(); });
}

void DpiChanged(Form& form) noexcept {
    Guarded([&] { Internals::LayoutControls(form); });
}

void Click(Control& control) noexcept {
    Guarded([&] {
        if (control.OnClick) control.OnClick(control);
    });
}

void ShortcutPressed(GlobalShortcut& shortcut) noexcept {
    Guarded([&] {
        if (shortcut.OnPress) shortcut.OnPress();
    });
}

}  // namespace ui::input
