#include "ui/gtk/x11/root_pixmap.h"

#include <cairo-xlib.h>

#include <memory>

#include "ui/gtk/x11/xlib.h"

namespace ui::gtk::x11 {

namespace {

struct PixmapOwner {
    Display* display;
    Pixmap pixmap;
};

const cairo_user_data_key_t PixmapKey{};

// Frees the pixmap, whether the surface or the code that made it owns it.
void FreePixmap(void* data) {
    const auto* owner = static_cast<PixmapOwner*>(data);
    XErrorTrap trap;
    XFreePixmap(owner->display, owner->pixmap);
    delete owner;
}

using OwnedPixmap = std::unique_ptr<PixmapOwner, void (*)(void*)>;

// A graphics context, freed when it goes.
class GraphicsContext {
public:
    GraphicsContext(Display* display, Drawable drawable, unsigned long mask, XGCValues& values)
        : display_(display), gc_(XCreateGC(display, drawable, mask, &values)) {}
    ~GraphicsContext() { XFreeGC(display_, gc_); }
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;
    GC get() const { return gc_; }

private:
    Display* display_;
    GC gc_;
};

}  // namespace

SurfaceRef RootAreaPixmap(Display* display, const TRect& area) {
    if (area.Width() <= 0 || area.Height() <= 0) return nullptr;
    const auto width = static_cast<unsigned>(area.Width()), height = static_cast<unsigned>(area.Height());
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XErrorTrap trap;
    OwnedPixmap owner(new PixmapOwner{display, XCreatePixmap(display, root, width, height,
                                                             static_cast<unsigned>(DefaultDepth(display, screen)))},
                      FreePixmap);
    {
        // What the windows over the root window show, as a screenshot has it.
        XGCValues values{};
        values.subwindow_mode = IncludeInferiors;
        const GraphicsContext gc(display, owner->pixmap, GCSubwindowMode, values);
        XCopyArea(display, root, owner->pixmap, gc.get(), area.Left, area.Top, width, height, 0, 0);
    }
    if (trap.Pop() != 0) return nullptr;
    SurfaceRef copy(cairo_xlib_surface_create(display, owner->pixmap, DefaultVisual(display, screen),
                                              static_cast<int>(width), static_cast<int>(height)));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(copy.get(), &PixmapKey, owner.get(), FreePixmap) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    owner.release();  // the surface's now
    return copy;
}

}  // namespace ui::gtk::x11
