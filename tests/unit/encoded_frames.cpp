/*
 * Loads the PNG fixture `name` from the unit fixtures folder and decodes it with libpng through
 * the test support. It copies each pixel into a Canvas of the same size, and throws runtime_error
 * naming the path when the file cannot be opened.
 */
#include "encoded_frames.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "png_test_support.h"

namespace watchtest {

Canvas EncodedFrame(const std::string& name) {
    const std::string path = std::string(ORBALISE_UNIT_FIXTURES) + "/" + name + ".png";
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("no fixture " + path);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const pngtest::Decoded png = pngtest::DecodeWithLibpng(bytes);
    const int width = static_cast<int>(png.width), height = static_cast<int>(png.height);
    // The canvas starts white, but the loop below overwrites every pixel.
    Canvas canvas(width, height, White);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The decoded pixels are row by row, so pixel (x, y) sits at y × width + x.
            const pngtest::Rgb rgb = png.pixels[static_cast<std::size_t>(y * width + x)];
            canvas.Fill(x, y, 1, 1, {rgb.r, rgb.g, rgb.b});
        }
    return canvas;
}

}  // namespace watchtest
