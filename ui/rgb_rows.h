#pragma once
// The rows of a true-colour bitmap as 8-bit red, green and blue, for libraries that
// draw only a few pixel formats (cairo knows neither 5-5-5 nor 10-10-10).

#include <cstdint>

#include "ui/bitmap_bits.h"

namespace ui {

// Row `y` of a 16- or 32-bit bitmap as 0x00RRGGBB pixels, each channel taken by its
// mask and brought to 8 bits: narrower ones widened by repeating their bits, as a
// display shows them, wider ones cut to their 8 high bits. `out` has room for Width.
void RgbRow(const BitmapBits& bits, std::uint32_t y, std::uint32_t* out);

}  // namespace ui
