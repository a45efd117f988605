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

void SessionEnding() noexcept {
    Guarded([] { TheApplication().EndSession(); });
}

void DpiChanged(Form& form) noexcept {
    Guarded([&] { Internals::LayoutControls(form); });
}

void Click(Control& control) noexcept {
    Guarded([&] {
        if (control.OnClick) control.OnClick(control);
    });
}

// Nested loops (the overlay, the folder chooser, message boxes) serve the shortcut
// too, and the platform reports it from inside its own event handling: the command
// runs later, from the message loop, and a press met while a modal loop of the
// program runs does nothing.
void ShortcutPressed(GlobalShortcut& shortcut) noexcept {
    if (ModalLoopRunning()) return;
    Guarded([&] {
        platform::PostToMessageLoop([handle = Internals::Handle(shortcut)] {
            const std::shared_ptr<GlobalShortcut*> pressed = handle.lock();
            if (!pressed || ModalLoopRunning()) return;
            Guarded([&] {
                if ((*pressed)->OnPress) (*pressed)->OnPress();
            });
        });
    });
}

void ShortcutWayChanged(GlobalShortcut& shortcut, ShortcutWay way, const std::wstring& trigger) noexcept {
    Guarded([&] {
        Internals::SetWay(shortcut, way, trigger);
        if (shortcut.OnWayChange) shortcut.OnWayChange();
    });
}

}  // namespace ui::input
