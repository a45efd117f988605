#pragma once
// Keys held for the program on the X root window with XGrabKey (core protocol): the
// server sends them to the program whatever window has the focus, and the focus stays
// where it is. Held keys are told from new presses by XKB's detectable auto-repeat
// (XKEYBOARD 1.0).

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/shortcut.h"

namespace ui::gtk::x11 {

class KeyGrab {
public:
    using Pressed = std::function<void(std::uint32_t serverTime)>;

    // Grabs `keys` on `display`'s root window; `pressed` runs once per press, not per
    // repeat. Null when another client holds one of the grabs already.
    static std::unique_ptr<KeyGrab> Grab(Display* display, const ShortcutKeys& keys, Pressed pressed);
    // Lets go of the program's own grabs; another client's stay its own.
    ~KeyGrab();
    KeyGrab(const KeyGrab&) = delete;
    KeyGrab& operator=(const KeyGrab&) = delete;

private:
    KeyGrab(Display* display, KeyCode key, unsigned modifiers, Pressed pressed);
    static GdkFilterReturn Filter(GdkXEvent* native, GdkEvent*, gpointer self);

    Display* display_;
    ::Window root_;
    KeyCode key_;
    unsigned modifiers_;
    Pressed pressed_;
    bool down_ = false;  // pressed and not released yet: later presses are repeats
    bool filtering_ = false;
};

}  // namespace ui::gtk::x11
