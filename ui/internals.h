#pragma once
// What the layer's shared files share: the one friend of the portable classes, the
// exception boundary, and the window the boxes belong to. Platforms never include
// this header.

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace ui {

// Shows the error in flight in the application's error box, if there is an
// application object to show it; never throws.
void ReportCurrentException() noexcept;

// Runs fn; an error it raises goes to the error box instead of further up, so that
// no exception crosses the system's code.
template <class Fn>
void Guarded(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        ReportCurrentException();
    }
}

// The main form's window, which the program's boxes belong to; null before it exists.
inline platform::Window* MainWindow(const Application& app) {
    const Form* main = app.MainForm();
    return main ? main->NativeWindow() : nullptr;
}

struct Internals {
    static void Paint(Form& form) { form.Paint(); }
    static void MouseDown(Form& form, MouseButton b, ShiftState s, int x, int y) { form.MouseDown(b, s, x, y); }
    static void MouseMove(Form& form, ShiftState s, int x, int y) { form.MouseMove(s, x, y); }
    static void MouseUp(Form& form, MouseButton b, ShiftState s, int x, int y) { form.MouseUp(b, s, x, y); }
    static Canvas*& PaintCanvas(Form& form) { return form.paintCanvas_; }
    static void LayoutControls(Form& form) { form.LayoutControls(); }
};

}  // namespace ui
