// The shutter sound through libcanberra, which plays on the desktop's sound server in
// the background.
#include <canberra.h>
#include <glib.h>

#include <utility>

#include "ui/gtk/sound.h"
#include "ui/platform.h"
#include "ui/utf8.h"

namespace ui::platform {

namespace {

// The one sound of the program: a new one replaces it, StopSound cancels it.
constexpr std::uint32_t SoundId = 1;

// Made for the first sound, destroyed when the application stops: a sound may still
// be stopped after that, while the program ends, and finds none.
ca_context* context = nullptr;

}  // namespace

bool PlaySoundFile(const std::wstring& path) {
    if (!context) {
        if (ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            return false;
        }
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, g_get_application_name(), nullptr);
    }
    // Never cached by the sound server under the copy's name: the copy is temporary.
    return ca_context_play(context, SoundId, CA_PROP_MEDIA_FILENAME, PosixPathFromWide(path).c_str(),
                           CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr) == CA_SUCCESS;
}

void StopSound() {
    if (context) ca_context_cancel(context, SoundId);
}

}  // namespace ui::platform

namespace ui::gtk {

void CloseSound() noexcept {
    if (platform::context) ca_context_destroy(std::exchange(platform::context, nullptr));
}

}  // namespace ui::gtk
