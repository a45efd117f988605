// Bitmaps in the screen's pixel format, and the screen copy into them. On X11 the
// root window's visual, copied by the X server (x11/get_image.h), into shared memory
// where it can. On Wayland, bitmaps are ordinary memory of 32 bits a pixel, and a
// screen is one monitor, read the way the desktop offers (wayland/monitor_capture.h).
#include <memory>
#include <new>
#include <vector>

// The layer's headers before Xlib's, whose macros (None, Status) would break them.
#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/widgets.h"
#include "ui/platform.h"
#include "ui/gtk/x11/get_image.h"
#include "ui/gtk/x11/mit_shm.h"
#include "ui/gtk/x11/xlib.h"

namespace ui::platform {

struct BitmapMemory {
    std::int32_t width = 0, height = 0;
    // The pixel format, the visual's when the bitmap was made: the server's copy into
    // the bitmap and every reader of its pixels go by these.
    unsigned bitsPerPixel = 32;
    int depth = 24;
    ChannelMasks masks{};  // zero for a visual without true colour
    std::size_t stride = 0;
    std::unique_ptr<gtk::x11::SharedImageMemory> shared;  // attached, or none
    std::vector<std::uint8_t> ordinary;
    std::uint8_t* pixels = nullptr;
};

struct ScreenSource {
    Display* display;
    gtk::x11::ScreenFormat format;
    std::unique_ptr<gtk::wayland::MonitorCapture> monitor;  // on Wayland, instead of the X screen
};

void Release(BitmapMemory* memory) noexcept {
    if (memory && memory->shared) gtk::x11::SnapshotSegments().Keep(std::move(memory->shared));
    delete memory;
}

void Release(ScreenSource* screen) noexcept { delete screen; }

namespace {

thread_local std::wstring lastCopyError;

}  // namespace

unsigned ScreenBitsPerPixel() {
    Display* display = gtk::x11::XDisplayOrNull();
    const int depth = display ? gtk::x11::RootFormat(display).depth : 24;
    return BitsPerPixelForDepth(depth);
}

Owned<BitmapMemory> AllocateBitmapMemory(std::int32_t width, std::int32_t height, unsigned bitsPerPixel) {
    Owned<BitmapMemory> memory(new (std::nothrow) BitmapMemory);
    if (!memory) return nullptr;
    BitmapMemory& m = *memory;
    m.width = width;
    m.height = height;
    m.bitsPerPixel = bitsPerPixel;
    m.stride = static_cast<std::size_t>(BitmapRowBytes(width, bitsPerPixel));
    const std::size_t bytes = m.stride * std::size_t(height);
    Display* display = gtk::x11::XDisplayOrNull();
    if (display) {
        const gtk::x11::ScreenFormat format = gtk::x11::RootFormat(display);
        m.depth = format.depth;
        m.masks = format.masks;
    } else {
        m.masks = ChannelMasks{0xFF0000, 0x00FF00, 0x0000FF};  // what Wayland monitor captures are turned into
    }
    // The server writes into shared memory only in its own layout, and a local one's.
    const bool sameLayout =
        display && ImageByteOrder(display) == LSBFirst && gtk::x11::ServerBitsPerPixel(display, m.depth) == int(m.bitsPerPixel);
    if (sameLayout) {
        m.shared = gtk::x11::SnapshotSegments().Take(display, bytes);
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
    if (gtk::wayland::OnWayland()) {
        if (!shown) {
            lastCopyError = L"Sur Wayland, la zone se lit sur l\u2019écran où elle a été sélectionnée : sélectionnez-la";
            return nullptr;
        }
        auto monitor = gtk::wayland::OpenMonitorCapture(shown->monitor.get(), lastCopyError);
        if (!monitor) return nullptr;
        return Owned<ScreenSource>(new ScreenSource{nullptr, {}, std::move(monitor)});
    }
    Display* display = gtk::x11::XDisplayOrNull();
    if (!display) {
        lastCopyError = L"Le programme n\u2019est relié à aucun serveur X";
        return nullptr;
    }
    return Owned<ScreenSource>(new ScreenSource{display, gtk::x11::RootFormat(display), nullptr});
}

// On X11 as GDK lists them from the X server's RandR outputs, in device pixels; on
// Wayland the screen's one monitor, in its own pixels.
std::vector<TRect> ListMonitors(ScreenSource& screen) {
    std::vector<TRect> monitors;
    if (screen.monitor) {
        if (const std::optional<TSize> pixels = screen.monitor->Pixels())
            monitors.push_back(TRect{0, 0, pixels->Width, pixels->Height});
        return monitors;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return monitors;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        const TRect rect{area.x * scale, area.y * scale, (area.x + area.width) * scale, (area.y + area.height) * scale};
        monitors.insert(monitor == primary ? monitors.begin() : monitors.end(), rect);
    }
    return monitors;
}

bool CopyScreenArea(ScreenSource& screen, BitmapMemory& bitmap, TPoint to, TSize size, TPoint from) {
    bool copied = false;
    if (screen.monitor) {
        copied = screen.monitor->Copy(bitmap.pixels, bitmap.stride, to, size, from, lastCopyError);
    } else {
        gtk::x11::ImageMemory memory{bitmap.pixels, bitmap.stride,   bitmap.width, bitmap.height,
                                     bitmap.bitsPerPixel, bitmap.depth, bitmap.masks, bitmap.shared.get()};
        copied = gtk::x11::GetRootImage(screen.display, screen.format, memory, to, size, from, lastCopyError);
    }
    if (copied) lastCopyError.clear();
    return copied;
}

std::wstring ScreenCopyErrorText() { return lastCopyError; }

}  // namespace ui::platform

namespace ui::gtk {

wayland::MonitorCapture* wayland::MonitorCaptureOf(platform::ScreenSource& screen) { return screen.monitor.get(); }

}  // namespace ui::gtk
