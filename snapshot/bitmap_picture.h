#pragma once
// A bitmap of the layer as the detector of new pictures takes it.

#include <cstdint>
#include <vector>

#include "ui/bitmap_bits.h"
#include "watch/picture_summary.h"

// The picture of `bits` for watch::Summarize: the bitmap's own pixels when they are
// 32-bit blue, green, red and an unused byte (true-colour screens of 24 or 32 bits);
// else (5-5-5, 5-6-5, 10-10-10, palettes) the pixels brought to that format in
// `converted`, which must live as long as the picture.
watch::Picture PictureOf(const ui::BitmapBits& bits, std::vector<std::uint32_t>& converted);
