#pragma once
// What is drawn in an area of the screen, followed from one look to the next, so that
// the area need not be copied while nothing is drawn there.

#include <vector>

#include "ui/geometry.h"
#include "ui/native.h"

namespace ui {

class ScreenDC;

// What a look at a watched area finds drawn there since the look before.
enum class AreaChange {
    NotShownYet,  // nothing to look at yet: a Wayland desktop asked to share the screen has not answered
    Nothing,      // the system knows that nothing was drawn there
    Drawn,        // the system says that something was drawn there
    Unknown,      // the system cannot tell (Windows, an X server without DAMAGE): anything may have been
};

// What a look found, and where it was drawn when the system says so.
struct AreaDrawing {
    AreaChange Change = AreaChange::Unknown;
    // With Drawn: the rectangles drawn, in the screen's coordinates and within the area,
    // where the system tells them (X11's DAMAGE, a Wayland desktop's frames' damage);
    // none where it does not, when it may be anywhere in the area.
    std::vector<TRect> Where;
};

class ScreenAreaWatch {
public:
    // Follows `area` of `screen` (virtual-screen pixels) from now on.
    ScreenAreaWatch(const ScreenDC& screen, const TRect& area);
    ScreenAreaWatch(const ScreenAreaWatch&) = delete;
    ScreenAreaWatch& operator=(const ScreenAreaWatch&) = delete;

    // What was drawn in the area since the watch started or since the last call, and
    // where: on X11 the DAMAGE extension tells, on Wayland what the desktop says of the
    // monitor's frames; Windows cannot tell.
    AreaDrawing AreaChanged();

private:
    platform::Owned<platform::ScreenWatch> watch_;  // none without access to the screen
};

}  // namespace ui
