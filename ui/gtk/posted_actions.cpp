// Actions posted to the message loop from any thread, as sources of GLib's main
// context, which the message loop runs.
#include <glib.h>

#include <functional>

#include "ui/gtk/one_shot_action.h"
#include "ui/platform.h"

namespace ui::platform {

// An idle source, which any thread may add and which always waits for the loop (where
// g_main_context_invoke would run at once on the main thread). At the priority of
// events, so that it keeps their order and is not put off behind drawing.
void PostToMessageLoop(std::function<void()> action) {
    g_idle_add_full(G_PRIORITY_DEFAULT, gtk::RunOneShotAction,
                    new gtk::OneShotAction(std::move(action)), gtk::DeleteOneShotAction);
}

}  // namespace ui::platform
