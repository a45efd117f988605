// The screen under a dimmed window, for when no compositing manager blends the window
// with it: the window paints this copy and blends its own painting over it.
#include "ui/gtk/backdrop.h"

#include <cstring>

#include "ui/gtk/screen.h"
#include "ui/platform.h"
#include "ui/rgb_rows.h"

namespace ui::gtk {

namespace {

constexpr ChannelMasks Xrgb{0xFF0000, 0x00FF00, 0x0000FF};  // cairo's RGB24

bool IsTrueColor(const BitmapBits& bits) {
    return (bits.BitsPerPixel == 16 || bits.BitsPerPixel == 32) && bits.Masks[0] && bits.Masks[1] && bits.Masks[2];
}

}  // namespace

// Cairo's RGB24 whatever the screen's true-colour format (5-6-5, 5-5-5, 8-8-8,
// 10-10-10): the common 8-8-8 is copied row by row, the others converted.
SurfaceRef ScreenCopyOf(const TRect& area) {
    const auto width = static_cast<std::int32_t>(area.Width()), height = static_cast<std::int32_t>(area.Height());
    const platform::Owned<platform::ScreenSource> screen = platform::OpenScreen(nullptr);
    const platform::Owned<platform::BitmapMemory> memory =
        width > 0 && height > 0
            ? AllocateScreenBitmap(width, height, platform::ScreenBitsPerPixel(), SegmentUse::OneCopy)
            : nullptr;
    if (!screen || !memory ||
        !platform::CopyScreenArea(*screen, *memory, TPoint{}, TSize{width, height}, TPoint{area.Left, area.Top}))
        return nullptr;
    const BitmapBits bits = platform::BitmapMemoryBits(*memory);
    if (!IsTrueColor(bits)) return nullptr;
    SurfaceRef copy(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(copy.get());
    unsigned char* to = cairo_image_surface_get_data(copy.get());
    const auto toStride = static_cast<std::size_t>(cairo_image_surface_get_stride(copy.get()));
    const bool sameFormat = bits.BitsPerPixel == 32 && bits.Masks == Xrgb;
    for (std::int32_t y = 0; y < height; ++y) {
        unsigned char* row = to + toStride * std::size_t(y);
        if (sameFormat)
            std::memcpy(row, bits.TopRow + bits.Stride * y, std::size_t(width) * 4);
        else
            RgbRow(bits, static_cast<std::uint32_t>(y), reinterpret_cast<std::uint32_t*>(row));
    }
    cairo_surface_mark_dirty(copy.get());
    return copy;
}

}  // namespace ui::gtk
