#pragma once
// The ScreenCast portal's restore token (org.freedesktop.portal.ScreenCast version 4
// and later, persist mode 2), the one thing the program keeps between runs:
// with it the desktop shares the monitor the user picked before without asking again.
// Each token serves once; the newest replaces it. Which token is kept, and when it is
// forgotten, is ui/desktop_capture/screencast_share.h's.

#include <string>

namespace ui::gtk::portal {

// The kept token; empty when there is none. A file there that is not a small regular
// file of a token's characters (a link, a named pipe, anything else) is no token: it
// is said once on the standard error, and the desktop asks the user.
std::string LoadRestoreToken();
// Keeps `token` for the next run, in place of the last one. A token that cannot be
// kept only means the user picks the monitor again next time.
void KeepRestoreToken(const std::string& token) noexcept;
// Forgets the kept token: the desktop asks the user at the next share.
void ForgetRestoreToken() noexcept;

}  // namespace ui::gtk::portal
