#include "interleave.h"

#include "clocks.h"

namespace bench {

std::vector<double> TimedRounds(const std::vector<double>& values) {
    return {values.begin() + WarmUpRounds, values.end()};
}

std::vector<Samples> Interleave(const std::vector<Contender>& contenders, Plan plan) {
    const std::size_t count = contenders.size();
    std::vector<Samples> samples(count);
    double timedStart = 0;
    for (int round = -WarmUpRounds; round < plan.rounds || WallMs() - timedStart < plan.seconds * 1e3; ++round) {
        if (round == 0) timedStart = WallMs();
        for (std::size_t turn = 0; turn < count; ++turn) {
            const std::size_t i = (static_cast<std::size_t>(round + WarmUpRounds) + turn) % count;
            const double cpuStart = ThreadCpuMs(), wallStart = WallMs();
            contenders[i].run();
            const double wallEnd = WallMs(), cpuEnd = ThreadCpuMs();
            if (contenders[i].tidy) contenders[i].tidy();
            if (round < 0) continue;
            samples[i].cpuMs.push_back(cpuEnd - cpuStart);
            samples[i].wallMs.push_back(wallEnd - wallStart);
        }
    }
    return samples;
}

}  // namespace bench
