#include "ui/desktop_capture/frame_pixels.h"

#include <cstring>

namespace ui {

bool FrameFitsBuffer(std::size_t bytes, std::size_t offset, std::size_t stride, TSize size) {
    if (size.Width <= 0 || size.Height <= 0) return false;
    const std::size_t row = std::size_t(size.Width) * 4;
    if (stride < row || offset > bytes || bytes - offset < row) return false;
    return (bytes - offset - row) / stride >= std::size_t(size.Height) - 1;
}

namespace {

// Where the pixel of the frame that shows at `shown` lies in its memory, in bytes from
// the frame's start. Defined for any point, in or out of the frame, and affine: a step
// on the monitor is the same step in memory everywhere.
std::ptrdiff_t ByteOf(const FramePixels& frame, TPoint shown) {
    const TPoint pixel = BufferPixel(shown, frame.size, frame.transform);
    const std::int32_t row = frame.bottomUp ? frame.size.Height - 1 - pixel.Y : pixel.Y;
    return std::ptrdiff_t(frame.stride) * row + std::ptrdiff_t(pixel.X) * 4;
}

}  // namespace

void CopyFrameArea(const FramePixels& frame, const TRect& area, std::uint8_t* to, std::size_t toStride) {
    const auto width = static_cast<std::size_t>(area.Width());
    const std::ptrdiff_t first = ByteOf(frame, {area.Left, area.Top});
    // A frame turned a quarter holds each of the monitor's rows in a column.
    const std::ptrdiff_t across = ByteOf(frame, {area.Left + 1, area.Top}) - first;
    const std::ptrdiff_t down = ByteOf(frame, {area.Left, area.Top + 1}) - first;
    for (std::int32_t y = 0; y < area.Height(); ++y) {
        const std::uint8_t* from = frame.data + first + down * y;
        std::uint8_t* out = to + toStride * std::size_t(y);
        if (across == 4 && frame.order == FramePixels::Order::BlueFirst) {
            std::memcpy(out, from, width * 4);
            continue;
        }
        const bool redFirst = frame.order == FramePixels::Order::RedFirst;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* pixel = from + across * std::ptrdiff_t(x);
            out[4 * x] = pixel[redFirst ? 2 : 0];
            out[4 * x + 1] = pixel[1];
            out[4 * x + 2] = pixel[redFirst ? 0 : 2];
            out[4 * x + 3] = pixel[3];
        }
    }
}

}  // namespace ui
