#pragma once
// What the application's start tells the rest of the layer.

#include <string>

namespace ui::gtk {

// The executable's name, which desktops know the program by.
std::string ProgramName();

}  // namespace ui::gtk
