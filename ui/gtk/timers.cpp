// Timers on GLib's main context, which the message loop runs.
#include <glib.h>

#include <chrono>
#include <functional>

#include "ui/gtk/one_shot_action.h"
#include "ui/platform.h"

namespace ui::platform {

struct Timer {
    guint source;
};

namespace {

using Tick = std::function<void(std::chrono::milliseconds)>;

gboolean RunTick(gpointer tick) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    (*static_cast<Tick*>(tick))(std::chrono::duration_cast<std::chrono::milliseconds>(now));
    return G_SOURCE_CONTINUE;
}

void DeleteTick(gpointer tick) { delete static_cast<Tick*>(tick); }

}  // namespace

// GLib keeps the tick's function while it runs, also when the tick removes its own
// source, and sets the next expiry from the end of each run: ticks never pile up.
Owned<Timer> StartRepeatingTimer(unsigned milliseconds, std::function<void(std::chrono::milliseconds now)> fired) {
    return Owned<Timer>(new Timer{g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, RunTick,
                                                     new Tick(std::move(fired)), DeleteTick)});
}

void Release(Timer* timer) noexcept {
    if (!timer) return;
    g_source_remove(timer->source);
    delete timer;
}

void StartTimer(unsigned milliseconds, std::function<void()> fired) {
    g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, gtk::RunOneShotAction,
                       new gtk::OneShotAction(std::move(fired)), gtk::DeleteOneShotAction);
}

}  // namespace ui::platform
