#pragma once
// The ScreenCast portal's restore token (org.freedesktop.portal.ScreenCast version 4
// and later, persist mode 2), the one thing the program keeps between runs:
// with it the desktop shares the monitor the user picked before without asking again.
// Each token serves once; the newest replaces it.

#include <string>

namespace ui::gtk::portal {

// The kept token; empty when there is none.
std::string LoadRestoreToken();
// Keeps `token` for the next run, in place of the last one. A token that cannot be
// kept only means the user picks the monitor again next time.
void KeepRestoreToken(const std::string& token) noexcept;

}  // namespace ui::gtk::portal
