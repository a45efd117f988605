#pragma once
// How a bitmap's pixels lie in memory, as the system lays them out: rows of
// little-endian pixels (24-bit ones as blue, green, red), packed from the high bits
// for 1, 4 and 8 bits per pixel.

#include <cstddef>
#include <cstdint>
#include <array>
#include <span>

namespace ui {

// An entry of a bitmap's colour table, in the system's order (blue, green, red).
struct ColorTableEntry {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;
};

// Where the bits of red, green and blue sit in a 16- or 32-bit pixel.
using ChannelMasks = std::array<std::uint32_t, 3>;

// The pixels of a bitmap, top row first whatever the order in memory.
struct BitmapBits {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    unsigned BitsPerPixel = 32;  // 1, 4, 8, 16, 24 or 32
    const std::uint8_t* TopRow = nullptr;
    // Bytes from one row to the row below it; negative for bottom-up bitmaps.
    std::ptrdiff_t Stride = 0;
    // For 16 and 32 bits per pixel: always given, since displays differ.
    ChannelMasks Masks{};
    // For 1, 4 and 8 bits per pixel; entries past its end are black.
    std::span<const ColorTableEntry> ColorTable;
};

// The bits per pixel of a bitmap in the format of a display `depth` bits deep: true
// colour (24-bit displays included) gets 32.
constexpr unsigned BitsPerPixelForDepth(int depth) {
    return depth > 16 ? 32 : depth > 8 ? 16 : depth > 4 ? 8 : depth > 1 ? 4 : 1;
}

// Bytes of one row, padded to 32 bits; in 64 bits, so that no size can wrap around
// on a 32-bit system.
constexpr std::uint64_t BitmapRowBytes(std::int32_t width, unsigned bitsPerPixel) {
    return (std::uint64_t{static_cast<std::uint32_t>(width)} * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace ui
