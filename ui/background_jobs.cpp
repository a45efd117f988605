// Background jobs: a few worker threads, started on demand and ended with the
// application; jobs finished (side jobs begun) in the order they were started; the
// main thread woken through the message loop to let go of inputs and to take the
// reports.
#include "ui/background_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/internals.h"
#include "ui/platform.h"

namespace ui {

namespace {

struct Entry {
    // One or the other.
    std::unique_ptr<BackgroundJob> job;
    std::unique_ptr<SideJob> sideJob;
    std::uint64_t inputBytes = 0;
    std::exception_ptr error;
    // Run has returned; for a side job, it has come to the workers to take its place
    // in the order.
    bool ran = false;
    // The side job has begun: its Run is next.
    bool begun = false;

    void Report() {
        if (sideJob)
            sideJob->Report(error);
        else
            job->Report(error);
    }
};

using EntryPtr = std::shared_ptr<Entry>;

// Compression of independent files uses every core, and a second thread even on a
// single core, so that one slow job never holds up those behind it.
unsigned WorkerCount() { return std::clamp(std::thread::hardware_concurrency(), 2u, 8u); }

class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() { StopThreads(); }

    void Start(std::unique_ptr<BackgroundJob> job, std::uint64_t inputBytes) {
        WaitForRoom(inputBytes);
        auto entry = std::make_shared<Entry>();
        entry->job = std::move(job);
        entry->inputBytes = inputBytes;
        Queue(entry);
    }

    // A worker takes it from the jobs to run as it would run a job, and puts it in
    // its place in the order instead; once it has begun there, it goes back to the
    // jobs to run.
    void StartSide(std::unique_ptr<SideJob> job) {
        auto entry = std::make_shared<Entry>();
        entry->sideJob = std::move(job);
        Queue(entry);
    }

    // From the message loop: inputs go at once, reports only outside modal loops.
    void Deliver() {
        ReleaseInputs();
        if (!ModalLoopRunning()) DeliverReports();
    }

    void WaitAll() {
        for (;;) {
            ReleaseInputs();
            DeliverReports();
            std::unique_lock lock(mutex_);
            if (unreported_ == 0) break;
            mainThreadNeeded_.wait(lock, [this] { return !toRelease_.empty() || !toReport_.empty(); });
        }
    }

