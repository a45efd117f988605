#pragma once
// The desktop's monitors, and which areas of the virtual screen they show.

#include <span>
#include <vector>

#include "ui/geometry.h"

namespace ui {

// Each monitor's rectangle in virtual-screen pixels, the primary one first.
std::vector<TRect> MonitorRects();

// Whether every pixel of `zone` lies on one of `monitors`. Elsewhere (beside a smaller
// monitor in a layout of monitors of different sizes, or off them all) the screen
// shows nothing, and a copy reads pixels that mean nothing.
bool LiesOnMonitors(const TRect& zone, std::span<const TRect> monitors);

}  // namespace ui
