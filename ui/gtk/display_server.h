#pragma once
// Which display server the program connects to, and which X server it is connected to,
// told by the server itself rather than by environment variables, which a session may
// leave stale.

#include <gdk/gdk.h>

namespace ui::gtk {

// GDK's backends the program may connect through: Wayland first in a Wayland session,
// so that the program reads the monitors the way the desktop offers rather than
// through Xwayland; X11 only elsewhere, so that a Wayland socket left over in the
// runtime folder is never tried.
const char* DisplayBackends();

// Xwayland, which serves X programs inside a Wayland session: it announces itself by
// its XWAYLAND extension (from version 23.1 on) and by the names of its RandR outputs
// (XWAYLAND0, …). Through it, the screen of native Wayland windows reads as black.
bool IsXwayland(GdkDisplay* display);

}  // namespace ui::gtk
