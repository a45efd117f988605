#pragma once
// Which window of the program a new window belongs to, and the user's time that lets
// the window manager give it the focus while another program has it.

#include <gtk/gtk.h>

#include <cstdint>

#include "ui/gtk/widgets.h"

namespace ui::gtk {

// The X server's time of the last shortcut press, so that a window raised for it may
// take the focus from the program that had it; GDK_CURRENT_TIME before any.
std::uint32_t LastShortcutTime();
void SetLastShortcutTime(std::uint32_t time);

// The window of ours that has the focus, else `fallback`'s.
GtkWindow* ActiveWindowOr(const platform::Window* fallback);

}  // namespace ui::gtk
