#pragma once
// What is drawn in an area of the screen, followed from one look to the next, as the
// display server tells it: X11's DAMAGE extension (x11/damage.h), a wlroots
// compositor's copies with damage (wayland/wlr_screencopy.h), a ScreenCast stream's
// frames (portal/pipewire_stream.h).

#include <optional>

namespace ui::gtk {

class AreaWatch {
public:
    virtual ~AreaWatch() = default;
    // Whether anything may have been drawn in the area since the watch started or since
    // the last call: false only when the display server said that nothing was; none
    // while a desktop has not yet answered whether it shares the monitor (its dialog
    // may be open), when there is nothing to look at yet.
    virtual std::optional<bool> Changed() = 0;
};

}  // namespace ui::gtk
