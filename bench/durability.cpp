#include "durability.h"

#include <cstdio>

#include "staged_write.h"
#include "statistics.h"

namespace bench {

std::vector<Contender> FlushContenders(const png::Image& image, const std::filesystem::path& folder,
                                       DurabilityRounds& rounds) {
    const auto remove = [folder] { RemoveStagedPng(folder); };
    return {
        {[&image, folder, &rounds] {
             const FinishTimes times = WriteStagedPng(image, folder, Flush::Yes);
             rounds.flushCallMs.push_back(times.flushMs);
             rounds.flushedFinishMs.push_back(times.finishMs);
         },
         remove},
        {[&image, folder, &rounds] { rounds.unflushedFinishMs.push_back(WriteStagedPng(image, folder, Flush::No).finishMs); },
         remove},
    };
}

void PrintDurability(const std::string& subject, const std::string& wholeName, const DurabilityRounds& rounds,
                     Stability& stability) {
    // What the contenders recorded in the warm-up rounds is not a sample.
    const auto timed = [](const std::vector<double>& values) {
        return std::vector<double>(values.begin() + WarmUpRounds, values.end());
    };
    const std::vector<double> flushCall = timed(rounds.flushCallMs);
    const Spread call = Summarize(flushCall);
    const Spread finishCost = Summarize(Differences(timed(rounds.flushedFinishMs), timed(rounds.unflushedFinishMs)));
    const Spread share = Summarize(Ratios(flushCall, rounds.wholeMs));
    const auto row = [](const std::string& name, const Spread& spread, int decimals, const char* unit) {
        std::printf("    %-42s %s%s\n", name.c_str(), SpreadText(spread, decimals).c_str(), unit);
    };
    std::printf("  %s, %zu rounds; wall clock, median [interquartile range] min-max of the per-round figure\n",
                subject.c_str(), rounds.flushedMs.size());
    row("file, not flushed", Summarize(rounds.unflushedMs), 1, " ms");
    row("file, flushed", Summarize(rounds.flushedMs), 1, " ms");
    row("close + rename (not flushed)", Summarize(timed(rounds.unflushedFinishMs)), 2, " ms");
    row("fsync/FlushFileBuffers + close + rename", Summarize(timed(rounds.flushedFinishMs)), 2, " ms");
    row("difference of those two", finishCost, 2, " ms");
    row("the flush call alone", call, 2, " ms");
    row("flush call / " + wholeName, share, 4, "");
    stability.Add(subject + "  flush call ms", call.median);
    stability.Add(subject + "  last steps, flushed - not flushed, ms", finishCost.median);
    stability.Add(subject + "  flush call / " + wholeName, share.median);
}

}  // namespace bench
