// What is drawn in an area of the screen. On X11, through the DAMAGE extension on the
// root window: the server gathers what every client draws into a region, and a look
// takes that region and asks whether it meets the area, without copying a pixel. A
// server without DAMAGE or XFixes gets a watch that says every look may have changed.
// On Wayland, the monitor's capture tells, where the desktop says what it draws.
#include <memory>

// The layer's headers before Xlib's, whose macros (None, Status) would break them.
#include "ui/gtk/monitor_capture.h"
#include "ui/platform.h"
#include "ui/gtk/x11.h"

#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

namespace ui::platform {

struct ScreenWatch {
    std::unique_ptr<gtk::AreaWatch> monitor;  // on Wayland, instead of the X screen
    Display* display = nullptr;  // null where the server cannot tell what is drawn
    Damage damage = 0;
    XserverRegion area = 0;
    XserverRegion drawn = 0;
};

void Release(ScreenWatch* watch) noexcept {
    if (!watch) return;
    if (watch->display) {
        gtk::XErrorTrap trap;  // the server may be gone
        if (watch->damage) XDamageDestroy(watch->display, watch->damage);
        if (watch->area) XFixesDestroyRegion(watch->display, watch->area);
        if (watch->drawn) XFixesDestroyRegion(watch->display, watch->drawn);
    }
    delete watch;
}

namespace {

// Both extensions must be asked for their version before their first request.
bool HasDamageAndRegions(Display* display) {
    int eventBase = 0, errorBase = 0, major = 1, minor = 1;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase) || !XDamageQueryVersion(display, &major, &minor))
        return false;
    int fixesMajor = 2, fixesMinor = 0;
    return XFixesQueryExtension(display, &eventBase, &errorBase) &&
           XFixesQueryVersion(display, &fixesMajor, &fixesMinor) && fixesMajor >= 2;
}

}  // namespace

// The X11 screen is one root window for every monitor: there `screen` adds nothing.
Owned<ScreenWatch> WatchScreenArea(ScreenSource& screen, const TRect& area) {
    Owned<ScreenWatch> watch(new ScreenWatch);
    if (gtk::MonitorCapture* monitor = gtk::MonitorCaptureOf(screen)) {
        watch->monitor = monitor->WatchArea(area);
        return watch;
    }
    Display* display = gtk::XDisplayOrNull();
    if (!display || !HasDamageAndRegions(display)) return watch;
    XRectangle rect{static_cast<short>(area.Left), static_cast<short>(area.Top),
                    static_cast<unsigned short>(area.Width()), static_cast<unsigned short>(area.Height())};
    gtk::XErrorTrap trap;
    // NonEmpty: one event when something is first drawn after a look, not one per
    // drawing; the looks ask for the region themselves.
    const Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    const XserverRegion areaRegion = XFixesCreateRegion(display, &rect, 1);
    const XserverRegion drawn = XFixesCreateRegion(display, nullptr, 0);
    const bool made = trap.Pop() == 0;
    watch->display = display;
    watch->damage = damage;
    watch->area = areaRegion;
    watch->drawn = drawn;
    if (!made) {
        Release(watch.release());
        return Owned<ScreenWatch>(new ScreenWatch);
    }
    return watch;
}

// One round trip: the region drawn since the last look is taken out of the damage and
// cut down to the area on the server, and only what is left comes back.
std::optional<bool> ScreenAreaChanged(ScreenWatch& watch) {
    if (watch.monitor) return watch.monitor->Changed();
    if (!watch.display) return true;
    gtk::XErrorTrap trap;
    XDamageSubtract(watch.display, watch.damage, 0 /* None: all of it */, watch.drawn);
    XFixesIntersectRegion(watch.display, watch.drawn, watch.drawn, watch.area);
    int count = 0;
    XRectangle* rects = XFixesFetchRegion(watch.display, watch.drawn, &count);
    if (rects) XFree(rects);
    return trap.Pop() != 0 || count > 0;
}

}  // namespace ui::platform
