#include "snapshot/bitmap_picture.h"

#include "ui/rgb_rows.h"

namespace {

constexpr ui::ChannelMasks Bgrx{0xFF0000, 0x00FF00, 0x0000FF};

// Row `y` of a bitmap of 1, 4 or 8 bits per pixel, looked up in its colour table.
void PaletteRow(const ui::BitmapBits& bits, std::uint32_t y, std::uint32_t* out) {
    const std::uint8_t* row = bits.TopRow + bits.Stride * static_cast<std::ptrdiff_t>(y);
    const unsigned depth = bits.BitsPerPixel;
    for (std::uint32_t x = 0; x < bits.Width; ++x) {
        const std::uint32_t bit = x * depth;
        const unsigned index = row[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1);
        const ui::ColorTableEntry entry = index < bits.ColorTable.size() ? bits.ColorTable[index] : ui::ColorTableEntry{};
        out[x] = std::uint32_t{entry.Red} << 16 | std::uint32_t{entry.Green} << 8 | entry.Blue;
    }
}

}  // namespace

watch::Picture PictureOf(const ui::BitmapBits& bits, std::vector<std::uint32_t>& converted) {
    watch::Picture picture{bits.Width, bits.Height, bits.TopRow, bits.Stride};
    if (bits.BitsPerPixel == 32 && bits.Masks == Bgrx) return picture;
    converted.resize(std::size_t{bits.Width} * bits.Height);
    for (std::uint32_t y = 0; y < bits.Height; ++y) {
        std::uint32_t* row = converted.data() + std::size_t{y} * bits.Width;
        if (bits.BitsPerPixel <= 8)
            PaletteRow(bits, y, row);
        else
            ui::RgbRow(bits, y, row);
    }
    picture.TopRow = reinterpret_cast<const std::uint8_t*>(converted.data());
    picture.Stride = static_cast<std::ptrdiff_t>(std::size_t{bits.Width} * 4);
    return picture;
}
