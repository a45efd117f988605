#include <gdk/gdkx.h>

// After GDK's headers: Xlib's macros (None, Status) would break them.
#include "ui/gtk/x11/key_grab.h"
#include "ui/gtk/x11/xlib.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <array>
#include <utility>

namespace ui::gtk::x11 {

namespace {

// Caps Lock and Num Lock change the modifier state: the keys are grabbed with and
// without each, or they would not work while a lock is on.
constexpr std::array<unsigned, 4> LockVariants{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

KeyGrab::KeyGrab(Display* display, KeyCode key, unsigned modifiers, Pressed pressed)
    : display_(display), root_(DefaultRootWindow(display)), key_(key), modifiers_(modifiers), pressed_(std::move(pressed)) {}

std::unique_ptr<KeyGrab> KeyGrab::Grab(Display* display, const ShortcutKeys& keys, Pressed pressed) {
    const KeySym symbol = XK_a + (keys.Key >= L'a' ? keys.Key - L'a' : keys.Key - L'A');
    const KeyCode key = XKeysymToKeycode(display, symbol);
    if (!key) return nullptr;
    unsigned modifiers = 0;
    if (keys.Control) modifiers |= ControlMask;
    if (keys.Alt) modifiers |= Mod1Mask;
    if (keys.Shift) modifiers |= ShiftMask;
    std::unique_ptr<KeyGrab> grab(new KeyGrab(display, key, modifiers, std::move(pressed)));
    // Held keys then repeat as presses alone, not as release and press pairs.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    XErrorTrap trap;
    for (const unsigned locks : LockVariants)
        XGrabKey(display, key, modifiers | locks, grab->root_, False, GrabModeAsync, GrabModeAsync);
    if (trap.Pop() != 0) return nullptr;  // the grab's end undoes the grabs that were given
    gdk_window_add_filter(gdk_get_default_root_window(), Filter, grab.get());
    grab->filtering_ = true;
    return grab;
}

KeyGrab::~KeyGrab() {
    if (filtering_) gdk_window_remove_filter(gdk_get_default_root_window(), Filter, this);
    XErrorTrap trap;
    for (const unsigned locks : LockVariants) XUngrabKey(display_, key_, modifiers_ | locks, root_);
}

GdkFilterReturn KeyGrab::Filter(GdkXEvent* native, GdkEvent*, gpointer self) {
    const auto* x = static_cast<const XEvent*>(native);
    auto& grab = *static_cast<KeyGrab*>(self);
    if ((x->type != KeyPress && x->type != KeyRelease) || x->xkey.keycode != grab.key_) return GDK_FILTER_CONTINUE;
    if (x->type == KeyRelease) {
        grab.down_ = false;
        return GDK_FILTER_REMOVE;
    }
    if ((x->xkey.state & ~(LockMask | Mod2Mask)) != grab.modifiers_) return GDK_FILTER_CONTINUE;
    if (!std::exchange(grab.down_, true)) grab.pressed_(static_cast<std::uint32_t>(x->xkey.time));
    return GDK_FILTER_REMOVE;
}

}  // namespace ui::gtk::x11
