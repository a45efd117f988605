#pragma once
// Deterministic screen-like images for the benchmarks, as the display's 32-bit
// top-down pixels (blue, green, red, unused).

#include <cstdint>
#include <string>
#include <vector>

#include "snapshot/png_writer.h"

namespace bench {

enum class Content { Desktop, Photo, Flat };

struct Image {
    std::uint32_t width, height;
    std::vector<std::uint8_t> bgrx;
};

Image MakeImage(Content content, std::uint32_t width, std::uint32_t height);
std::string Name(Content content);

// The description of `image`'s pixels for png::WritePng, valid while `image` lives.
png::Image PngImage(const Image& image);

}  // namespace bench
