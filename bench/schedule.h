#pragma once
// How long a benchmark measures, as its command line says: the optional ROUNDS,
// SECONDS and PASSES that every benchmark takes, with the same defaults.

#include <optional>

#include "interleave.h"

namespace bench {

// `passes` times the rounds of `plan`.
struct Schedule {
    Plan plan;
    int passes;
};

// ROUNDS, SECONDS and PASSES from argv[first] on, each one missing at its default (15
// rounds, 10 s, 3 passes); none when ROUNDS or PASSES is below 1. What follows PASSES,
// and how many arguments there may be, is the caller's to check.
std::optional<Schedule> ReadSchedule(int argc, char** argv, int first);

}  // namespace bench
