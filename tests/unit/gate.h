#pragma once
// Threads that wait until the test lets them go on.

#include <condition_variable>
#include <mutex>

namespace testsupport {

class Gate {
public:
    void Open() {
        {
            const std::scoped_lock lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace testsupport
