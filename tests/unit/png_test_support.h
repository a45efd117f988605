#pragma once
// Bitmaps in the system's layouts built from a picture, and an independent reading of
// the PNG files written from them by libpng (a small chunk reader of our own is in
// png_file_builder.h).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "snapshot/png_writer.h"

namespace pngtest {

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class Layout { Mask555, Mask565, Bgr24, Bgrx32, Indexed1, Indexed4, Indexed8 };

// A bitmap of the given layout holding a deterministic, non-symmetric picture, with
// the colours a correct decoder must give back.
struct TestBitmap {
    png::Image image;
    std::vector<std::uint8_t> storage;
    std::vector<png::PaletteEntry> palette;
    std::vector<Rgb> expected;  // row-major, top row first
    std::vector<std::vector<std::uint8_t>> filteredRows;  // what PNG must compress, built here independently
};

TestBitmap MakeBitmap(Layout layout, std::uint32_t width, std::uint32_t height, bool bottomUp, std::uint32_t seed = 1);

struct Decoded {
    std::uint32_t width, height;
    std::vector<Rgb> pixels;
};

// libpng's reading of the file, as 8-bit RGB.
Decoded DecodeWithLibpng(const std::vector<std::uint8_t>& file);

// zlib's own compression of the bytes with the writer's settings.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes);

std::vector<std::uint8_t> Concatenated(const std::vector<std::vector<std::uint8_t>>& rows);

}  // namespace pngtest
