#pragma once
// Xwayland, the X server that serves X programs inside a Wayland session, told by the
// server itself rather than by environment variables, which a session may leave stale:
// its XWAYLAND extension (Xwayland 23.1 and later) and the names of its RandR outputs.

#include <gdk/gdk.h>

namespace ui::gtk::x11 {

// Whether GDK's X server is Xwayland: it has the XWAYLAND extension, or names its
// outputs XWAYLAND0, …. Through it, the screen of native Wayland windows reads as black.
bool IsXwayland(GdkDisplay* display);

}  // namespace ui::gtk::x11