    void FinishAll() {
        WaitAll();
        StopThreads();
    }

private:
    void Queue(const EntryPtr& entry) {
        std::unique_lock lock(mutex_);
        if (threads_.size() < WorkerCount()) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (...) {
                if (threads_.empty()) throw;  // with no thread at all the job would never run
            }
        }
        toRun_.push_back(entry);
        toFinish_.push_back(entry);
        heldBytes_ += entry->inputBytes;
        ++unreported_;
        lock.unlock();
        workToDo_.notify_one();
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            workToDo_.wait(lock, [this] { return stopping_ || !toRun_.empty(); });
            if (toRun_.empty()) return;
            const EntryPtr entry = toRun_.front();
            toRun_.pop_front();
            if (entry->sideJob && !entry->begun) {
                entry->ran = true;
                FinishInOrder(lock);
                continue;
            }
            lock.unlock();
            try {
                if (entry->sideJob)
                    entry->sideJob->Run();
                else
                    entry->job->Run();
            } catch (...) {
                entry->error = std::current_exception();
            }
            lock.lock();
            if (entry->sideJob) {
                toReport_.push_back(entry);
                WakeMainThread();
                continue;
            }
            entry->ran = true;
            toRelease_.push_back(entry);
            WakeMainThread();
            FinishInOrder(lock);
        }
    }

    // Whichever worker ran the oldest unfinished job finishes it and every one after it
    // that has run; the others go on running jobs meanwhile.
    void FinishInOrder(std::unique_lock<std::mutex>& lock) {
        if (finishing_) return;  // the worker finishing jobs will come to this one
        finishing_ = true;
        while (!toFinish_.empty() && toFinish_.front()->ran) {
            const EntryPtr entry = toFinish_.front();
            toFinish_.pop_front();
            lock.unlock();
            if (!entry->error) {
                try {
                    if (entry->sideJob)
                        entry->sideJob->Begin();
                    else
                        entry->job->Finish();
                } catch (...) {
                    entry->error = std::current_exception();
                }
            }
            lock.lock();
            if (entry->sideJob && !entry->error) {
                entry->begun = true;
                toRun_.push_back(entry);
                workToDo_.notify_one();
                continue;
            }
            toReport_.push_back(entry);
            WakeMainThread();
        }
        finishing_ = false;
    }

    // Called with the lock held.
    void WakeMainThread() {
        mainThreadNeeded_.notify_all();
        platform::PostToMessageLoop([this] { Deliver(); });
    }

    std::vector<EntryPtr> TakeReleases(std::unique_lock<std::mutex>&) {
        std::vector<EntryPtr> taken;
        taken.swap(toRelease_);
        return taken;
    }

    void Release(const std::vector<EntryPtr>& entries) {
        for (const EntryPtr& entry : entries) {
            entry->job->ReleaseInput();
            heldBytes_ -= entry->inputBytes;
        }
    }

    void ReleaseInputs() {
        std::unique_lock lock(mutex_);
        const std::vector<EntryPtr> taken = TakeReleases(lock);
        lock.unlock();
        Release(taken);
    }

    void WaitForRoom(std::uint64_t inputBytes) {
        ReleaseInputs();
        std::unique_lock lock(mutex_);
        while (heldBytes_ > 0 && heldBytes_ + inputBytes > BackgroundInputCap) {
            mainThreadNeeded_.wait(lock, [this] { return !toRelease_.empty(); });
            const std::vector<EntryPtr> taken = TakeReleases(lock);
            lock.unlock();
            Release(taken);
            lock.lock();
        }
    }

    // A report may show a box, whose loop comes back here: each report is taken off
    // the queue before it runs, and its job's input has been let go of before.
    void DeliverReports() {
        for (;;) {
            std::unique_lock lock(mutex_);
            if (toReport_.empty()) return;
            const EntryPtr entry = toReport_.front();
            toReport_.pop_front();
            const std::vector<EntryPtr> taken = TakeReleases(lock);
            lock.unlock();
            Release(taken);
            --unreported_;
            Guarded([&] { entry->Report(); });
            // The burst is over: what its files were compressed in is free now.
            if (unreported_ == 0) platform::GiveBackFreeMemory();
        }
    }

    void StopThreads() {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        std::vector<std::thread> threads;
        threads.swap(threads_);
        lock.unlock();
        workToDo_.notify_all();
        for (std::thread& thread : threads) thread.join();
        lock.lock();
        stopping_ = false;
    }

    std::mutex mutex_;
    std::condition_variable workToDo_;
    std::condition_variable mainThreadNeeded_;
    std::deque<EntryPtr> toRun_;     // started (side jobs: or begun), not yet taken by a worker
    std::deque<EntryPtr> toFinish_;  // not finished (begun) yet, in the order they were started
    std::vector<EntryPtr> toRelease_;
    std::deque<EntryPtr> toReport_;
    bool finishing_ = false;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    // The main thread's alone.
    std::uint64_t heldBytes_ = 0;
    std::size_t unreported_ = 0;
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

}  // namespace

void StartBackgroundJob(std::unique_ptr<BackgroundJob> job, std::uint64_t inputBytes) {
    TheWorkers().Start(std::move(job), inputBytes);
}

void StartSideJob(std::unique_ptr<SideJob> job) { TheWorkers().StartSide(std::move(job)); }

void WaitForBackgroundJobs() noexcept {
    Guarded([] { TheWorkers().WaitAll(); });
}

void FinishBackgroundJobs() noexcept {
    Guarded([] { TheWorkers().FinishAll(); });
}

void ResumeBackgroundReports() {
    platform::PostToMessageLoop([] { TheWorkers().Deliver(); });
}

}  // namespace ui
