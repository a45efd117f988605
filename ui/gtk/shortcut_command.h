#pragma once
// `orbalise --snapshot`: another start of the program presses the running one's
// shortcut through the session bus, where no program may hold keys (Wayland) and,
// alike, on X11.

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "ui/gtk/object_ref.h"
#include "ui/shortcut.h"

namespace ui::gtk {

class ShortcutCommand {
public:
    // Receives the command for `shortcut` on the session bus; null where there is no
    // bus, or a program started before receives it already.
    static std::unique_ptr<ShortcutCommand> Receive(GlobalShortcut& shortcut);
    ~ShortcutCommand();
    ShortcutCommand(const ShortcutCommand&) = delete;
    ShortcutCommand& operator=(const ShortcutCommand&) = delete;
    // The session bus the command comes through.
    GDBusConnection* Bus() const { return bus_.get(); }

private:
    ShortcutCommand(GDBusConnection* bus, GlobalShortcut& shortcut) : bus_(bus), shortcut_(shortcut) {}
    static void Called(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                       GDBusMethodInvocation* invocation, gpointer data);

    ObjectRef<GDBusConnection> bus_;
    GlobalShortcut& shortcut_;
    guint object_ = 0;
    bool named_ = false;
};

// Sends the command to the program that receives it; the reason when none could.
std::optional<std::wstring> SendShortcutCommand();

}  // namespace ui::gtk
