#pragma once
// Work handed from another thread to the GTK main loop, which alone may touch the
// program's windows.

#include <functional>

namespace bench {

// Runs `work` on the main loop once everything already pending there (input, redraws)
// is done, and returns when it has run. Call from any thread but the main loop's.
void RunWhenIdle(const std::function<void()>& work);

}  // namespace bench
