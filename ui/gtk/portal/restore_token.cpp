#include "ui/gtk/portal/restore_token.h"

#include <glib.h>

#include "ui/gtk/object_ref.h"

namespace ui::gtk::portal {

namespace {

// In the user's state folder ($XDG_STATE_HOME, else ~/.local/state), readable by the
// user alone: the token grants the screen without asking.
std::string TokenFolder() { return std::string(g_get_user_state_dir()) + "/orbalise"; }
std::string TokenPath() { return TokenFolder() + "/screencast-restore-token"; }

}  // namespace

std::string LoadRestoreToken() {
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(TokenPath().c_str(), &contents, &length, nullptr)) return {};
    const GlibMemory<gchar> owned(contents);
    return std::string(contents, length);
}

void KeepRestoreToken(const std::string& token) noexcept {
    if (g_mkdir_with_parents(TokenFolder().c_str(), 0700) != 0) return;
    // Written under a temporary name and renamed over the old one: a run that stops
    // halfway leaves the old token or the new one, never a piece of either.
    GError* raw = nullptr;
    g_file_set_contents_full(TokenPath().c_str(), token.data(), static_cast<gssize>(token.size()),
                             G_FILE_SET_CONTENTS_CONSISTENT, 0600, &raw);
    const ErrorRef error(raw);
}

}  // namespace ui::gtk::portal
