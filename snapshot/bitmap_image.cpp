#include "snapshot/bitmap_image.h"

png::Image PngImageOf(const ui::BitmapBits& bits, std::vector<png::PaletteEntry>& palette) {
    palette.clear();
    for (const ui::ColorTableEntry& entry : bits.ColorTable) palette.push_back({entry.Red, entry.Green, entry.Blue});
    png::Image image;
    image.Width = bits.Width;
    image.Height = bits.Height;
    image.BitsPerPixel = bits.BitsPerPixel;
    image.TopRow = bits.TopRow;
    image.Stride = bits.Stride;
    if (bits.BitsPerPixel == 16 || bits.BitsPerPixel == 32)
        image.Masks = png::ChannelMasks{bits.Masks[0], bits.Masks[1], bits.Masks[2]};
    image.Palette = palette;
    return image;
}
