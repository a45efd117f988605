#pragma once
// What is drawn in an area of the screen, followed from one look to the next, as the
// display server tells it: X11's DAMAGE extension (x11/damage.h), a wlroots
// compositor's copies with damage (wayland/wlr_screencopy.h), a ScreenCast stream's
// frames (portal/pipewire_stream.h).

#include <optional>
#include <vector>

#include "ui/geometry.h"

namespace ui::gtk {

class AreaWatch {
public:
    virtual ~AreaWatch() = default;
    // Whether anything may have been drawn in the area since the watch started or since
    // the last call: false only when the display server said that nothing was; none
    // while a desktop has not yet answered whether it shares the monitor (its dialog
    // may be open), when there is nothing to look at yet.
    virtual std::optional<bool> Changed() = 0;
    // Where the last Changed() that said true found it drawn, within the area, in the
    // screen's coordinates; none where the display server does not say, when it may be
    // anywhere in the area.
    virtual std::vector<TRect> DrawnRects() const = 0;
};

}  // namespace ui::gtk
