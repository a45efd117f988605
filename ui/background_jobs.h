#pragma once
// Work done on other threads while the message loop goes on. Each job runs alongside
// the others, is finished in the order the jobs were started, and reports to the main
// thread in that same order; memory that waiting jobs hold is capped. A side job
// begins in that order and then goes its own way.

#include <cstdint>
#include <exception>
#include <memory>

namespace ui {

class BackgroundJob {
public:
    virtual ~BackgroundJob() = default;
    // On a worker thread, alongside other jobs.
    virtual void Run() = 0;
    // On the main thread, once Run has returned (or thrown): lets go of what Run read,
    // the memory that counted against the cap. It may meet Finish running on a worker,
    // so the two share nothing.
    virtual void ReleaseInput() noexcept = 0;
    // On a worker thread, once Run has returned and every job started before this one
    // has been finished: one job at a time, in the order they were started. Skipped
    // when Run threw.
    virtual void Finish() = 0;
    // On the main thread, from the message loop, never inside a modal loop of the
    // program, in the order the jobs were started, once the job is finished; `error`
    // is what Run or Finish threw, or null. What it throws goes to the error box.
    virtual void Report(std::exception_ptr error) = 0;
};

// Work that takes its place in the order of the jobs only to begin, and is then done
// beside them: it sees what the jobs started before it finished, while the jobs
// started after it are finished and report without waiting for it.
class SideJob {
public:
    virtual ~SideJob() = default;
    // On a worker thread, in the order of the jobs: once every job started before it
    // is finished, and before any job started after it is. They wait meanwhile, so it
    // is short.
    virtual void Begin() = 0;
    // On a worker thread, beside the other jobs, once Begin has returned. Skipped when
    // Begin threw.
    virtual void Run() = 0;
    // On the main thread, from the message loop, never inside a modal loop of the
    // program, once Run is over; `error` is what Begin or Run threw, or null. What it
    // throws goes to the error box.
    virtual void Report(std::exception_ptr error) = 0;
};

// The most input memory that started jobs may hold, ReleaseInput not yet called.
// The 32-bit program has 2 GiB of address space, where each bitmap needs one block:
// 384 MiB holds eleven pictures of a 3840 × 2160 screen (about ten seconds of
// compression on two cores), and leaves well over a GiB to the rest of the process.
constexpr std::uint64_t BackgroundInputCap = std::uint64_t{384} << 20;

// From the main thread: hands the job to the worker threads. Its input holds
// `inputBytes` of memory; while that would take the jobs past BackgroundInputCap,
// this waits for earlier jobs to let go of theirs. A job is never dropped, and one
// larger than the cap alone waits only for the others.
void StartBackgroundJob(std::unique_ptr<BackgroundJob> job, std::uint64_t inputBytes);

// From the main thread: hands the side job to the worker threads. It holds no input
// that counts against the cap.
void StartSideJob(std::unique_ptr<SideJob> job);

// From the main thread: waits until every job started has reported, showing their
// errors as it goes.
void WaitForBackgroundJobs() noexcept;
// The same, then the worker threads end. The application calls it before its windows
// go.
void FinishBackgroundJobs() noexcept;

}  // namespace ui
