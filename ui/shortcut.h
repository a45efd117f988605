#pragma once
// A keyboard shortcut that works while any program has the focus, without bringing
// the program's window to the front.

#include <functional>
#include <memory>
#include <string>

#include "ui/native.h"

namespace ui {

class Form;
struct Internals;

struct ShortcutKeys {
    bool Control = false;
    bool Alt = false;
    bool Shift = false;
    wchar_t Key = 0;  // a letter, A to Z
};

class GlobalShortcut {
public:
    explicit GlobalShortcut(ShortcutKeys keys) : keys_(keys) {}
    GlobalShortcut(const GlobalShortcut&) = delete;
    GlobalShortcut& operator=(const GlobalShortcut&) = delete;

    // Asks the system for the shortcut on behalf of the form's window, which must
    // exist by then. False when another program holds it already; the program goes
    // on without it. Released with this object, or by the system when the program ends.
    bool Register(Form& owner);
    bool Registered() const { return registration_ != nullptr; }
    // Whether the system holds the keys themselves for the program; where it does not
    // (Wayland), another start of the program with --snapshot presses the shortcut.
    static bool SystemHoldsKeys();

    // The keys as French keyboards label them: "Ctrl+Alt+Maj+C".
    std::wstring Text() const;

    // Runs once per press: holding the keys down does not repeat it.
    std::function<void()> OnPress;

    // For another start of the program: presses the shortcut of the one running already
    // in this session. Throws when none could be reached.
    static void PressRunning();

private:
    friend struct Internals;
    ShortcutKeys keys_;
    // Lets a press that waits for the message loop find out whether the shortcut is
    // still there.
    std::shared_ptr<GlobalShortcut*> handle_ = std::make_shared<GlobalShortcut*>(this);
    platform::Owned<platform::Shortcut> registration_;
};

}  // namespace ui
