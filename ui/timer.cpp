#include "ui/timer.h"

#include "ui/internals.h"
#include "ui/platform.h"

namespace ui {

void RunLater(unsigned milliseconds, std::function<void()> action) {
    platform::StartTimer(milliseconds, [action = std::move(action)] { Guarded(action); });
}

}  // namespace ui
