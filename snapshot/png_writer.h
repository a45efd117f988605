#pragma once
// Writes a bitmap in the display's own pixel format as a PNG file: IHDR, (PLTE),
// IDAT…, IEND; every row filtered with "Sub"; one zlib stream (deflate level 7,
// 15-bit window, memory level 8, default strategy) cut into IDAT chunks of exactly
// 65,535 bytes but the last. Rows are converted one at a time and streamed to zlib,
// so no second full-size copy of the image is made.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace png {

// An entry of a bitmap's colour table, in the system's order (blue, green, red).
struct ColorTableEntry {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;
};

// Where the bits of each colour sit in a 16- or 32-bit pixel.
struct ChannelMasks {
    std::uint32_t Red;
    std::uint32_t Green;
    std::uint32_t Blue;
};

constexpr ChannelMasks Masks555{0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks Masks565{0xF800, 0x07E0, 0x001F};
constexpr ChannelMasks Masks888{0xFF0000, 0x00FF00, 0x0000FF};

// The pixels of a device-independent bitmap as the system lays them out: rows of
// little-endian pixels (24-bit ones as blue, green, red), packed from the high bits for
// 1, 4 and 8 bits per pixel.
struct BitmapBits {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    unsigned BitsPerPixel = 32;  // 1, 4, 8, 16, 24 or 32
    const std::uint8_t* TopRow = nullptr;
    // Bytes from one row to the row below it; negative for bottom-up bitmaps.
    std::ptrdiff_t Stride = 0;
    // For 16 and 32 bits per pixel; by default 5-5-5 and 8-8-8, as the system's are.
    std::optional<ChannelMasks> Masks;
    // For 1, 4 and 8 bits per pixel; entries past its end are written as black.
    std::span<const ColorTableEntry> ColorTable;
};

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
void WritePng(const BitmapBits& bitmap, ByteSink& sink);

}  // namespace png
