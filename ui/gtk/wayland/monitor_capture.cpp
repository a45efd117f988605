// The way a Wayland desktop's monitors are read, chosen once at start.
#include <gdk/gdkwayland.h>

#include "ui/exception.h"
#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/portal/screencast.h"
#include "ui/gtk/portal/screenshot.h"
#include "ui/gtk/portal/screenshot_capture.h"
#include "ui/gtk/wayland/wl_output.h"
#include "ui/gtk/wayland/wlr_screencopy.h"

namespace ui::gtk::wayland {

namespace {

enum class Way { Screencopy, ScreencastPortal, ScreenshotPortal };
Way chosen = Way::Screencopy;

}  // namespace

bool OnWayland() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
}

void ChooseCapture() {
    ConnectOutputs(gdk_wayland_display_get_wl_display(gdk_display_get_default()));
    if (TheOutputs()->Screencopy() && TheOutputs()->Shm()) {
        chosen = Way::Screencopy;
        return;
    }
    if (portal::ScreencastPortalSharesMonitors()) {
        chosen = Way::ScreencastPortal;
        return;
    }
    // The last way: a screenshot of the desktop at each snapshot, slow, but read as
    // exactly as the others.
    if (portal::ScreenshotPortalExists()) {
        chosen = Way::ScreenshotPortal;
        return;
    }
    DisconnectOutputs();
    throw Exception(L"Orbalise ne peut pas lire l\u2019écran de ce bureau Wayland : le compositeur n\u2019offre pas "
                    L"la capture d\u2019écran des compositeurs wlroots (zwlr_screencopy_manager_v1), et aucun portail "
                    L"de bureau ne partage l\u2019écran (org.freedesktop.portal.ScreenCast) ni n\u2019en prend de "
                    L"capture (org.freedesktop.portal.Screenshot). Ouvrez une session X11 ou un bureau qui offre l\u2019un "
                    L"de ces moyens (sway, GNOME, KDE Plasma, Hyprland…) pour prendre des clichés");
}

void ForgetCapture() noexcept { DisconnectOutputs(); }

std::unique_ptr<MonitorCapture> OpenMonitorCapture(GdkMonitor* monitor, std::wstring& error) {
    Outputs* outputs = TheOutputs();
    const Output* output = outputs && monitor ? outputs->Find(monitor) : nullptr;
    if (!output) {
        error = L"Le compositeur ne dit pas quel écran montre la zone";
        return nullptr;
    }
    switch (chosen) {
        case Way::Screencopy: return std::make_unique<ScreencopyCapture>(*outputs, *output);
        case Way::ScreencastPortal: return std::make_unique<portal::ScreencastCapture>(*outputs, *output);
        case Way::ScreenshotPortal: return std::make_unique<portal::ScreenshotCapture>(*outputs, *output);
    }
    return nullptr;
}

std::optional<MonitorGeometry> MonitorGeometryOf(GdkMonitor* monitor) {
    Outputs* outputs = TheOutputs();
    const Output* output = outputs && monitor ? outputs->Find(monitor) : nullptr;
    if (!output) return std::nullopt;
    return output->geometry;
}

}  // namespace ui::gtk::wayland
