// One-shot timers and posted actions on GLib's main context, which the message loop
// runs.
#include <glib.h>

#include <functional>

#include "ui/platform.h"

namespace ui::platform {

namespace {

gboolean RunOnce(gpointer action) {
    (*static_cast<std::function<void()>*>(action))();  // shared code has wrapped it in the exception boundary
    return G_SOURCE_REMOVE;
}

void DeleteAction(gpointer action) { delete static_cast<std::function<void()>*>(action); }

}  // namespace

void StartTimer(unsigned milliseconds, std::function<void()> fired) {
    g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, RunOnce, new std::function<void()>(std::move(fired)), DeleteAction);
}

// An idle source, which any thread may add and which always waits for the loop (where
// g_main_context_invoke would run at once on the main thread). At the priority of
// events, so that it keeps their order and is not put off behind drawing.
void PostToMessageLoop(std::function<void()> action) {
    g_idle_add_full(G_PRIORITY_DEFAULT, RunOnce, new std::function<void()>(std::move(action)), DeleteAction);
}

}  // namespace ui::platform
