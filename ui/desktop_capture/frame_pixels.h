#pragma once
// Copying part of a frame that a desktop captured (Wayland's) into a bitmap's rows,
// in the layout the program keeps them in (32 bits a pixel, blue first in memory, top
// row first, as the monitor shows them), whatever order and orientation the frame
// came in.

#include <cstddef>
#include <cstdint>

#include "ui/desktop_capture/monitor_geometry.h"
#include "ui/geometry.h"

namespace ui {

struct FramePixels {
    enum class Order { BlueFirst, RedFirst };  // the bytes of a pixel in memory; the fourth is unused
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;     // bytes from one row to the next
    TSize size;                 // as it lies in memory
    Order order = Order::BlueFirst;
    bool bottomUp = false;      // the last row first
    // How the monitor's picture lies in the frame: turned or mirrored where the way
    // copies its monitor before the monitor's transform.
    MonitorTransform transform = MonitorTransform::Normal;
};

// Whether a frame of `size` pixels (32 bits each), its rows `stride` bytes apart and
// its first row `offset` bytes into a buffer of `bytes`, lies wholly inside it.
bool FrameFitsBuffer(std::size_t bytes, std::size_t offset, std::size_t stride, TSize size);

// Copies `area` of the monitor, in its pixels as shown (inside the frame's shown size,
// `ShownSize(frame.size, frame.transform)`), to the rows at `to`, `toStride` bytes apart.
void CopyFrameArea(const FramePixels& frame, const TRect& area, std::uint8_t* to, std::size_t toStride);

}  // namespace ui
