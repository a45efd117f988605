#pragma once
// Which of GDK's backends the program may connect through.

#include <cstdlib>

namespace ui::gtk {

// Wayland first in a Wayland session, so that the program reads the monitors the way
// the desktop offers rather than through Xwayland, where native windows read as
// black; X11 only elsewhere, so that a Wayland socket left over in the runtime folder
// is never tried.
inline const char* DisplayBackends() {
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return waylandDisplay && *waylandDisplay ? "wayland,x11" : "x11";
}

}  // namespace ui::gtk
