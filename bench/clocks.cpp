#include "clocks.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace bench {

#ifdef _WIN32

namespace {
double HundredsOfNs(const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}
}  // namespace

// Under Wine this advances in ticks of 10 ms (it reads the kernel's per-thread tick
// counts), which is why the Windows benchmark compares on the wall clock.
double ThreadCpuMs() {
    FILETIME creation, exit, kernel, user;
    GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user);
    return (HundredsOfNs(kernel) + HundredsOfNs(user)) / 1e4;
}

double ProcessCpuMs() {
    FILETIME creation, exit, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    return (HundredsOfNs(kernel) + HundredsOfNs(user)) / 1e4;
}

double WallMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e3;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerMs;
}

#else

namespace {
double Read(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
}  // namespace

double ThreadCpuMs() { return Read(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuMs() { return Read(CLOCK_PROCESS_CPUTIME_ID); }
double WallMs() { return Read(CLOCK_MONOTONIC); }

#endif

}  // namespace bench
