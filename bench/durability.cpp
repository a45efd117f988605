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
             const FinishTimes times = WriteStagedPng(image, folder, Flush::FileAndName);
             rounds.flushCallMs.push_back(times.flushMs);
             rounds.nameFlushCallMs.push_back(times.nameFlushMs);
             rounds.flushedFinishMs.push_back(times.finishMs);
         },
         remove},
        {[&image, folder, &rounds] { rounds.fileOnlyFinishMs.push_back(WriteStagedPng(image, folder, Flush::File).finishMs); },
         remove},
        {[&image, folder, &rounds] {
             rounds.unflushedFinishMs.push_back(WriteStagedPng(image, folder, Flush::Nothing).finishMs);
         },
         remove},
    };
}

void PrintDurability(const std::string& subject, const DurabilityRounds& rounds, std::span<const Samples> files,
                     const std::string& wholeName, const std::vector<double>& wholeMs, Stability& stability) {
    const Samples &flushed = files[0], &fileOnly = files[1], &unflushed = files[2];
    const std::vector<double> flushCall = TimedRounds(rounds.flushCallMs);
    const std::vector<double> nameFlushCall = TimedRounds(rounds.nameFlushCallMs);
    const std::vector<double> flushedFinish = TimedRounds(rounds.flushedFinishMs);
    const std::vector<double> fileOnlyFinish = TimedRounds(rounds.fileOnlyFinishMs);
    const std::vector<double> unflushedFinish = TimedRounds(rounds.unflushedFinishMs);
    const Spread fileCost = Summarize(Differences(fileOnlyFinish, unflushedFinish));
    const Spread nameCost = Summarize(Differences(flushedFinish, fileOnlyFinish));
    const Spread nameRatio = Summarize(Ratios(flushed.wallMs, fileOnly.wallMs));
    const Spread fileShare = Summarize(Ratios(flushCall, wholeMs));
    const Spread nameShare = Summarize(Ratios(nameFlushCall, wholeMs));
    const auto row = [](const std::string& name, const Spread& spread, int decimals, const char* unit) {
        std::printf("    %-48s %s%s\n", name.c_str(), SpreadText(spread, decimals).c_str(), unit);
    };
    std::printf("  %s, %zu rounds; wall clock, median [interquartile range] min-max of the per-round figure\n",
                subject.c_str(), flushed.wallMs.size());
    row("file, nothing flushed", Summarize(unflushed.wallMs), 1, " ms");
    row("file flushed, not its name", Summarize(fileOnly.wallMs), 1, " ms");
    row("file and name flushed (as the program)", Summarize(flushed.wallMs), 1, " ms");
    row("close + rename (nothing flushed)", Summarize(unflushedFinish), 2, " ms");
    row("file flush + close + rename", Summarize(fileOnlyFinish), 2, " ms");
    row("file flush + close + rename + name flush", Summarize(flushedFinish), 2, " ms");
    row("last steps: file flushed - nothing flushed", fileCost, 2, " ms");
    row("last steps: name flushed too - file flushed", nameCost, 2, " ms");
    row("the file's flush call alone", Summarize(flushCall), 2, " ms");
    row("the name's flush call alone", Summarize(nameFlushCall), 2, " ms");
    row("file and name / file flushed, not its name", nameRatio, 3, "");
    row("file's flush call / " + wholeName, fileShare, 4, "");
    row("name's flush call / " + wholeName, nameShare, 4, "");
    stability.Add(subject + "  file's flush call ms", Summarize(flushCall).median);
    stability.Add(subject + "  last steps, file flushed - nothing flushed, ms", fileCost.median);
    stability.Add(subject + "  file's flush call / " + wholeName, fileShare.median);
    stability.Add(subject + "  name's flush call ms", Summarize(nameFlushCall).median);
    stability.Add(subject + "  file and name / file flushed, not its name", nameRatio.median);
    stability.Add(subject + "  name's flush call / " + wholeName, nameShare.median);
}

}  // namespace bench
