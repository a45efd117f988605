#pragma once
// Work for later on the user-interface thread, run by the message loop.

#include <chrono>
#include <functional>

#include "ui/native.h"

namespace ui {

// Runs `action` once, about `milliseconds` from now, from the message loop; errors it
// raises go to the error box like any command's.
void RunLater(unsigned milliseconds, std::function<void()> action);

// One tick of a RepeatingTimer.
struct TimerTick {
    // When the tick runs, on a steady clock.
    std::chrono::milliseconds Now;
    // Whether a modal loop of the program ran since the last tick (or since the timer
    // started): the user was busy with another command meanwhile.
    bool AfterModalLoop = false;
};

// Runs `tick` from the message loop every `period` for as long as it lives; `tick`
// may destroy it. Its ticks never run inside a modal loop of the program (the overlay,
// the folder chooser, a message box), so that nothing it does comes in the middle of
// another command: those are dropped, as are ticks the loop could not run in time.
// Errors `tick` raises go to the error box like any command's.
class RepeatingTimer {
public:
    RepeatingTimer(std::chrono::milliseconds period, std::function<void(const TimerTick&)> tick);
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

private:
    platform::Owned<platform::Timer> timer_;
};

}  // namespace ui
