#include "ui/rgb_rows.h"

#include <bit>

namespace ui {

namespace {

class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), bits_(std::popcount(mask)) {}

    std::uint32_t operator()(std::uint32_t pixel) const {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        if (bits_ >= 8) return value >> (bits_ - 8);
        std::uint32_t widened = 0;
        for (int shift = 8 - bits_; shift > -bits_; shift -= bits_)
            widened |= shift >= 0 ? value << shift : value >> -shift;
        return widened & 0xFF;
    }

private:
    std::uint32_t mask_;
    int shift_;
    int bits_;
};

}  // namespace

void RgbRow(const BitmapBits& bits, std::uint32_t y, std::uint32_t* out) {
    const std::uint8_t* row = bits.TopRow + bits.Stride * static_cast<std::ptrdiff_t>(y);
    const unsigned bytesPerPixel = bits.BitsPerPixel / 8;
    const Channel red(bits.Masks[0]), green(bits.Masks[1]), blue(bits.Masks[2]);
    for (std::uint32_t x = 0; x < bits.Width; ++x, row += bytesPerPixel) {
        std::uint32_t pixel = 0;
        for (unsigned i = 0; i < bytesPerPixel; ++i) pixel |= std::uint32_t{row[i]} << (8 * i);  // little-endian
        out[x] = red(pixel) << 16 | green(pixel) << 8 | blue(pixel);
    }
}

}  // namespace ui
