#pragma once
// What is drawn on the X screen, through the DAMAGE extension (1.1) on the root window
// and XFixes regions (2.0): the server gathers what every client draws into a region,
// and a look takes that region and asks whether it meets the area, without copying a
// pixel.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <memory>

#include "ui/geometry.h"
#include "ui/gtk/area_watch.h"

namespace ui::gtk::x11 {

class DamageWatch final : public AreaWatch {
public:
    // Follows `area` of the root window from now on; null where the server has neither
    // DAMAGE nor XFixes, or refuses.
    static std::unique_ptr<DamageWatch> Watch(Display* display, const TRect& area);
    ~DamageWatch() override;
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;
    // One round trip: the region drawn since the last look is taken out of the damage
    // and cut down to the area on the server, and only what is left comes back.
    // Where: the rectangles of the region that the look took, a playing video's own.
    AreaDrawing Changed() override;

private:
    explicit DamageWatch(Display* display) : display_(display) {}

    Display* display_;
    Damage damage_ = 0;
    XserverRegion area_ = 0;
    XserverRegion drawn_ = 0;
};

}  // namespace ui::gtk::x11
