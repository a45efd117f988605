#include "schedule.h"

#include <cstdlib>

namespace bench {

std::optional<Schedule> ReadSchedule(int argc, char** argv, int first) {
    const auto given = [&](int at) { return first + at < argc ? argv[first + at] : nullptr; };
    const Schedule schedule{{given(0) ? std::atoi(given(0)) : 15, given(1) ? std::atof(given(1)) : 10.0},
                            given(2) ? std::atoi(given(2)) : 3};
    if (schedule.plan.rounds < 1 || schedule.passes < 1) return std::nullopt;
    return schedule;
}

}  // namespace bench
