#pragma once
// The screen under a dimmed window, for when no compositing manager blends the window
// with it.

#include "ui/geometry.h"
#include "ui/gtk/object_ref.h"

namespace ui::gtk {

// A copy of `area` of the screen (device pixels) as cairo draws it; null where it
// cannot be read.
SurfaceRef ScreenCopyOf(const TRect& area);

}  // namespace ui::gtk
