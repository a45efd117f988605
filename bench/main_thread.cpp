#include "main_thread.h"

#include <glib.h>

#include <future>

namespace bench {

namespace {

struct Handoff {
    const std::function<void()>& work;
    std::promise<void> done;
};

gboolean RunHandoff(gpointer data) {
    auto* handoff = static_cast<Handoff*>(data);
    try {
        handoff->work();
        handoff->done.set_value();
    } catch (...) {
        handoff->done.set_exception(std::current_exception());
    }
    return G_SOURCE_REMOVE;
}

}  // namespace

void RunWhenIdle(const std::function<void()>& work) {
    Handoff handoff{work, {}};
    std::future<void> done = handoff.done.get_future();
    // At the lowest priority: after pending X events and after GTK's redraws.
    g_main_context_invoke_full(nullptr, G_PRIORITY_LOW, RunHandoff, &handoff, nullptr);
    done.get();
}

}  // namespace bench
