// Bitmaps as DIB sections in the display's format, and the screen copy into them.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "ui/win32/win32.h"

namespace ui::platform {

struct BitmapMemory {
    win32::Bitmap section;
    void* pixels = nullptr;
    std::int32_t width = 0, height = 0;
    unsigned bitsPerPixel = 32;
    ChannelMasks masks{0xFF0000, 0x00FF00, 0x0000FF};  // a 32-bit DIB section's
    std::vector<ColorTableEntry> colorTable;
};

// The screen's device context is borrowed for each copy only: a screen may be held as
// long as its zone is set, and the system has few common device contexts to lend.
struct ScreenSource {};

void Release(BitmapMemory* memory) noexcept { delete memory; }

void Release(ScreenSource* screen) noexcept { delete screen; }

namespace {

// Why the last screen copy on this thread failed, taken before anything else can
// change the thread's last error.
thread_local DWORD lastCopyError = ERROR_SUCCESS;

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
    return {0x7C00, 0x03E0, 0x001F};  // 5-5-5, what a 16-bit DIB section has by default
}

}  // namespace

unsigned ScreenBitsPerPixel() {
    win32::WindowDC screen(nullptr);
    const int depth = GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES);
    return BitsPerPixelForDepth(depth);
}

// The display's own format: its masks for 16-bit displays, its palette for 1, 4 and 8
// bits per pixel.
Owned<BitmapMemory> AllocateBitmapMemory(std::int32_t width, std::int32_t height, unsigned bitsPerPixel) {
    win32::WindowDC screen(nullptr);
    Owned<BitmapMemory> memory(new BitmapMemory);
    BitmapMemory& m = *memory;
    m.width = width;
    m.height = height;
    m.bitsPerPixel = bitsPerPixel;

    BitmapInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(m.bitsPerPixel);
    info.header.biCompression = BI_RGB;
    if (m.bitsPerPixel == 16) {
        const ChannelMasks masks = DisplayMasks16(screen.get());
        m.masks = masks;
        info.header.biCompression = BI_BITFIELDS;
        auto* out = reinterpret_cast<DWORD*>(info.colors);
        std::copy(masks.begin(), masks.end(), out);
    } else if (m.bitsPerPixel <= 8) {
        const UINT entries = 1u << m.bitsPerPixel;
        PALETTEENTRY palette[256] = {};
        GetSystemPaletteEntries(screen.get(), 0, entries, palette);
        for (UINT i = 0; i < entries; ++i) {
            info.colors[i] = RGBQUAD{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
            m.colorTable.push_back(ColorTableEntry{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0});
        }
        info.header.biClrUsed = entries;
    }
    m.section.reset(
        CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &m.pixels, nullptr, 0));
    if (!m.section || !m.pixels) return nullptr;
    return memory;
}

BitmapBits BitmapMemoryBits(BitmapMemory& memory) {
    GdiFlush();  // drawing on a DIB section may still be queued
    BitmapBits bits;
    bits.Width = static_cast<std::uint32_t>(memory.width);
    bits.Height = static_cast<std::uint32_t>(memory.height);
    bits.BitsPerPixel = memory.bitsPerPixel;
    bits.TopRow = static_cast<const std::uint8_t*>(memory.pixels);
    bits.Stride = static_cast<std::ptrdiff_t>(BitmapRowBytes(memory.width, memory.bitsPerPixel));
    bits.Masks = memory.masks;
    bits.ColorTable = memory.colorTable;
    return bits;
}

// One screen for all monitors, in virtual-screen coordinates, whatever window shows it.
Owned<ScreenSource> OpenScreen(const Window*) { return Owned<ScreenSource>(new ScreenSource); }

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    auto& monitors = *reinterpret_cast<std::vector<TRect>*>(list);
    const TRect rect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    monitors.insert((info.dwFlags & MONITORINFOF_PRIMARY) ? monitors.begin() : monitors.end(), rect);
    return TRUE;
}

}  // namespace

// In physical pixels, the process being aware of each monitor's DPI.
std::vector<TRect> ListMonitors(ScreenSource&) {
    std::vector<TRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

bool CopyScreenArea(ScreenSource&, BitmapMemory& bitmap, TPoint to, TSize size, TPoint from) {
    const win32::WindowDC screen(nullptr);
    if (!screen.get()) {
        lastCopyError = GetLastError();
        return false;
    }
    win32::MemoryDC memory(screen.get());
    if (!memory.get()) {
        lastCopyError = GetLastError();
        return false;
    }
    win32::SelectedObject selected(memory.get(), bitmap.section.get());
    SetLastError(ERROR_SUCCESS);
    const BOOL copied = BitBlt(memory.get(), to.X, to.Y, size.Width, size.Height, screen.get(), from.X, from.Y, SRCCOPY);
    lastCopyError = copied ? ERROR_SUCCESS : GetLastError();
    return copied != FALSE;
}

std::wstring ScreenCopyErrorText() { return lastCopyError ? win32::SystemErrorMessage(lastCopyError) : std::wstring(); }

}  // namespace ui::platform
