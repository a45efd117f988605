#pragma once
// What the layer's shared files share: the one friend of the portable classes, the
// exception boundary, and the window the boxes belong to. Platforms never include
// this header.

#include <memory>
#include <string>
#include <utility>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/shortcut.h"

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

// Marks a modal loop of the program (a modal form, the folder chooser, a message box)
// for as long as it runs.
class ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// Whether a modal loop of the program runs now: nested loops serve events too, and
// what must not run in the middle of another command checks this.
bool ModalLoopRunning();
// How many modal loops of the program have started so far.
unsigned ModalLoopsStarted();

// Has the message loop take the reports of background jobs that waited for the modal
// loops to end.
void ResumeBackgroundReports();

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
    static std::weak_ptr<GlobalShortcut*> Handle(GlobalShortcut& shortcut) { return shortcut.handle_; }
    static void SetWay(GlobalShortcut& shortcut, ShortcutWay way, std::wstring trigger) {
        shortcut.way_ = way;
        shortcut.desktopTrigger_ = std::move(trigger);
    }
};

}  // namespace ui
