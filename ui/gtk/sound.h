#pragma once
// The sound server's connection, which the application closes.

namespace ui::gtk {

// Stops and lets go of the sound server, when the application stops.
void CloseSound() noexcept;

}  // namespace ui::gtk
