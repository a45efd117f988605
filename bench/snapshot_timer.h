#pragma once
// The program's own snapshot, timed where it runs: the shortcut's handler, on the main
// loop's thread, while the benchmark reads the times from a thread of its own.

#include <functional>
#include <mutex>
#include <vector>

namespace bench {

struct HandlerRun {
    double startMs;  // bench::WallMs() when the handler started
    double wallMs, cpuMs;
};

class HandlerTimer {
public:
    // `handler`, timed each time the returned function runs.
    std::function<void()> Timing(std::function<void()> handler);
    // Every run so far, in order.
    std::vector<HandlerRun> Runs() const;

private:
    mutable std::mutex mutex_;
    std::vector<HandlerRun> runs_;
};

}  // namespace bench
