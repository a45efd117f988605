// What is drawn in an area of the screen, as the display server tells it: on X11 its
// DAMAGE extension (x11/damage.h), on Wayland the monitor's capture. Where neither can
// tell, every look may have changed.
#include <memory>

// The layer's headers before Xlib's, whose macros (None, Status) would break them.
#include "ui/gtk/area_watch.h"
#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/platform.h"
#include "ui/gtk/x11/damage.h"
#include "ui/gtk/x11/xlib.h"

namespace ui::platform {

struct ScreenWatch {
    std::unique_ptr<gtk::AreaWatch> told;  // null where nothing tells
};

void Release(ScreenWatch* watch) noexcept { delete watch; }

// The X11 screen is one root window for every monitor: there `screen` adds nothing.
Owned<ScreenWatch> WatchScreenArea(ScreenSource& screen, const TRect& area) {
    Owned<ScreenWatch> watch(new ScreenWatch);
    if (gtk::wayland::MonitorCapture* monitor = gtk::wayland::MonitorCaptureOf(screen))
        watch->told = monitor->WatchArea(area);
    else if (Display* display = gtk::x11::XDisplayOrNull())
        watch->told = gtk::x11::DamageWatch::Watch(display, area);
    return watch;
}

AreaDrawing ScreenAreaChanged(ScreenWatch& watch) {
    if (!watch.told) return {};
    return watch.told->Changed();
}

}  // namespace ui::platform
