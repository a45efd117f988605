#pragma once
// What is drawn in an area of the screen, followed from one look to the next, as the
// display server tells it: X11's DAMAGE extension (x11/damage.h), a wlroots
// compositor's copies with damage (wayland/wlr_screencopy.h), a ScreenCast stream's
// frames (portal/pipewire_stream.h).

#include "ui/desktop_capture/drawn_area.h"
#include "ui/screen_watch.h"

namespace ui::gtk {

class AreaWatch {
public:
    virtual ~AreaWatch() = default;
    // What may have been drawn in the area since the watch started or since the last
    // call, and where, within the area, in the screen's coordinates: Nothing only when
    // the display server said that nothing was; NotShownYet while a desktop has not yet
    // answered whether it shares the monitor (its dialog may be open).
    virtual AreaDrawing Changed() = 0;
};

// What a Wayland desktop's frames say was drawn, as a look's answer.
inline AreaDrawing DrawingOf(const AreaDamage& damage) {
    if (!damage.drawn) return {AreaChange::Nothing, {}};
    if (!damage.where) return {AreaChange::Drawn, {}};
    return {AreaChange::Drawn, {*damage.where}};
}

}  // namespace ui::gtk
