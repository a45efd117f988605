#pragma once
// A bitmap in the display's own pixel format, whose pixels can be read in place.

#include <cstdint>

#include "ui/bitmap_bits.h"
#include "ui/native.h"

namespace ui {

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // The pixels are made when first needed, at the size set by then.
    void SetWidth(std::int32_t value);
    void SetHeight(std::int32_t value);
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    // The pixels as they lie in memory; valid while the bitmap lives and keeps its size.
    BitmapBits Bits();

    // The platform's memory of the pixels, made on first use; throws when there is
    // no room for them.
    platform::BitmapMemory& Memory();

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    platform::Owned<platform::BitmapMemory> memory_;
};

}  // namespace ui
