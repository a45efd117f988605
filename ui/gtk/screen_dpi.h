#pragma once
// The desktop's text scaling, which GTK lays text out by.

namespace ui::gtk {

// The logical DPI GTK lays text out at: 96, or the desktop's Xft.dpi.
int ScreenDpi();

}  // namespace ui::gtk
