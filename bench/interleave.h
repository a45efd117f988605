#pragma once
// Measures several ways of doing one job by taking turns: every round runs each of
// them once on the same input, so that whatever else the machine is doing at that
// moment weighs on all of them alike, and the ratio of two of them within a round
// keeps its meaning while the machine's speed drifts.

#include <functional>
#include <vector>

namespace bench {

struct Contender {
    std::function<void()> run;     // timed
    std::function<void()> tidy{};  // not timed, right after run: puts things back as they were
};

// One contender's times, one per round, in milliseconds.
struct Samples {
    std::vector<double> cpuMs;   // thread CPU time
    std::vector<double> wallMs;  // wall clock
};

// Untimed rounds first, that warm code and caches and make what is made lazily. A
// contender that records figures of its own gets them from these rounds too, first.
constexpr int WarmUpRounds = 1;

// What a contender recorded itself in the timed rounds alone: `values` without the
// first WarmUpRounds.
std::vector<double> TimedRounds(const std::vector<double>& values);

// How many timed rounds: at least `rounds`, and more until they have taken `seconds`
// of wall clock, so that quick contenders get many rounds.
struct Plan {
    int rounds;
    double seconds;
};

// Runs WarmUpRounds untimed rounds, then the timed ones. Each round starts with the
// next contender in turn, so that none always runs right after the same other one.
// Returns the samples in the contenders' order.
std::vector<Samples> Interleave(const std::vector<Contender>& contenders, Plan plan);

}  // namespace bench
