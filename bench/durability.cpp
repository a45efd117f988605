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

void PrintDurability(const std::string& subject, const DurabilityRounds& rounds, const Samples& flushed,
                     const Samples& unflushed, const std::string& wholeName, const std::vector<double>& wholeMs,
                     Stability& stability) {
    const std::vector<double> flushCall = TimedRounds(rounds.flushCallMs);
    const std::vector<double> flushedFinish = TimedRounds(rounds.flushedFinishMs);
    const std::vector<double> unflushedFinish = TimedRounds(rounds.unflushedFinishMs);
    const Spread call = Summarize(flushCall);
    const Spread finishCost = Summarize(Differences(flushedFinish, unflushedFinish));
    const Spread share = Summarize(Ratios(flushCall, wholeMs));
    const auto row = [](const std::string& name, const Spread& spread, int decimals, const char* unit) {
        std::printf("    %-42s %s%s\n", name.c_str(), SpreadText(spread, decimals).c_str(), unit);
    };
    std::printf("  %s, %zu rounds; wall clock, median [interquartile range] min-max of the per-round figure\n",
                subject.c_str(), flushed.wallMs.size());
    row("file, not flushed", Summarize(unflushed.wallMs), 1, " ms");
    row("file, flushed", Summarize(flushed.wallMs), 1, " ms");
    row("close + rename (not flushed)", Summarize(unflushedFinish), 2, " ms");
    row("fsync/FlushFileBuffers + close + rename", Summarize(flushedFinish), 2, " ms");
    row("difference of those two", finishCost, 2, " ms");
    row("the flush call alone", call, 2, " ms");
    row("flush call / " + wholeName, share, 4, "");
    stability.Add(subject + "  flush call ms", call.median);
    stability.Add(subject + "  last steps, flushed - not flushed, ms", finishCost.median);
    stability.Add(subject + "  flush call / " + wholeName, share.median);
}

}  // namespace bench
