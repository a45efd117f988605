// Small GTK services the rest of the layer relies on.
#include <cmath>

#include "ui/dpi.h"
#include "ui/gtk/gtk_platform.h"

namespace ui::gtk {

namespace {

std::uint32_t lastShortcutTime = GDK_CURRENT_TIME;

void ForgetWidget(GtkWidget*, gpointer slot) { *static_cast<GtkWidget**>(slot) = nullptr; }

}  // namespace

void ForgetWhenDestroyed(GtkWidget** widget) {
    g_signal_connect(*widget, "destroy", G_CALLBACK(ForgetWidget), widget);
}

std::uint32_t LastShortcutTime() { return lastShortcutTime; }
void SetLastShortcutTime(std::uint32_t time) { lastShortcutTime = time; }

int ScreenDpi() {
    const double resolution = gdk_screen_get_resolution(gdk_screen_get_default());
    return resolution > 0 ? static_cast<int>(std::lround(resolution)) : DesignDpi;
}

GtkWindow* ActiveWindowOr(const platform::Window* fallback) {
    const ListRef toplevels(gtk_window_list_toplevels());
    GtkWindow* active = nullptr;
    for (GList* item = toplevels.get(); item && !active; item = item->next)
        if (gtk_window_is_active(GTK_WINDOW(item->data))) active = GTK_WINDOW(item->data);
    if (!active && fallback && fallback->widget) active = GTK_WINDOW(fallback->widget);
    return active;
}

}  // namespace ui::gtk
