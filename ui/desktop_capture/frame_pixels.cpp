#include "ui/desktop_capture/frame_pixels.h"

#include <cstring>

namespace ui {

bool FrameFitsBuffer(std::size_t bytes, std::size_t offset, std::size_t stride, TSize size) {
    if (size.Width <= 0 || size.Height <= 0) return false;
    const std::size_t row = std::size_t(size.Width) * 4;
    if (stride < row || offset > bytes || bytes - offset < row) return false;
    return (bytes - offset - row) / stride >= std::size_t(size.Height) - 1;
}

void CopyFrameArea(const FramePixels& frame, const TRect& area, std::uint8_t* to, std::size_t toStride) {
    const auto width = static_cast<std::size_t>(area.Width());
    for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
        const std::int32_t row = frame.bottomUp ? frame.size.Height - 1 - y : y;
        const std::uint8_t* from = frame.data + frame.stride * std::size_t(row) + std::size_t(area.Left) * 4;
        std::uint8_t* out = to + toStride * std::size_t(y - area.Top);
        if (frame.order == FramePixels::Order::BlueFirst) {
            std::memcpy(out, from, width * 4);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            out[4 * x] = from[4 * x + 2];
            out[4 * x + 1] = from[4 * x + 1];
            out[4 * x + 2] = from[4 * x];
            out[4 * x + 3] = from[4 * x + 3];
        }
    }
}

}  // namespace ui
