#pragma once
// How many of a Wayland monitor's pixels make one of its windows' logical pixels, which
// desktops need not make whole.

#include <cstdint>

namespace ui {

// A Wayland monitor's pixels per logical pixel, from its width in pixels, the width the
// desktop lays it out at, and the whole scale it announces (its windows' buffer
// scale). Most desktops lay monitors out in logical pixels, the pixels over the scale,
// 1.5 included; GNOME's default layout is in pixels, where the two widths are equal
// and a window's logical pixel still covers the whole scale's pixels. Without a
// layout width, the whole scale.
double PixelsPerLogicalPixel(std::int32_t pixelWidth, std::int32_t layoutWidth, std::int32_t wholeScale);

}  // namespace ui
