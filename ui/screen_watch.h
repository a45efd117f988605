#pragma once
// What is drawn in an area of the screen, followed from one look to the next, so that
// the area need not be copied while nothing is drawn there.

#include <optional>

#include "ui/geometry.h"
#include "ui/native.h"

namespace ui {

class ScreenDC;

class ScreenAreaWatch {
public:
    // Follows `area` of `screen` (virtual-screen pixels) from now on.
    ScreenAreaWatch(const ScreenDC& screen, const TRect& area);
    ScreenAreaWatch(const ScreenAreaWatch&) = delete;
    ScreenAreaWatch& operator=(const ScreenAreaWatch&) = delete;

    // Whether anything may have been drawn in the area since the watch started or since
    // the last call: false only when the system knows that nothing was (on X11, through
    // the DAMAGE extension; on Wayland, through what the desktop says of the monitor's
    // frames); always true where it cannot tell (Windows). None while the screen is not
    // yet shown to the program (a Wayland desktop asked to share it has not answered).
    std::optional<bool> AreaChanged();

private:
    platform::Owned<platform::ScreenWatch> watch_;  // none without access to the screen
};

}  // namespace ui
