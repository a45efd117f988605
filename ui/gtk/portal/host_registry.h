#pragma once
// The program's application id, told to the desktop portal. A program outside any
// sandbox has no id of its own for the portal, and xdg-desktop-portal 1.21 and later
// open no GlobalShortcuts session without one; the desktop also keeps the keys a user
// gave under it, from run to run. The portal learns it through its host registry
// (org.freedesktop.host.portal.Registry, 1.19.4 and later), which Debian's portal does
// not know: it is spoken over D-Bus from its documented interface.

#include <gio/gio.h>

#include "ui/gtk/object_ref.h"

namespace ui::gtk::portal {

// The basename of the program's desktop entry (resources/org.orbalise.Orbalise.desktop),
// which the portal and the desktop find it by; also its Wayland windows' app_id and its
// D-Bus name.
inline constexpr const char* ApplicationId = "org.orbalise.Orbalise";

// Registers ApplicationId for the session bus connection that every portal call of the
// program goes through (GLib's shared one), which the portal allows
// once and only before any other call of that connection: it is done first, and the
// connection is held for the whole run. A portal without the registry (Debian 12's
// 1.16), or one that refuses (a sandboxed program, one registered already), leaves
// things as they were: the program goes on without. Null without a session bus.
ObjectRef<GDBusConnection> RegisterApplicationId();

}  // namespace ui::gtk::portal
