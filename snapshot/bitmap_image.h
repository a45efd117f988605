#pragma once
// A bitmap of the layer as the PNG codec takes it.

#include <vector>

#include "snapshot/png_writer.h"
#include "ui/bitmap_bits.h"

// The description of `bits` for png::WritePng; `palette` receives the colour table of
// 1-, 4- and 8-bit bitmaps and must live as long as the description.
png::Image PngImageOf(const ui::BitmapBits& bits, std::vector<png::PaletteEntry>& palette);
