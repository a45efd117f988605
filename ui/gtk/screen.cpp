// Bitmaps in the X server's pixel format, and the screen copy into them: through
// MIT-SHM, where the server writes straight into the bitmap's memory, else through
// the X connection into ordinary memory. On Wayland, bitmaps are ordinary memory of
// 32 bits a pixel, and a screen is one monitor, read the way the desktop offers.
#include <memory>
#include <new>
#include <vector>

// The layer's headers before Xlib's, whose macros (None, Status) would break them.
#include "ui/gtk/monitor_capture.h"
#include "ui/gtk/screen.h"
#include "ui/gtk/widgets.h"
#include "ui/platform.h"
#include "ui/gtk/shared_memory.h"
#include "ui/gtk/x11.h"

#include <X11/Xutil.h>

namespace ui::platform {

struct BitmapMemory {
    std::int32_t width = 0, height = 0;
    // The pixel format, the visual's when the bitmap was made: the server's copy into
    // the bitmap and every reader of its pixels go by these.
    unsigned bitsPerPixel = 32;
    int depth = 24;
    ChannelMasks masks{};  // zero for a visual without true colour
    std::size_t stride = 0;
    std::unique_ptr<gtk::SharedImageMemory> shared;  // attached, or none
    gtk::SegmentUse segmentUse = gtk::SegmentUse::KeptForNextSnapshot;
    std::vector<std::uint8_t> ordinary;
    std::uint8_t* pixels = nullptr;
};

struct ScreenSource {
    Display* display;
    ::Window root;
    Visual* visual;
    int depth;
    std::unique_ptr<gtk::MonitorCapture> monitor;  // on Wayland, instead of the X screen
};

void Release(BitmapMemory* memory) noexcept {
    if (memory && memory->shared && memory->segmentUse == gtk::SegmentUse::KeptForNextSnapshot)
        gtk::SnapshotSegments().Keep(std::move(memory->shared));
    delete memory;
}

void Release(ScreenSource* screen) noexcept { delete screen; }

namespace {

thread_local std::wstring lastCopyError;

struct DefaultVisual {
    Visual* visual;
    int depth;
};

DefaultVisual VisualOf(Display* display) {
    const int screen = DefaultScreen(display);
    return {DefaultVisual(display, screen), DefaultDepth(display, screen)};
}

bool IsTrueColor(const Visual* visual) {
    return visual->c_class == TrueColor || visual->c_class == DirectColor;
}

// How the server lays out pixels of the visual's depth in images.
int ServerBitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

// The bitmap's memory seen as an X image, in little-endian order as BitmapBits has it.
XImage DescribeAsImage(BitmapMemory& memory) {
    XImage image{};
    image.width = memory.width;
    image.height = memory.height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(memory.pixels);
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = memory.depth;
    image.bytes_per_line = static_cast<int>(memory.stride);
    image.bits_per_pixel = static_cast<int>(memory.bitsPerPixel);
    image.red_mask = memory.masks[0];
    image.green_mask = memory.masks[1];
    image.blue_mask = memory.masks[2];
    image.obdata = memory.shared ? reinterpret_cast<char*>(memory.shared->Info()) : nullptr;
    XInitImage(&image);
    return image;
}

}  // namespace

unsigned ScreenBitsPerPixel() {
    Display* display = gtk::XDisplayOrNull();
    const int depth = display ? VisualOf(display).depth : 24;
    return BitsPerPixelForDepth(depth);
}

Owned<BitmapMemory> AllocateBitmapMemory(std::int32_t width, std::int32_t height, unsigned bitsPerPixel) {
    return gtk::AllocateScreenBitmap(width, height, bitsPerPixel, gtk::SegmentUse::KeptForNextSnapshot);
}

BitmapBits BitmapMemoryBits(BitmapMemory& memory) {
    BitmapBits bits;
    bits.Width = static_cast<std::uint32_t>(memory.width);
    bits.Height = static_cast<std::uint32_t>(memory.height);
    bits.BitsPerPixel = memory.bitsPerPixel;
    bits.TopRow = memory.pixels;
    bits.Stride = static_cast<std::ptrdiff_t>(memory.stride);
    bits.Masks = memory.masks;
    return bits;
}

Owned<ScreenSource> OpenScreen(const Window* shown) {
    if (gtk::OnWayland()) {
        if (!shown) {
            lastCopyError = L"Sur Wayland, la zone se lit sur l\u2019écran où elle a été sélectionnée : sélectionnez-la";
            return nullptr;
        }
        auto monitor = gtk::OpenMonitorCapture(shown->monitor.get(), lastCopyError);
        if (!monitor) return nullptr;
        return Owned<ScreenSource>(new ScreenSource{nullptr, 0, nullptr, 32, std::move(monitor)});
    }
    Display* display = gtk::XDisplayOrNull();
    if (!display) {
        lastCopyError = L"Le programme n\u2019est relié à aucun serveur X";
        return nullptr;
    }
    const DefaultVisual visual = VisualOf(display);
    return Owned<ScreenSource>(new ScreenSource{display, DefaultRootWindow(display), visual.visual, visual.depth, nullptr});
}

bool CopyScreenArea(ScreenSource& screen, BitmapMemory& bitmap, TPoint to, TSize size, TPoint from) {
    if (screen.monitor) {
        const bool copied = screen.monitor->Copy(bitmap.pixels, bitmap.stride, to, size, from, lastCopyError);
        if (copied) lastCopyError.clear();
        return copied;
    }
    if (!IsTrueColor(screen.visual)) {
        lastCopyError = L"L\u2019écran n\u2019affiche pas ses couleurs directement (palette de " +
                        std::to_wstring(screen.depth) + L" bits), ce que le programme ne sait pas lire";
        return false;
    }
    XImage image = DescribeAsImage(bitmap);
    const bool whole = to == TPoint{} && size == TSize{bitmap.width, bitmap.height};
    gtk::XErrorTrap trap;
    const bool copied = bitmap.shared && whole
                            ? XShmGetImage(screen.display, screen.root, &image, from.X, from.Y, AllPlanes) != False
                            : XGetSubImage(screen.display, screen.root, from.X, from.Y, static_cast<unsigned>(size.Width),
                                           static_cast<unsigned>(size.Height), AllPlanes, ZPixmap, &image, to.X,
                                           to.Y) != nullptr;
    const int error = trap.Pop();
    if (error != 0 || !copied) {
        lastCopyError = error != 0 ? gtk::XErrorText(screen.display, error) : L"Le serveur X n\u2019a pas rendu l\u2019image";
        return false;
    }
    lastCopyError.clear();
    return true;
}

std::wstring ScreenCopyErrorText() { return lastCopyError; }

}  // namespace ui::platform

