#pragma once
// What the application's start tells the rest of the layer.

#include <string>

namespace ui::gtk {

// The executable's name, which desktops know the program by.
std::string ProgramName();

// Once GDK is connected: on Wayland the program goes by its application id
// (ApplicationId), which GTK gives each of its windows as their app_id, so that the
// desktop finds its desktop entry; on X11 the class ("Orbalise") does that, and the
// executable's name stays.
void NameProgramForDisplay();

}  // namespace ui::gtk
