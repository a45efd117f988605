#pragma once
// The core protocol's CreatePixmap and CopyArea (X11 protocol 11.0): a part of the
// screen copied into a pixmap on the X server, as cairo's Xlib surfaces (cairo 1.10 or
// later) draw it. The pixels stay on the server: the program neither holds them nor
// sends them back to be drawn.

#include <X11/Xlib.h>

#include "ui/geometry.h"
#include "ui/gtk/object_ref.h"

namespace ui::gtk::x11 {

// `area` of the root window (its pixels, the windows over it included) in a new pixmap
// of the root window's visual, which goes with the surface; null where the server
// cannot make it.
SurfaceRef RootAreaPixmap(Display* display, const TRect& area);

}  // namespace ui::gtk::x11
