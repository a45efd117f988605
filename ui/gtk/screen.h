#pragma once
// Bitmaps in the X server's pixel format, for the layer's own screen copies.

#include <cstdint>

#include "ui/native.h"

namespace ui::gtk {

// Whether a bitmap's shared memory is kept for the next snapshot when the bitmap goes
// (SnapshotSegments), or let go at once, as a copy made once (a backdrop) should be,
// so that it takes no snapshot's place.
enum class SegmentUse { KeptForNextSnapshot, OneCopy };

// AllocateBitmapMemory, with the segment's use stated.
platform::Owned<platform::BitmapMemory> AllocateScreenBitmap(std::int32_t width, std::int32_t height,
                                                             unsigned bitsPerPixel, SegmentUse use);

}  // namespace ui::gtk
