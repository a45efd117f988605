// The screen under a dimmed window, for when no compositing manager blends the window
// with it: the window paints this copy and blends its own painting over it.
#include <cstring>

#include "ui/gtk/gtk_platform.h"

namespace ui::gtk {

namespace {

// Cairo's formats that hold the bitmap's pixels as they are, if any.
cairo_format_t CairoFormatOf(const BitmapBits& bits) {
    if (bits.BitsPerPixel == 32 && bits.Masks == ChannelMasks{0xFF0000, 0x00FF00, 0x0000FF}) return CAIRO_FORMAT_RGB24;
    if (bits.BitsPerPixel == 16 && bits.Masks == ChannelMasks{0xF800, 0x07E0, 0x001F}) return CAIRO_FORMAT_RGB16_565;
    return CAIRO_FORMAT_INVALID;
}

}  // namespace

SurfaceRef ScreenCopyOf(const TRect& area) {
    const auto width = static_cast<std::int32_t>(area.Width()), height = static_cast<std::int32_t>(area.Height());
    const platform::Owned<platform::ScreenSource> screen = platform::OpenScreen(nullptr);
    const platform::Owned<platform::BitmapMemory> memory =
        width > 0 && height > 0 ? platform::AllocateBitmapMemory(width, height, platform::ScreenBitsPerPixel())
                                : nullptr;
    if (!screen || !memory ||
        !platform::CopyScreenArea(*screen, *memory, TPoint{}, TSize{width, height}, TPoint{area.Left, area.Top}))
        return nullptr;
    const BitmapBits bits = platform::BitmapMemoryBits(*memory);
    const cairo_format_t format = CairoFormatOf(bits);
    if (format == CAIRO_FORMAT_INVALID) return nullptr;
    SurfaceRef copy(cairo_image_surface_create(format, width, height));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(copy.get());
    unsigned char* to = cairo_image_surface_get_data(copy.get());
    const auto toStride = static_cast<std::size_t>(cairo_image_surface_get_stride(copy.get()));
    const std::size_t rowBytes = std::size_t(width) * bits.BitsPerPixel / 8;
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(to + toStride * std::size_t(y), bits.TopRow + bits.Stride * y, rowBytes);
    cairo_surface_mark_dirty(copy.get());
    return copy;
}

}  // namespace ui::gtk
