#pragma once
// A Wayland monitor's geometry as its desktop describes it: the mode's pixels, as the
// device scans them out, the transform by which the monitor shows them turned or
// mirrored, its place in the desktop's layout and the whole scale it announces. From
// it, the monitor's size in pixels as it is shown, the pixels of one of its windows'
// logical pixels, and where the pixels of a frame captured in the mode's orientation
// show on the monitor.

#include <cstdint>

#include "ui/geometry.h"

namespace ui {

// How a monitor's picture lies in a buffer of its mode (wl_output.transform's values):
// as shown, turned counter-clockwise by a quarter, a half or three quarters of a turn,
// or first mirrored left to right and then turned so.
enum class MonitorTransform : std::int32_t {
    Normal,
    Turned90,
    Turned180,
    Turned270,
    Flipped,
    Flipped90,
    Flipped180,
    Flipped270,
};

// The transform of wl_output's value; as shown for a value it does not define.
MonitorTransform MonitorTransformOf(std::int32_t value);

// The size of the picture that a buffer of `buffer` pixels holds with `transform`, as
// it is shown: turned a quarter, its width and height change places.
TSize ShownSize(TSize buffer, MonitorTransform transform);

// Where pixel `pixel` of a buffer of `buffer` pixels that holds the picture with
// `transform` shows on the monitor.
TPoint ShownPixel(TPoint pixel, TSize buffer, MonitorTransform transform);
// The pixel of that buffer that holds pixel `shown` of the monitor.
TPoint BufferPixel(TPoint shown, TSize buffer, MonitorTransform transform);
// Where a rectangle of the buffer's pixels shows on the monitor.
TRect ShownRect(const TRect& rect, TSize buffer, MonitorTransform transform);

struct MonitorGeometry {
    TSize modePixels;  // the current mode, as the device scans it out
    MonitorTransform transform = MonitorTransform::Normal;
    TRect logical;                // its place and size in the desktop's layout
    std::int32_t wholeScale = 1;  // the scale it announces, its windows' buffer scale

    // Its size in pixels as it is shown.
    TSize Pixels() const;
    // Its pixels per logical pixel of its windows, which need not be whole. Most
    // desktops lay monitors out in logical pixels, the pixels over the scale, 1.5
    // included; GNOME's default layout is in pixels, where the layout's width is the
    // monitor's and a window's logical pixel still covers the whole scale's pixels.
    // Without a layout, the whole scale.
    double PixelsPerLogicalPixel() const;
    // Its size in its windows' logical pixels, which a window that covers it takes.
    TSize WindowSize() const;
};

}  // namespace ui
