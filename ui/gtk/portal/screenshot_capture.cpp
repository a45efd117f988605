#include "ui/gtk/portal/screenshot_capture.h"

#include <glib/gstdio.h>

#include "ui/desktop_capture/desktop_screenshot.h"
#include "ui/exception.h"
#include "ui/desktop_capture/frame_pixels.h"
#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/screenshot.h"

namespace ui::gtk::portal {

namespace {

// The file the desktop wrote for this one snapshot, removed whatever becomes of it:
// some desktops write a new file in the user's pictures at every call.
class DesktopFile {
public:
    explicit DesktopFile(std::string path) : path_(std::move(path)) {}
    ~DesktopFile() { g_unlink(path_.c_str()); }
    DesktopFile(const DesktopFile&) = delete;
    DesktopFile& operator=(const DesktopFile&) = delete;
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

// The screenshot as 32-bit pixels, red first; null when it cannot be read.
ObjectRef<GdkPixbuf> LoadRgba(const char* path) {
    GError* raw = nullptr;
    ObjectRef<GdkPixbuf> picture(gdk_pixbuf_new_from_file(path, &raw));
    const ErrorRef error(raw);
    if (!picture || gdk_pixbuf_get_colorspace(picture.get()) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(picture.get()) != 8)
        return nullptr;
    if (gdk_pixbuf_get_has_alpha(picture.get())) return picture;
    return ObjectRef<GdkPixbuf>(gdk_pixbuf_add_alpha(picture.get(), FALSE, 0, 0, 0));
}

}  // namespace

ScreenshotCapture::ScreenshotCapture(wayland::Outputs& outputs, const wayland::Output& output)
    : outputs_(outputs), global_(output.global), pixels_(output.geometry.Pixels()) {}

std::unique_ptr<AreaWatch> ScreenshotCapture::WatchArea(const TRect&) {
    throw Exception(
        L"Le cliché automatique n\u2019est pas possible sur ce bureau : il ne donne l\u2019écran que par des captures "
        L"d\u2019écran, une à la fois, trop lentes pour surveiller la zone. Prenez les clichés avec le bouton ou "
        L"le raccourci");
}

std::optional<TSize> ScreenshotCapture::Pixels() { return outputs_.PixelsNow(global_); }

bool ScreenshotCapture::Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from,
                                   std::wstring& error) {
    if (!outputs_.FindGlobal(global_)) {
        error = L"L\u2019écran de la zone n\u2019est plus branché";
        return false;
    }
    const std::optional<std::string> uri = TakeDesktopScreenshot(error);
    if (!uri) return false;
    const std::optional<std::string> path = LocalFilePath(*uri);
    if (!path) {
        error = L"Le bureau a rendu la capture d\u2019écran ailleurs que dans un fichier de cet ordinateur";
        return false;
    }
    const DesktopFile file(*path);
    const ObjectRef<GdkPixbuf> picture = LoadRgba(file.Path());
    if (!picture || gdk_pixbuf_get_n_channels(picture.get()) != 4) {
        error = L"La capture d\u2019écran que le bureau a écrite ne se lit pas";
        return false;
    }
    const TSize pictured{gdk_pixbuf_get_width(picture.get()), gdk_pixbuf_get_height(picture.get())};
    error = ScreenshotSizeRefusal(pictured, pixels_);
    if (!error.empty()) return false;
    if (from.X < 0 || from.Y < 0 || std::int64_t{from.X} + size.Width > pictured.Width ||
        std::int64_t{from.Y} + size.Height > pictured.Height) {
        error = L"La zone n\u2019est plus entièrement sur l\u2019écran";
        return false;
    }
    // The desktop's screenshot shows the monitor as it is shown.
    const FramePixels frame{gdk_pixbuf_read_pixels(picture.get()), std::size_t(gdk_pixbuf_get_rowstride(picture.get())),
                            pictured, FramePixels::Order::RedFirst, false, MonitorTransform::Normal};
    CopyFrameArea(frame, TRect{from.X, from.Y, from.X + size.Width, from.Y + size.Height},
                  rows + stride * std::size_t(to.Y) + std::size_t(to.X) * 4, stride);
    return true;
}

}  // namespace ui::gtk::portal
