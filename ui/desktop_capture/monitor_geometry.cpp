#include "ui/desktop_capture/monitor_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool QuarterTurned(MonitorTransform transform) {
    switch (transform) {
        case MonitorTransform::Turned90:
        case MonitorTransform::Turned270:
        case MonitorTransform::Flipped90:
        case MonitorTransform::Flipped270: return true;
        default: return false;
    }
}

// The transform that takes the picture back: a quarter turn one way undoes a quarter
// turn the other way; a half turn and every mirroring undo themselves.
MonitorTransform Undoing(MonitorTransform transform) {
    switch (transform) {
        case MonitorTransform::Turned90: return MonitorTransform::Turned270;
        case MonitorTransform::Turned270: return MonitorTransform::Turned90;
        default: return transform;
    }
}

}  // namespace

MonitorTransform MonitorTransformOf(std::int32_t value) {
    if (value < 0 || value > static_cast<std::int32_t>(MonitorTransform::Flipped270)) return MonitorTransform::Normal;
    return static_cast<MonitorTransform>(value);
}

TSize ShownSize(TSize buffer, MonitorTransform transform) {
    return QuarterTurned(transform) ? TSize{buffer.Height, buffer.Width} : buffer;
}

// The buffer holds the picture turned counter-clockwise (after a mirroring), so the
// buffer's pixels show turned clockwise: its left column, bottom up, is the top row at
// a quarter turn.
TPoint ShownPixel(TPoint pixel, TSize buffer, MonitorTransform transform) {
    const std::int32_t x = pixel.X, y = pixel.Y;
    const std::int32_t right = buffer.Width - 1, bottom = buffer.Height - 1;
    switch (transform) {
        case MonitorTransform::Normal: return {x, y};
        case MonitorTransform::Turned90: return {bottom - y, x};
        case MonitorTransform::Turned180: return {right - x, bottom - y};
        case MonitorTransform::Turned270: return {y, right - x};
        case MonitorTransform::Flipped: return {right - x, y};
        case MonitorTransform::Flipped90: return {y, x};
        case MonitorTransform::Flipped180: return {x, bottom - y};
        case MonitorTransform::Flipped270: return {bottom - y, right - x};
    }
    return {x, y};
}

TPoint BufferPixel(TPoint shown, TSize buffer, MonitorTransform transform) {
    return ShownPixel(shown, ShownSize(buffer, transform), Undoing(transform));
}

TRect ShownRect(const TRect& rect, TSize buffer, MonitorTransform transform) {
    const TRect inside = Intersection(rect, {0, 0, buffer.Width, buffer.Height});
    if (IsRectEmpty(inside)) return {};
    const TPoint first = ShownPixel({inside.Left, inside.Top}, buffer, transform);
    const TPoint last = ShownPixel({inside.Right - 1, inside.Bottom - 1}, buffer, transform);
    return TRect{std::min(first.X, last.X), std::min(first.Y, last.Y), std::max(first.X, last.X) + 1,
                 std::max(first.Y, last.Y) + 1};
}

TSize MonitorGeometry::Pixels() const { return ShownSize(modePixels, transform); }

double MonitorGeometry::PixelsPerLogicalPixel() const {
    const std::int32_t pixelWidth = Pixels().Width;
    const std::int64_t layoutWidth = logical.Width();
    if (layoutWidth <= 0 || (layoutWidth == pixelWidth && wholeScale > 1)) return std::max(wholeScale, 1);
    return double(pixelWidth) / double(layoutWidth);
}

TSize MonitorGeometry::WindowSize() const {
    const TSize pixels = Pixels();
    const double scale = PixelsPerLogicalPixel();
    return TSize{static_cast<std::int32_t>(std::lround(pixels.Width / scale)),
                 static_cast<std::int32_t>(std::lround(pixels.Height / scale))};
}

}  // namespace ui
