#include "ui/gtk/x11/xwayland.h"

#include <gdk/gdkx.h>

#include <string_view>

namespace ui::gtk::x11 {

bool IsXwayland(GdkDisplay* display) {
    if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(gdk_x11_display_get_xdisplay(display), "XWAYLAND", &opcode, &event, &error)) return true;
    // GDK names each monitor after its RandR output.
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        const char* output = gdk_monitor_get_model(gdk_display_get_monitor(display, i));
        if (output && std::string_view(output).starts_with("XWAYLAND")) return true;
    }
    return false;
}

}  // namespace ui::gtk::x11
