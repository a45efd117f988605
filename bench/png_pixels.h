#pragma once
// The pixels a PNG file holds, whatever its format, to see that files of different
// programs hold the same picture before their sizes are compared.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct RgbPixels {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top-down rows, red, green, blue
    bool opaque = true;             // false when some pixel is not fully opaque
    friend bool operator==(const RgbPixels&, const RgbPixels&) = default;
};

// Decoded with libpng; throws std::runtime_error when the file is not a readable PNG.
RgbPixels DecodePng(const std::string& path);

}  // namespace bench
