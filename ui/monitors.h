#pragma once
// The desktop's monitors, and which areas of a screen they show.

#include <cstdint>
#include <span>
#include <vector>

#include "ui/geometry.h"
#include "ui/screen.h"

namespace ui {

// Each monitor's rectangle that the opened `screen` shows, in its coordinates, the
// primary one first: the virtual screen's monitors; on Wayland the screen's one
// monitor in its own pixels, and none once it is gone.
std::vector<TRect> MonitorRects(const ScreenDC& screen);

// Whether every pixel of `zone` lies on one of `monitors`. Elsewhere (beside a smaller
// monitor in a layout of monitors of different sizes, or off them all) the screen
// shows nothing, and a copy reads pixels that mean nothing.
bool LiesOnMonitors(const TRect& zone, std::span<const TRect> monitors);

}  // namespace ui
