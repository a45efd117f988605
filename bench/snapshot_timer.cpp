#include "snapshot_timer.h"

#include "clocks.h"

namespace bench {

std::function<void()> HandlerTimer::Timing(std::function<void()> handler) {
    return [this, handler = std::move(handler)] {
        const double start = WallMs(), cpuStart = ThreadCpuMs();
        handler();
        const HandlerRun run{start, WallMs() - start, ThreadCpuMs() - cpuStart};
        const std::lock_guard lock(mutex_);
        runs_.push_back(run);
    };
}

std::vector<HandlerRun> HandlerTimer::Runs() const {
    const std::lock_guard lock(mutex_);
    return runs_;
}

}  // namespace bench
