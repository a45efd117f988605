#pragma once
// The X screen's pixels, in the root window's visual: the core protocol's GetImage into
// ordinary memory, or MIT-SHM's ShmGetImage (x11/mit_shm.h) straight into a segment
// the server has attached.

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/bitmap_bits.h"
#include "ui/geometry.h"
#include "ui/gtk/x11/mit_shm.h"

namespace ui::gtk::x11 {

// The root window's visual, as the server's images of the screen come.
struct ScreenFormat {
    Visual* visual;
    int depth;
    bool trueColor;      // each pixel holds its colour (TrueColor, DirectColor), not a palette index
    ChannelMasks masks;  // zero without true colour
};

ScreenFormat RootFormat(Display* display);
// How the server lays out pixels of `depth` in images: 0 for a depth it has no format of.
int ServerBitsPerPixel(Display* display, int depth);

// Memory that takes an image of the screen, little-endian, rows `stride` bytes apart.
struct ImageMemory {
    std::uint8_t* pixels;
    std::size_t stride;
    std::int32_t width, height;
    unsigned bitsPerPixel;
    int depth;
    ChannelMasks masks;
    SharedImageMemory* shared;  // the attached segment the pixels lie in, or null
};

// Copies `size` pixels at `from` of the root window to `to` of `memory`: into a whole
// shared segment in one ShmGetImage, else over the connection. False, with the reason
// in `error`, when the server refuses or the screen's colours are a palette's.
bool GetRootImage(Display* display, const ScreenFormat& format, ImageMemory& memory, TPoint to, TSize size,
                  TPoint from, std::wstring& error);

}  // namespace ui::gtk::x11
