#pragma once
// libpng set up to write the same file as our writer (8-bit RGB, every row "Sub",
// deflate level 7, 15-bit window, memory level 8, default strategy, 65,535-byte
// IDAT chunks): the established library to compare ours with.

#include <cstdint>
#include <vector>

#include "images.h"

namespace bench {

// Appends the PNG of `image` to `out`.
void WriteWithLibpng(const Image& image, std::vector<std::uint8_t>& out);

}  // namespace bench
