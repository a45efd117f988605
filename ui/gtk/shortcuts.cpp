// The keyboard shortcut: on X11, keys grabbed on the root window (x11/key_grab.h). On
// Wayland no program may grab keys: `orbalise --snapshot` presses the shortcut, which
// works on X11 too, and a desktop that offers the GlobalShortcuts portal is asked to
// bind keys to it besides (portal/global_shortcuts.h).
#include <memory>
#include <utility>

// The layer's headers before Xlib's, whose macros (None, Status) would break them.
#include "ui/gtk/focus.h"
#include "ui/gtk/portal/global_shortcuts.h"
#include "ui/gtk/shortcut_command.h"
#include "ui/gtk/x11/key_grab.h"
#include "ui/gtk/x11/xlib.h"

namespace ui::platform {

struct Shortcut {
    std::unique_ptr<gtk::x11::KeyGrab> keys;  // on X11
    std::unique_ptr<gtk::ShortcutCommand> command;
    std::unique_ptr<gtk::portal::GlobalShortcutsSession> desktop;  // on Wayland
};

void Release(Shortcut* shortcut) noexcept { delete shortcut; }

bool SystemHoldsShortcutKeys() { return gtk::x11::XDisplayOrNull() != nullptr; }

std::optional<std::wstring> PressRunningShortcut() { return gtk::SendShortcutCommand(); }

// Null when another program holds one of the grabs already, or, on Wayland, receives
// the command.
Owned<Shortcut> RegisterShortcut(Window&, const ShortcutKeys& keys, GlobalShortcut& shortcut) {
    Display* display = gtk::x11::XDisplayOrNull();
    if (!display) {
        auto command = gtk::ShortcutCommand::Receive(shortcut);
        // The program that receives the command holds the desktop's keys too: both
        // press the same shortcut.
        if (!command) return nullptr;
        auto desktop = std::make_unique<gtk::portal::GlobalShortcutsSession>(command->Bus(), shortcut, keys);
        return Owned<Shortcut>(new Shortcut{nullptr, std::move(command), std::move(desktop)});
    }
    auto grab = gtk::x11::KeyGrab::Grab(display, keys, [&shortcut](std::uint32_t time) {
        gtk::SetLastShortcutTime(time);
        input::ShortcutPressed(shortcut);
    });
    if (!grab) return nullptr;
    return Owned<Shortcut>(new Shortcut{std::move(grab), gtk::ShortcutCommand::Receive(shortcut), nullptr});
}

}  // namespace ui::platform
