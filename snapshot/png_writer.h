#pragma once
// Writes a bitmap in the display's own pixel format as a PNG file: IHDR, (PLTE),
// IDAT…, IEND; every row filtered with "Sub"; one zlib stream (deflate level 7,
// 15-bit window, memory level 8, default strategy) cut into IDAT chunks of exactly
// 65,535 bytes but the last. Rows are converted one at a time and streamed to zlib,
// so no second full-size copy of the image is made.

#include <cstddef>
#include <cstdint>

#include "ui/bitmap_bits.h"

namespace png {

// Receives the file's bytes in order. Write reports a failure by throwing.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
};

// Expands a channel of `bits` bits to 8 by repeating its high bits below it, so that
// 0 stays 0 and the largest value becomes 255 (5 bits: v << 3 | v >> 2).
std::uint8_t ExpandTo8Bits(std::uint32_t value, unsigned bits);

// Throws ui::Exception when the bitmap cannot be encoded (unsupported format, no
// pixels, too large for PNG or for this process) and lets the sink's errors through.
void WritePng(const ui::BitmapBits& bitmap, ByteSink& sink);

}  // namespace png
