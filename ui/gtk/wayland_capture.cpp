// The way a Wayland desktop's monitors are read, chosen once at start.
#include <gdk/gdkwayland.h>

#include <cmath>

#include "ui/exception.h"
#include "ui/gtk/monitor_capture.h"
#include "ui/gtk/screencast_capture.h"
#include "ui/gtk/screenshot_portal.h"
#include "ui/gtk/screenshot_portal_capture.h"
#include "ui/gtk/wayland_outputs.h"
#include "ui/gtk/wayland_screencopy.h"
#include "ui/monitors.h"

namespace ui::gtk {

namespace {

enum class Way { Screencopy, ScreencastPortal, ScreenshotPortal };
// Written by ChooseWaylandCapture and read by OpenMonitorCapture for every monitor opened
// afterwards.
Way chosen = Way::Screencopy;

}  // namespace

// False when GDK has no default display open.
bool OnWayland() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
}

// The view is connected first because the first choice depends on its globals; the order of
// preference is screencopy, then ScreenCast, then Screenshot.
void ChooseWaylandCapture() {
    wayland::ConnectOutputs(gdk_wayland_display_get_wl_display(gdk_display_get_default()));
    // Screencopy copies only into shm buffers, so both must have been bound.
    if (wayland::TheOutputs()->Screencopy() && wayland::TheOutputs()->Shm()) {
        chosen = Way::Screencopy;
        return;
    }
    if (wayland::ScreencastPortalSharesMonitors()) {
        chosen = Way::ScreencastPortal;
        return;
    }
    // The last way: a screenshot of the desktop at each snapshot, slow, but read as
    // exactly as the others.
    if (wayland::ScreenshotPortalExists()) {
        chosen = Way::ScreenshotPortal;
        return;
    }
    // Dropped before throwing, so that no view lingers when no way exists.
    wayland::DisconnectOutputs();
    throw Exception(L"Orbalise ne peut pas lire l\u2019écran de ce bureau Wayland : le compositeur n\u2019offre pas "
                    L"la capture d\u2019écran des compositeurs wlroots (zwlr_screencopy_manager_v1), et aucun portail "
                    L"de bureau ne partage l\u2019écran (org.freedesktop.portal.ScreenCast) ni n\u2019en prend de "
                    L"capture (org.freedesktop.portal.Screenshot). Ouvrez une session X11 ou un bureau qui offre l\u2019un "
                    L"de ces moyens (sway, GNOME, KDE Plasma, Hyprland…) pour prendre des clichés");
}

void ForgetWaylandCapture() noexcept { wayland::DisconnectOutputs(); }

std::unique_ptr<MonitorCapture> OpenMonitorCapture(GdkMonitor* monitor, std::wstring& error) {
    wayland::Outputs* outputs = wayland::TheOutputs();
    // Null outputs means X11 or no choice made yet; Find makes a roundtrip, then matches the
    // monitor by GDK's rectangle.
    const wayland::Output* output = outputs && monitor ? outputs->Find(monitor) : nullptr;
    if (!output) {
        error = L"Le compositeur ne dit pas quel écran montre la zone";
        return nullptr;
    }
    switch (chosen) {
        case Way::Screencopy: return std::make_unique<wayland::ScreencopyCapture>(*outputs, *output);
        case Way::ScreencastPortal: return std::make_unique<wayland::ScreencastCapture>(*outputs, *output);
        case Way::ScreenshotPortal: return std::make_unique<wayland::ScreenshotPortalCapture>(*outputs, *output);
    }
    // Reached only for a value outside the three Ways.
    return nullptr;
}

double MonitorPixelScale(GdkMonitor* monitor) {
    wayland::Outputs* outputs = wayland::TheOutputs();
    // 0 when there is no Wayland view or no monitor.
    if (!outputs || !monitor) return 0;
    const wayland::Output* output = outputs->Find(monitor);
    // A monitor the compositor does not describe falls back to GDK's whole scale factor.
    if (!output) return gdk_monitor_get_scale_factor(monitor);
    return PixelsPerLogicalPixel(output->Pixels().Width, output->logical.Width(), output->scale);
}

std::optional<TSize> MonitorWindowSize(GdkMonitor* monitor) {
    wayland::Outputs* outputs = wayland::TheOutputs();
    const wayland::Output* output = outputs && monitor ? outputs->Find(monitor) : nullptr;
    // None when there is no view, no monitor, or no output matches.
    if (!output) return std::nullopt;
    const TSize pixels = output->Pixels();
    const double scale = PixelsPerLogicalPixel(pixels.Width, output->logical.Width(), output->scale);
    // Each side is divided by the scale and rounded to the nearest whole number: 2880 pixels at a
    // scale of 1.5 give 1920.
    return TSize{static_cast<std::int32_t>(std::lround(pixels.Width / scale)),
                 static_cast<std::int32_t>(std::lround(pixels.Height / scale))};
}

}  // namespace ui::gtk
