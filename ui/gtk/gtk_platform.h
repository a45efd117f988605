#pragma once
// What the GTK files of the layer share: the native objects behind the portable
// classes, and small services of GTK and X11.

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "ui/gtk/object_ref.h"
#include "ui/platform.h"

namespace ui {

namespace platform {

struct Window {
    explicit Window(Form& owner) : form(owner) {}
    Form& form;
    GtkWidget* widget = nullptr;  // the GtkWindow; forgotten when GTK destroys it
    GtkWidget* fixed = nullptr;   // holds the controls at their pixel positions
    // Where the client area lies on the root window, in device pixels, as last
    // configured: it stays readable once the window is hidden.
    TRect clientOnScreen;
    // Without a compositing manager, the screen under a dimmed window as it was when
    // the window opened, in device pixels; the window paints it below the form.
    gtk::SurfaceRef backdrop;
    int buttonsDown = 0;  // mouse buttons held on the form, which has the pointer grabbed meanwhile
    // On Wayland, the monitor the window was made on, whose pixels are its device
    // pixels, and their number per logical pixel; none and 0 on X11.
    gtk::ObjectRef<GdkMonitor> monitor;
    double monitorScale = 0;
};

struct ControlWindow {
    GtkWidget* widget = nullptr;  // forgotten when GTK destroys it with its form
    Control& control;
    gtk::ObjectRef<GtkCssProvider> style;
};

// A cairo context in the window's device pixels, and the style that names the
// theme's colours.
struct PaintTarget {
    cairo_t* cr;
    GtkStyleContext* style;
};

}  // namespace platform

namespace gtk {

// Sets `*widget` to null when GTK destroys it, so that nothing is ever done to a
// widget that is gone.
void ForgetWhenDestroyed(GtkWidget** widget);

// The X server's time of the last shortcut press, so that a window raised for it may
// take the focus from the program that had it; GDK_CURRENT_TIME before any.
std::uint32_t LastShortcutTime();
void SetLastShortcutTime(std::uint32_t time);

// Stops and lets go of the sound server, when the application stops.
void CloseSound() noexcept;

// Lets go of the shared memory kept for the next screen copy, while the X server is
// still there to detach it.
void ReleaseSpareBitmap() noexcept;

// The logical DPI GTK lays text out at: 96, or the desktop's Xft.dpi.
int ScreenDpi();

// A copy of `area` of the screen (device pixels) as cairo draws it; null where it
// cannot be read or has no format of cairo's.
SurfaceRef ScreenCopyOf(const TRect& area);

// The executable's name, which desktops know the program by.
std::string ProgramName();

// The window of ours that has the focus, else `fallback`'s.
GtkWindow* ActiveWindowOr(const platform::Window* fallback);

}  // namespace gtk
}  // namespace ui
