#include "ui/gtk/portal/restore_token.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "ui/desktop_capture/screencast_share.h"
#include "ui/gtk/file_descriptor.h"
#include "ui/gtk/object_ref.h"

namespace ui::gtk::portal {

namespace {

// In the user's state folder ($XDG_STATE_HOME, else ~/.local/state), readable by the
// user alone: the token grants the screen without asking.
std::string TokenFolder() { return std::string(g_get_user_state_dir()) + "/orbalise"; }
std::string TokenPath() { return TokenFolder() + "/screencast-restore-token"; }

// The token in the file at `path`, read without following a link or waiting for a
// writer (a named pipe); none when it is not a token's file.
std::optional<std::string> ReadToken(const std::string& path) {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > static_cast<off_t>(RestoreTokenMaxBytes))
        return std::nullopt;
    std::string token(RestoreTokenMaxBytes + 1, '\0');  // one more, for a file that grew since
    std::size_t length = 0;
    while (length < token.size()) {
        const ssize_t got = read(file.get(), token.data() + length, token.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        length += std::size_t(got);
    }
    token.resize(length);
    if (!IsRestoreTokenText(token)) return std::nullopt;
    return token;
}

}  // namespace

std::string LoadRestoreToken() {
    const std::string path = TokenPath();
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 && errno == ENOENT) return {};
    if (std::optional<std::string> token = ReadToken(path)) return *token;
    static bool said = false;  // the main thread's alone
    if (!std::exchange(said, true))
        std::cerr << "Orbalise : " << path
                  << " n\u2019est pas un jeton de partage d\u2019écran (un petit fichier ordinaire de caractères ASCII "
                     "visibles) ; il est ignoré, et le bureau demande quel écran partager"
                  << std::endl;
    return {};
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

void ForgetRestoreToken() noexcept { g_unlink(TokenPath().c_str()); }

}  // namespace ui::gtk::portal
