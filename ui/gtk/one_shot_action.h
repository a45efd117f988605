#pragma once
// An action that a source of GLib's main context runs once: the source's function and
// the notification that frees the action when the source goes, run or not.

#include <glib.h>

#include <functional>

namespace ui::gtk {

using OneShotAction = std::function<void()>;

inline gboolean RunOneShotAction(gpointer action) {
    (*static_cast<OneShotAction*>(action))();  // shared code has wrapped it in the exception boundary
    return G_SOURCE_REMOVE;
}

inline void DeleteOneShotAction(gpointer action) { delete static_cast<OneShotAction*>(action); }

}  // namespace ui::gtk
