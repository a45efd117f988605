// The monitors a screen shows: on X11 as GDK lists them from the X server's RandR
// outputs, in device pixels; on Wayland the screen's one monitor, in its own pixels.
#include <gtk/gtk.h>

#include "ui/gtk/monitor_capture.h"
#include "ui/platform.h"

namespace ui::platform {

std::vector<TRect> ListMonitors(ScreenSource& screen) {
    std::vector<TRect> monitors;
    if (gtk::MonitorCapture* monitor = gtk::MonitorCaptureOf(screen)) {
        if (const std::optional<TSize> pixels = monitor->Pixels())
            monitors.push_back(TRect{0, 0, pixels->Width, pixels->Height});
        return monitors;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return monitors;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        const TRect rect{area.x * scale, area.y * scale, (area.x + area.width) * scale, (area.y + area.height) * scale};
        monitors.insert(monitor == primary ? monitors.begin() : monitors.end(), rect);
    }
    return monitors;
}

}  // namespace ui::platform