namespace ui::gtk {

MonitorCapture* MonitorCaptureOf(platform::ScreenSource& screen) { return screen.monitor.get(); }

platform::Owned<platform::BitmapMemory> AllocateScreenBitmap(std::int32_t width, std::int32_t height,
                                                             unsigned bitsPerPixel, SegmentUse use) {
    using platform::BitmapMemory;
    platform::Owned<BitmapMemory> memory(new (std::nothrow) BitmapMemory);
    if (!memory) return nullptr;
    BitmapMemory& m = *memory;
    m.width = width;
    m.height = height;
    m.bitsPerPixel = bitsPerPixel;
    m.segmentUse = use;
    m.stride = static_cast<std::size_t>(BitmapRowBytes(width, bitsPerPixel));
    const std::size_t bytes = m.stride * std::size_t(height);
    Display* display = XDisplayOrNull();
    if (display) {
        const platform::DefaultVisual visual = platform::VisualOf(display);
        m.depth = visual.depth;
        if (platform::IsTrueColor(visual.visual))
            m.masks = ChannelMasks{static_cast<std::uint32_t>(visual.visual->red_mask),
                                   static_cast<std::uint32_t>(visual.visual->green_mask),
                                   static_cast<std::uint32_t>(visual.visual->blue_mask)};
    } else {
        m.masks = ChannelMasks{0xFF0000, 0x00FF00, 0x0000FF};  // what Wayland monitor captures are turned into
    }
    // The server writes into shared memory only in its own layout, and a local one's.
    const bool sameLayout = display && ImageByteOrder(display) == LSBFirst &&
                            platform::ServerBitsPerPixel(display, m.depth) == int(m.bitsPerPixel);
    if (sameLayout) {
        m.shared = use == SegmentUse::KeptForNextSnapshot ? SnapshotSegments().Take(display, bytes)
                                                          : AttachedSegment(display, bytes);
        if (m.shared) {
            m.pixels = m.shared->Data();
            return memory;
        }
    }
    try {
        m.ordinary.resize(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m.pixels = m.ordinary.data();
    return memory;
}

}  // namespace ui::gtk
