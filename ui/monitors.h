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

// A Wayland monitor's pixels per logical pixel, from its width in pixels, the width the
// desktop lays it out at, and the whole scale it announces (its windows' buffer
// scale). Most desktops lay monitors out in logical pixels, the pixels over the scale,
// 1.5 included; GNOME's default layout is in pixels, where the two widths are equal
// and a window's logical pixel still covers the whole scale's pixels. Without a
// layout width, the whole scale.
double PixelsPerLogicalPixel(std::int32_t pixelWidth, std::int32_t layoutWidth, std::int32_t wholeScale);

}  // namespace ui
