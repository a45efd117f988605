// Bitmaps in the display's format, and the screen copy into them.
#include "ui/bitmap.h"

#include <cstdint>
#include <limits>

#include "ui/exception.h"
#include "ui/platform.h"
#include "ui/screen.h"

namespace ui {

namespace {

[[noreturn]] void NoMemoryFor(std::int32_t width, std::int32_t height) {
    throw Exception(L"Mémoire insuffisante pour une image de " + std::to_wstring(width) + L" \u00D7 " +
                    std::to_wstring(height) + L" pixels");
}

// Rows padded to 32 bits, as the systems lay them out; in 64 bits, so that no size
// can wrap around on a 32-bit system.
std::uint64_t BitmapBytes(std::int32_t width, std::int32_t height, unsigned bitsPerPixel) {
    const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(width)} * bitsPerPixel + 31) / 32 * 4;
    return stride * static_cast<std::uint32_t>(height);
}

}  // namespace

void TBitmap::SetWidth(std::int32_t value) {
    if (value != width_) memory_.reset();
    width_ = value;
}

void TBitmap::SetHeight(std::int32_t value) {
    if (value != height_) memory_.reset();
    height_ = value;
}

platform::BitmapMemory& TBitmap::Memory() {
    if (memory_) return *memory_;
    if (width_ <= 0 || height_ <= 0) throw Exception(L"L\u2019image est vide");
    // Beyond 2 GiB no system hands out one block, and offsets would not fit a ptrdiff_t
    // on a 32-bit one.
    const std::uint64_t bytes = BitmapBytes(width_, height_, platform::ScreenBitsPerPixel());
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) || bytes > 0x7FFFFFFF)
        NoMemoryFor(width_, height_);
    memory_ = platform::AllocateBitmapMemory(width_, height_);
    if (!memory_) NoMemoryFor(width_, height_);
    return *memory_;
}

BitmapBits TBitmap::Bits() { return platform::BitmapMemoryBits(Memory()); }

ScreenDC::ScreenDC() : source_(platform::OpenScreen()) {}

bool BitBlt(TBitmap& Dest, int X, int Y, int Width, int Height, const ScreenDC& Source, int XSrc, int YSrc, RasterOp) {
    platform::BitmapMemory& memory = Dest.Memory();
    const bool inside = X >= 0 && Y >= 0 && Width >= 0 && Height >= 0 && std::int64_t{X} + Width <= Dest.Width() &&
                        std::int64_t{Y} + Height <= Dest.Height();
    if (!Source.Source() || !inside) return false;
    return platform::CopyScreenArea(*Source.Source(), memory, TPoint{X, Y}, TSize{Width, Height}, TPoint{XSrc, YSrc});
}

std::wstring LastSystemErrorText() { return platform::ScreenCopyErrorText(); }

}  // namespace ui
