#include <gdk/gdkx.h>

// After GDK's headers: Xlib's macros (None, Status) would break them.
#include "ui/gtk/x11/damage.h"
#include "ui/gtk/x11/xlib.h"

namespace ui::gtk::x11 {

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

std::unique_ptr<DamageWatch> DamageWatch::Watch(Display* display, const TRect& area) {
    if (!HasDamageAndRegions(display)) return nullptr;
    XRectangle rect{static_cast<short>(area.Left), static_cast<short>(area.Top),
                    static_cast<unsigned short>(area.Width()), static_cast<unsigned short>(area.Height())};
    std::unique_ptr<DamageWatch> watch(new DamageWatch(display));
    XErrorTrap trap;
    // NonEmpty: one event when something is first drawn after a look, not one per
    // drawing; the looks ask for the region themselves.
    watch->damage_ = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    watch->area_ = XFixesCreateRegion(display, &rect, 1);
    watch->drawn_ = XFixesCreateRegion(display, nullptr, 0);
    if (trap.Pop() != 0) return nullptr;
    return watch;
}

DamageWatch::~DamageWatch() {
    XErrorTrap trap;  // the server may be gone
    if (damage_) XDamageDestroy(display_, damage_);
    if (area_) XFixesDestroyRegion(display_, area_);
    if (drawn_) XFixesDestroyRegion(display_, drawn_);
}

AreaDrawing DamageWatch::Changed() {
    XErrorTrap trap;
    XDamageSubtract(display_, damage_, 0 /* None: all of it */, drawn_);
    XFixesIntersectRegion(display_, drawn_, drawn_, area_);
    int count = 0;
    XRectangle* rects = XFixesFetchRegion(display_, drawn_, &count);
    AreaDrawing drawing{count > 0 ? AreaChange::Drawn : AreaChange::Nothing, {}};
    for (int i = 0; rects && i < count; ++i)
        drawing.Where.push_back({rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
    if (rects) XFree(rects);
    // An error leaves where unsaid: the whole area is copied again.
    if (trap.Pop() != 0) return {AreaChange::Drawn, {}};
    return drawing;
}

}  // namespace ui::gtk::x11
