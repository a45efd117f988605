#include "ui/gtk/focus.h"

namespace ui::gtk {

namespace {

std::uint32_t lastShortcutTime = GDK_CURRENT_TIME;

}  // namespace

std::uint32_t LastShortcutTime() { return lastShortcutTime; }
void SetLastShortcutTime(std::uint32_t time) { lastShortcutTime = time; }

GtkWindow* ActiveWindowOr(const platform::Window* fallback) {
    const ListRef toplevels(gtk_window_list_toplevels());
    GtkWindow* active = nullptr;
    for (GList* item = toplevels.get(); item && !active; item = item->next)
        if (gtk_window_is_active(GTK_WINDOW(item->data))) active = GTK_WINDOW(item->data);
    if (!active && fallback && fallback->widget) active = GTK_WINDOW(fallback->widget);
    return active;
}

}  // namespace ui::gtk
