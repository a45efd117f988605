// Keyboard shortcuts as key grabs on the X root window: the server sends the keys to
// the program whatever window has the focus, and the focus stays where it is. On
// Wayland no program may grab keys: `orbalise --snapshot` presses the shortcut, which
// works on X11 too, and a desktop that offers the GlobalShortcuts portal is asked to
// bind keys to it besides.
#include <array>
#include <utility>

// The layer's headers before Xlib's, whose macros (None, Status) would break them.
#include "ui/gtk/focus.h"
#include "ui/gtk/portal_shortcut.h"
#include "ui/gtk/shortcut_command.h"
#include "ui/gtk/x11.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace ui::platform {

struct Shortcut {
    Display* display;
    ::Window root;
    KeyCode key;
    unsigned modifiers;
    GlobalShortcut& shortcut;
    bool down = false;  // pressed and not released yet: later presses are repeats
    std::unique_ptr<gtk::ShortcutCommand> command;
    std::unique_ptr<gtk::PortalShortcut> desktop;
};

namespace {

// Caps Lock and Num Lock change the modifier state: the keys are grabbed with and
// without each, or they would not work while a lock is on.
constexpr std::array<unsigned, 4> LockVariants{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Only the program's own grabs go: another client's stay its own.
void Ungrab(const Shortcut& shortcut) {
    gtk::XErrorTrap trap;
    for (const unsigned locks : LockVariants) XUngrabKey(shortcut.display, shortcut.key, shortcut.modifiers | locks, shortcut.root);
}

GdkFilterReturn FilterKey(GdkXEvent* native, GdkEvent*, gpointer data) {
    const auto* x = static_cast<const XEvent*>(native);
    auto& shortcut = *static_cast<Shortcut*>(data);
    if ((x->type != KeyPress && x->type != KeyRelease) || x->xkey.keycode != shortcut.key) return GDK_FILTER_CONTINUE;
    if (x->type == KeyRelease) {
        shortcut.down = false;
        return GDK_FILTER_REMOVE;
    }
    if ((x->xkey.state & ~(LockMask | Mod2Mask)) != shortcut.modifiers) return GDK_FILTER_CONTINUE;
    if (!std::exchange(shortcut.down, true)) {
        gtk::SetLastShortcutTime(static_cast<std::uint32_t>(x->xkey.time));
        input::ShortcutPressed(shortcut.shortcut);
    }
    return GDK_FILTER_REMOVE;
}

}  // namespace

void Release(Shortcut* shortcut) noexcept {
    if (!shortcut) return;
    if (shortcut->display) {
        gdk_window_remove_filter(gdk_get_default_root_window(), FilterKey, shortcut);
        Ungrab(*shortcut);
    }
    delete shortcut;
}

bool SystemHoldsShortcutKeys() { return gtk::XDisplayOrNull() != nullptr; }

std::optional<std::wstring> PressRunningShortcut() { return gtk::SendShortcutCommand(); }

// Null when another program holds one of the grabs already, or, on Wayland, receives
// the command.
Owned<Shortcut> RegisterShortcut(Window&, const ShortcutKeys& keys, GlobalShortcut& shortcut) {
    Display* display = gtk::XDisplayOrNull();
    if (!display) {
        auto command = gtk::ShortcutCommand::Receive(shortcut);
        // The program that receives the command holds the desktop's keys too: both
        // press the same shortcut.
        if (!command) return nullptr;
        auto desktop = std::make_unique<gtk::PortalShortcut>(command->Bus(), shortcut, keys);
        return Owned<Shortcut>(
            new Shortcut{nullptr, 0, 0, 0, shortcut, false, std::move(command), std::move(desktop)});
    }
    const KeySym symbol = XK_a + (keys.Key >= L'a' ? keys.Key - L'a' : keys.Key - L'A');
    const KeyCode key = display ? XKeysymToKeycode(display, symbol) : 0;
    if (!key) return nullptr;
    unsigned modifiers = 0;
    if (keys.Control) modifiers |= ControlMask;
    if (keys.Alt) modifiers |= Mod1Mask;
    if (keys.Shift) modifiers |= ShiftMask;
    Owned<Shortcut> held(new Shortcut{display, DefaultRootWindow(display), key, modifiers, shortcut, false,
                                      gtk::ShortcutCommand::Receive(shortcut), nullptr});
    // Held keys then repeat as presses alone, not as release and press pairs.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    gtk::XErrorTrap trap;
    for (const unsigned locks : LockVariants) XGrabKey(display, key, modifiers | locks, held->root, False, GrabModeAsync, GrabModeAsync);
    if (trap.Pop() != 0) return nullptr;  // releasing `held` undoes the grabs that were given
    gdk_window_add_filter(gdk_get_default_root_window(), FilterKey, held.get());
    return held;
}

}  // namespace ui::platform
