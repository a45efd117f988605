#pragma once
// A keyboard shortcut that works while any program has the focus, without bringing
// the program's window to the front.

#include <functional>
#include <memory>
#include <string>
#include <utility>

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

// The keys in the notation desktops share for shortcuts (freedesktop.org's: modifiers
// then the key's XKB name, joined by +), which the desktop portal takes as the
// preferred keys: "CTRL+ALT+SHIFT+c", the letter as its unshifted key names it.
std::string DesktopKeysNotation(const ShortcutKeys& keys);

// How presses reach the program, as far as it knows so far.
enum class ShortcutWay {
    HeldKeys,        // the system holds the keys for the program (X11, Windows)
    KeysTaken,       // another program holds them: the button alone works
    Command,         // another start of the program with --snapshot presses the shortcut,
                     // which the user binds to keys in the desktop (Wayland)
    CommandTaken,    // a program started before receives that command
    DesktopAsked,    // the desktop was asked to bind keys and has not answered yet; the command works meanwhile
    DesktopKeys,     // the desktop binds keys to the shortcut (DesktopTrigger names them); the command works too
    DesktopNoKeys,   // the desktop took the shortcut without keys, which the user gives in its settings
    DesktopRefused,  // the desktop or the user refused the shortcut, or ended it: the command remains
};

class GlobalShortcut {
public:
    // `description` says what the shortcut does, where the desktop lists it.
    GlobalShortcut(ShortcutKeys keys, std::wstring description) : keys_(keys), description_(std::move(description)) {}
    GlobalShortcut(const GlobalShortcut&) = delete;
    GlobalShortcut& operator=(const GlobalShortcut&) = delete;

    // Asks the system for the shortcut on behalf of the form's window, which must
    // exist by then. False when another program holds it already; the program goes
    // on without it. Released with this object, or by the system when the program ends.
    bool Register(Form& owner);
    bool Registered() const { return registration_ != nullptr; }
    // How presses reach the program. Register sets it; a desktop that binds keys on
    // request answers later, and OnWayChange runs then.
    ShortcutWay Way() const { return way_; }
    // The keys the desktop bound (ShortcutWay::DesktopKeys), in its own words.
    const std::wstring& DesktopTrigger() const { return desktopTrigger_; }

    const std::wstring& Description() const { return description_; }
    // The keys as French keyboards label them: "Ctrl+Alt+Maj+C".
    std::wstring Text() const;

    // Runs once per press: holding the keys down does not repeat it.
    std::function<void()> OnPress;
    std::function<void()> OnWayChange;

    // For another start of the program: presses the shortcut of the one running already
    // in this session. Throws when none could be reached.
    static void PressRunning();

private:
    friend struct Internals;
    ShortcutKeys keys_;
    std::wstring description_;
    ShortcutWay way_ = ShortcutWay::KeysTaken;
    std::wstring desktopTrigger_;
    // Lets a press that waits for the message loop find out whether the shortcut is
    // still there.
    std::shared_ptr<GlobalShortcut*> handle_ = std::make_shared<GlobalShortcut*>(this);
    platform::Owned<platform::Shortcut> registration_;
};

}  // namespace ui
