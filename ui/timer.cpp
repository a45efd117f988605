#include "ui/timer.h"

#include "ui/internals.h"
#include "ui/platform.h"

namespace ui {

void RunLater(unsigned milliseconds, std::function<void()> action) {
    platform::StartTimer(milliseconds, [action = std::move(action)] { Guarded(action); });
}

// Counting the modal loops that started, rather than looking for one at each tick,
// also tells of a box that came and went between two ticks.
RepeatingTimer::RepeatingTimer(std::chrono::milliseconds period, std::function<void(const TimerTick&)> tick)
    : timer_(platform::StartRepeatingTimer(
          static_cast<unsigned>(period.count()),
          [tick = std::move(tick), loopsSeen = ModalLoopsStarted()](std::chrono::milliseconds now) mutable {
              if (ModalLoopRunning()) return;
              const bool afterModalLoop = ModalLoopsStarted() != loopsSeen;
              loopsSeen = ModalLoopsStarted();
              Guarded([&] { tick(TimerTick{now, afterModalLoop}); });
          })) {}

}  // namespace ui
