#include "ui/gtk/screen_dpi.h"

#include <gtk/gtk.h>

#include <cmath>

#include "ui/dpi.h"

namespace ui::gtk {

int ScreenDpi() {
    const double resolution = gdk_screen_get_resolution(gdk_screen_get_default());
    return resolution > 0 ? static_cast<int>(std::lround(resolution)) : DesignDpi;
}

}  // namespace ui::gtk
