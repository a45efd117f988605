#include <gdk/gdkx.h>

// After GDK's headers: Xlib's macros (None, Status) would break them.
#include "ui/gtk/x11/get_image.h"
#include "ui/gtk/x11/xlib.h"

#include <X11/Xutil.h>

namespace ui::gtk::x11 {

namespace {

// The memory seen as an X image, in little-endian order as BitmapBits has it.
XImage DescribeAsImage(ImageMemory& memory) {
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

ScreenFormat RootFormat(Display* display) {
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const bool trueColor = visual->c_class == TrueColor || visual->c_class == DirectColor;
    return ScreenFormat{visual, DefaultDepth(display, screen), trueColor,
                        trueColor ? ChannelMasks{static_cast<std::uint32_t>(visual->red_mask),
                                                 static_cast<std::uint32_t>(visual->green_mask),
                                                 static_cast<std::uint32_t>(visual->blue_mask)}
                                  : ChannelMasks{}};
}

int ServerBitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

bool GetRootImage(Display* display, const ScreenFormat& format, ImageMemory& memory, TPoint to, TSize size,
                  TPoint from, std::wstring& error) {
    if (!format.trueColor) {
        error = L"L\u2019écran n\u2019affiche pas ses couleurs directement (palette de " + std::to_wstring(format.depth) +
                L" bits), ce que le programme ne sait pas lire";
        return false;
    }
    XImage image = DescribeAsImage(memory);
    const ::Window root = DefaultRootWindow(display);
    const bool whole = to == TPoint{} && size == TSize{memory.width, memory.height};
    XErrorTrap trap;
    const bool copied = memory.shared && whole
                            ? XShmGetImage(display, root, &image, from.X, from.Y, AllPlanes) != False
                            : XGetSubImage(display, root, from.X, from.Y, static_cast<unsigned>(size.Width),
                                           static_cast<unsigned>(size.Height), AllPlanes, ZPixmap, &image, to.X,
                                           to.Y) != nullptr;
    const int code = trap.Pop();
    if (code != 0 || !copied) {
        error = code != 0 ? XErrorText(display, code) : L"Le serveur X n\u2019a pas rendu l\u2019image";
        return false;
    }
    return true;
}

}  // namespace ui::gtk::x11
