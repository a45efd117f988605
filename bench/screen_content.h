#pragma once
// What the private X server shows while the benchmarks read it: a desktop-like (or a
// photo-like) picture as the root window's background (the server itself repaints it wherever a
// window comes or goes), and, over the zone, real application windows if asked: text
// views of the project's own documents and sources and a panel of common widgets,
// drawn by GTK with the system's fonts. All on GDK's connection, from the main loop's
// thread; no X header here (Xlib's macros would break the program's own headers).

#include <cstdint>
#include <memory>
#include <string>

#include "png_pixels.h"

namespace bench {

enum class ScreenContent { Picture, Photo, Windows };

struct ScreenSize {
    std::uint32_t width, height;
};

// The size of the default screen of GDK's display.
ScreenSize ScreenSizeOfDisplay();

// Shows the content, the windows placed for a zone of `zoneWidth` at the screen's
// top left; returns once the server shows it all. What it opened closes with the
// object. The screen must be 24-bit TrueColor.
class ShownContent {
public:
    ShownContent(ScreenContent content, std::uint32_t zoneWidth);
    ~ShownContent();
    ShownContent(const ShownContent&) = delete;
    ShownContent& operator=(const ShownContent&) = delete;

private:
    struct Windows;
    std::unique_ptr<Windows> windows_;
};

// The name of the content, for the reports.
std::string Describe(ScreenContent content);

// The screen's pixels at the top left, read with a plain X GetImage through GDK.
RgbPixels ScreenPixels(std::uint32_t width, std::uint32_t height);

}  // namespace bench
