#pragma once
// Which X server the program is connected to, told by the server itself rather than by
// environment variables, which a session may leave stale.

#include <gdk/gdk.h>

namespace ui::gtk {

// Xwayland, which serves X programs inside a Wayland session: it announces itself by
// its XWAYLAND extension (from version 23.1 on) and by the names of its RandR outputs
// (XWAYLAND0, …). Through it, the screen of native Wayland windows reads as black.
bool IsXwayland(GdkDisplay* display);

}  // namespace ui::gtk
