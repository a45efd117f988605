// Bitmaps as DIB sections in the display's format, and the screen copy.
#include <windows.h>

#include <limits>
#include <vector>

#include "ui/bitmap.h"
#include "ui/exception.h"
#include "ui/screen.h"
#include "ui/win32/backend.h"

namespace ui {

struct TBitmap::Native {
    win32::Bitmap section;
    void* pixels = nullptr;
    unsigned bitsPerPixel = 32;
    std::ptrdiff_t stride = 0;
    std::optional<ChannelMasks> masks;
    std::vector<ColorTableEntry> colorTable;
};

namespace {

struct BitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];  // or the three masks of BI_BITFIELDS
};

// Where a 16-bit display keeps its colours: asked of a bitmap compatible with it.
ChannelMasks DisplayMasks16(HDC screen) {
    win32::Bitmap probe(CreateCompatibleBitmap(screen, 1, 1));
    BitmapInfo info{};
    info.header.biSize = sizeof info.header;
    if (probe && GetDIBits(screen, probe.get(), 0, 1, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) &&
        info.header.biCompression == BI_BITFIELDS &&
        GetDIBits(screen, probe.get(), 0, 1, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS)) {
        const auto* masks = reinterpret_cast<const DWORD*>(info.colors);
        if (masks[0] && masks[1] && masks[2]) return {masks[0], masks[1], masks[2]};
    }
    return Masks555;
}

[[noreturn]] void NoMemoryFor(std::int32_t width, std::int32_t height) {
    throw Exception(L"Mémoire insuffisante pour une image de " + std::to_wstring(width) + L" \u00D7 " +
                    std::to_wstring(height) + L" pixels");
}

}  // namespace

TBitmap::TBitmap() : native_(std::make_unique<Native>()) {}
TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(std::int32_t value) {
    if (value != width_) native_ = std::make_unique<Native>();
    width_ = value;
}

void TBitmap::SetHeight(std::int32_t value) {
    if (value != height_) native_ = std::make_unique<Native>();
    height_ = value;
}

// The display's own format: 32 bits per pixel for true-colour displays (24-bit ones
// included), its masks for 16-bit ones, its palette for 1, 4 and 8 bits per pixel.
void TBitmap::MakePixels() {
    if (native_->section) return;
    if (width_ <= 0 || height_ <= 0) throw Exception(L"L\u2019image est vide");
    win32::WindowDC screen(nullptr);
    const int depth = GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES);
    Native& n = *native_;
    n.bitsPerPixel = depth > 16 ? 32 : depth > 8 ? 16 : depth > 4 ? 8 : depth > 1 ? 4 : 1;

    const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(width_)} * n.bitsPerPixel + 31) / 32 * 4;
    const std::uint64_t bytes = stride * static_cast<std::uint32_t>(height_);
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) || bytes > 0x7FFFFFFF)
        NoMemoryFor(width_, height_);

    BitmapInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width_;
    info.header.biHeight = -height_;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(n.bitsPerPixel);
    info.header.biCompression = BI_RGB;
    if (n.bitsPerPixel == 16) {
        const ChannelMasks masks = DisplayMasks16(screen.get());
        n.masks = masks;
        info.header.biCompression = BI_BITFIELDS;
        auto* out = reinterpret_cast<DWORD*>(info.colors);
        out[0] = masks.Red;
        out[1] = masks.Green;
        out[2] = masks.Blue;
    } else if (n.bitsPerPixel <= 8) {
        const UINT entries = 1u << n.bitsPerPixel;
        PALETTEENTRY palette[256] = {};
        GetSystemPaletteEntries(screen.get(), 0, entries, palette);
        for (UINT i = 0; i < entries; ++i) {
            info.colors[i] = RGBQUAD{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
            n.colorTable.push_back(ColorTableEntry{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0});
        }
        info.header.biClrUsed = entries;
    }
    n.section.reset(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &n.pixels,
                                     nullptr, 0));
    if (!n.section || !n.pixels) NoMemoryFor(width_, height_);
    n.stride = static_cast<std::ptrdiff_t>(stride);
}

BitmapBits TBitmap::Bits() {
    MakePixels();
    GdiFlush();  // drawing on a DIB section may still be queued
    BitmapBits bits;
    bits.Width = static_cast<std::uint32_t>(width_);
    bits.Height = static_cast<std::uint32_t>(height_);
    bits.BitsPerPixel = native_->bitsPerPixel;
    bits.TopRow = static_cast<const std::uint8_t*>(native_->pixels);
    bits.Stride = native_->stride;
    bits.Masks = native_->masks;
    bits.ColorTable = native_->colorTable;
    return bits;
}

struct ScreenDC::Native {
    HDC dc = nullptr;
};

ScreenDC::ScreenDC() : native_(std::make_unique<Native>()) { native_->dc = ::GetDC(nullptr); }
ScreenDC::~ScreenDC() {
    if (native_->dc) ::ReleaseDC(nullptr, native_->dc);
}

HDC Backend::DcOf(const ScreenDC& screen) { return screen.native_->dc; }

HBITMAP Backend::SectionOf(TBitmap& bitmap) {
    bitmap.MakePixels();
    return bitmap.native_->section.get();
}

bool BitBlt(TBitmap& Dest, int X, int Y, int Width, int Height, const ScreenDC& Source, int XSrc, int YSrc, RasterOp) {
    const HDC screen = Backend::DcOf(Source);
    if (!screen) return false;
    win32::MemoryDC memory(screen);
    if (!memory.get()) return false;
    win32::SelectedObject selected(memory.get(), Backend::SectionOf(Dest));
    const BOOL copied = ::BitBlt(memory.get(), X, Y, Width, Height, screen, XSrc, YSrc, SRCCOPY);
    GdiFlush();
    return copied != FALSE;
}

unsigned long LastSystemError() { return GetLastError(); }

}  // namespace ui
