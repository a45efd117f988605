#pragma once
// A bitmap in the display's own pixel format, whose pixels can be read in place.

#include <cstdint>
#include <memory>

#include "ui/bitmap_bits.h"

namespace ui {

struct Backend;

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // The pixels are made when first needed, at the size set by then.
    void SetWidth(std::int32_t value);
    void SetHeight(std::int32_t value);
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    // The pixels as they lie in memory; valid while the bitmap lives and keeps its size.
    BitmapBits Bits();

private:
    friend struct Backend;
    void MakePixels();

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace ui
