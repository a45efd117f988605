#pragma once
// The native objects behind forms and controls on GTK, as the layer's GTK files share
// them.

#include <gtk/gtk.h>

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
    gulong textScalingHandler = 0;  // on the screen, which outlives the window: disconnected on release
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

}  // namespace gtk
}  // namespace ui
