// The application on GTK: the connection to the X server or the Wayland compositor,
// the program's name and the message loop.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <malloc.h>

#include <csignal>
#include <cstdlib>
#include <cwctype>
#include <utility>
#include <vector>

#include "ui/exception.h"
#include "ui/gtk/application.h"
#include "ui/gtk/x11/xwayland.h"
#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/host_registry.h"
#include "ui/gtk/sound.h"
#include "ui/platform.h"
#include "ui/utf8.h"
// After the layer's headers: Xlib's macros (None, Status) would break them.
#include "ui/gtk/x11/mit_shm.h"
#include "ui/gtk/x11/xlib.h"

namespace ui::platform {

namespace {

GMainLoop* runningLoop = nullptr;
// From QuitMessageLoop until the message loop has returned.
bool quitRequested = false;
// On Wayland, the session bus connection the portal knows the program's id on.
gtk::ObjectRef<GDBusConnection> registeredBus;
// The sources that turn the signals of an orderly end into input::SessionEnding.
std::vector<guint> endSignalSources;

gboolean EndRequested(gpointer) {
    input::SessionEnding();
    return G_SOURCE_CONTINUE;
}

// What a session manager sends at log-out (SIGTERM), a terminal at Ctrl+C (SIGINT)
// and when it closes (SIGHUP): each would end the process at once, in the middle of
// the snapshots being written. GLib delivers them from the message loop instead.
void WatchEndSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        endSignalSources.push_back(g_unix_signal_add(signal, EndRequested, nullptr));
}

// The program's dialogs (message boxes, the folder chooser) end as if closed: on
// Windows the quit message ends every modal loop it meets.
void EndModalDialogs() {
    const gtk::ListRef windows(gtk_window_list_toplevels());
    for (GList* item = windows.get(); item; item = item->next)
        if (GTK_IS_DIALOG(item->data) && gtk_window_get_modal(GTK_WINDOW(item->data)))
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_DELETE_EVENT);
}

// The executable's own path; argv[0] may name a link or nothing at all.
std::wstring ExecutablePath() {
    const gtk::GlibMemory<gchar> path(g_file_read_link("/proc/self/exe", nullptr));
    return path ? WideFromPosixPath(path.get()) : L"orbalise";
}

}  // namespace

}  // namespace ui::platform

namespace ui::gtk {

std::string ProgramName() { return Utf8FromWide(FileNameWithoutExtension(PosixPathRules, platform::ExecutablePath())); }

const char* DisplayBackends() {
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return waylandDisplay && *waylandDisplay ? "wayland,x11" : "x11";
}

void NameProgramForDisplay() {
    if (wayland::OnWayland()) g_set_prgname(portal::ApplicationId);
}

bool QuitRequested() { return platform::quitRequested; }

}  // namespace ui::gtk

namespace ui::platform {

void StartApplication() {
    const std::string name = gtk::ProgramName();
    g_set_prgname(name.c_str());
    gdk_set_allowed_backends(gtk::DisplayBackends());
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        throw Exception(L"Impossible de se connecter à l\u2019écran X11 \u00AB " +
                        WideFromUtf8(display && *display ? display : "(DISPLAY n\u2019est pas défini)") + L" \u00BB");
    }
    if (gtk::wayland::OnWayland()) {
        gtk::NameProgramForDisplay();
        // Before the capture's choice, which may be the first portal call.
        registeredBus = gtk::portal::RegisterApplicationId();
        gtk::wayland::ChooseCapture();
    } else if (gtk::x11::IsXwayland(gdk_display_get_default())) {
        // Through Xwayland, the screen of native Wayland windows reads as black: a
        // snapshot would look taken and hold nothing.
        throw Exception(L"Orbalise ne peut pas lire l\u2019écran d\u2019une session Wayland au travers de Xwayland. "
                        L"Pour prendre des clichés, lancez-le en programme Wayland (WAYLAND_DISPLAY défini, "
                        L"GDK_BACKEND non fixé à x11), ou choisissez une session X11 (Xorg) à l\u2019ouverture de "
                        L"session");
    } else {
        // GDK would end the process at once.
        gtk::x11::OnConnectionLost([] { input::SessionEnding(); });
    }
    g_set_application_name(Utf8FromWide(ApplicationTitle()).c_str());
    gtk_window_set_default_icon_name(name.c_str());
    WatchEndSignals();
}

void StopApplication() noexcept {
    // Their default action comes back with the last source of each.
    for (const guint source : endSignalSources) g_source_remove(source);
    endSignalSources.clear();
    gtk::CloseSound();
    gtk::x11::SnapshotSegments().Clear();
    gtk::wayland::ForgetCapture();
    registeredBus.reset();
    quitRequested = false;
}

std::wstring ApplicationTitle() {
    std::wstring title = FileNameWithoutExtension(PosixPathRules, ExecutablePath());
    if (!title.empty()) title.front() = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(title.front())));
    return title;
}

void RunMessageLoop() {
    if (std::exchange(quitRequested, false)) return;
    struct Loop {
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        ~Loop() {
            runningLoop = nullptr;
            quitRequested = false;
            g_main_loop_unref(loop);
        }
    } loop;
    runningLoop = loop.loop;
    g_main_loop_run(loop.loop);
}

// glibc keeps the free memory of each thread's arena, and blocks freed at the top of
// its heap below a threshold that its largest block freed raised, a screen's size.
void GiveBackFreeMemory() noexcept { malloc_trim(0); }

// Met inside a modal loop, the modal loops end first (RunModalLoop, the dialogs): a
// GMainLoop that is told to quit returns only once its own iteration regains control.
void QuitMessageLoop() {
    quitRequested = true;
    if (runningLoop) g_main_loop_quit(runningLoop);
    EndModalDialogs();
}

}  // namespace ui::platform
