// Bitmaps in the display's format, and the screen copy into them.
#include "ui/bitmap.h"

#include <cstdint>

#include "ui/exception.h"
#include "ui/form.h"
#include "ui/platform.h"
#include "ui/screen.h"

namespace ui {

namespace {

[[noreturn]] void NoMemoryFor(std::int32_t width, std::int32_t height) {
    throw Exception(L"Mémoire insuffisante pour une image de " + std::to_wstring(width) + L" \u00D7 " +
                    std::to_wstring(height) + L" pixels");
}

// In 64 bits, so that no size can wrap around on a 32-bit system.
std::uint64_t BitmapBytes(std::int32_t width, std::int32_t height, unsigned bitsPerPixel) {
    return BitmapRowBytes(width, bitsPerPixel) * static_cast<std::uint32_t>(height);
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
    const unsigned bitsPerPixel = platform::ScreenBitsPerPixel();
    // Beyond 2 GiB no system hands out one block, and offsets would not fit a ptrdiff_t
    // on a 32-bit one.
    if (BitmapBytes(width_, height_, bitsPerPixel) > 0x7FFFFFFF) NoMemoryFor(width_, height_);
    memory_ = platform::AllocateBitmapMemory(width_, height_, bitsPerPixel);
    if (!memory_) NoMemoryFor(width_, height_);
    return *memory_;
}

BitmapBits TBitmap::Bits() { return platform::BitmapMemoryBits(Memory()); }

ScreenDC::ScreenDC() : source_(platform::OpenScreen(nullptr)) {}

ScreenDC::ScreenDC(const Form& shown) : source_(platform::OpenScreen(shown.NativeWindow())) {}

bool BitBlt(TBitmap& Dest, int X, int Y, int Width, int Height, const ScreenDC& Source, int XSrc, int YSrc, RasterOp) {
    platform::BitmapMemory& memory = Dest.Memory();
    const bool inside = X >= 0 && Y >= 0 && Width >= 0 && Height >= 0 && std::int64_t{X} + Width <= Dest.Width() &&
                        std::int64_t{Y} + Height <= Dest.Height();
    if (!Source.Source() || !inside) return false;
    return platform::CopyScreenArea(*Source.Source(), memory, TPoint{X, Y}, TSize{Width, Height}, TPoint{XSrc, YSrc});
}

std::wstring LastSystemErrorText() { return platform::ScreenCopyErrorText(); }

}  // namespace ui
