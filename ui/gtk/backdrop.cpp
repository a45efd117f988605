// The screen under a dimmed window, for when no compositing manager blends the window
// with it: the window paints this copy and blends its own painting over it. Only an X
// server leaves the blending to the program (Wayland compositors blend every window).
#include "ui/gtk/backdrop.h"

// The layer's headers before Xlib's, whose macros (None, Status) would break them.
#include "ui/gtk/x11/root_pixmap.h"
#include "ui/gtk/x11/xlib.h"

namespace ui::gtk {

// Kept on the X server, as the window's own drawing is: the overlay of a whole 4K
// monitor would otherwise hold a copy of it in the program and, while cairo sends it
// to the server, another in the shared memory cairo keeps for that afterwards.
SurfaceRef ScreenCopyOf(const TRect& area) {
    Display* display = x11::XDisplayOrNull();
    return display ? x11::RootAreaPixmap(display, area) : nullptr;
}

}  // namespace ui::gtk
