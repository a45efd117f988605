#pragma once
// What the application's start tells the rest of the layer.

#include <string>

namespace ui::gtk {

// The executable's name, which desktops know the program by.
std::string ProgramName();

// GDK's backends the program may connect through: Wayland first in a Wayland session,
// so that the program reads the monitors the way the desktop offers rather than
// through Xwayland; X11 only elsewhere, so that a Wayland socket left over in the
// runtime folder is never tried.
const char* DisplayBackends();

// Once GDK is connected: on Wayland the program goes by its application id
// (ApplicationId), which GTK gives each of its windows as their app_id, so that the
// desktop finds its desktop entry; on X11 the class ("Orbalise") does that, and the
// executable's name stays.
void NameProgramForDisplay();

// Whether the message loop was told to quit and has not returned yet: the modal loops
// met meanwhile end at once.
bool QuitRequested();

}  // namespace ui::gtk
