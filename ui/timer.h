#pragma once
// Work for later on the user-interface thread, run by the message loop.

#include <functional>

namespace ui {

// Runs `action` once, about `milliseconds` from now, from the message loop; errors it
// raises go to the error box like any command's.
void RunLater(unsigned milliseconds, std::function<void()> action);

}  // namespace ui
