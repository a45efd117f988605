#include "png_pixels.h"

#include <png.h>

#include <stdexcept>

namespace bench {

RgbPixels DecodePng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error(path + ": " + image.message);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(path + ": " + image.message);
    }
    RgbPixels pixels{image.width, image.height, {}, true};
    pixels.rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        pixels.rgb.insert(pixels.rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        pixels.opaque = pixels.opaque && rgba[i + 3] == 255;
    }
    return pixels;
}

}  // namespace bench
