#pragma once
// What putting each snapshot file on the disk costs: the same file written with its
// flush and its name's flush (as the program), with the file's flush alone, and with
// neither, taking turns, on the wall clock (a flush waits on the disk; it hardly
// computes).

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "interleave.h"
#include "report.h"
#include "snapshot/png_writer.h"

namespace bench {

// What the file contenders record themselves, round by round (warm-up rounds first),
// in wall-clock milliseconds.
struct DurabilityRounds {
    // The steps after the last byte, of each contender.
    std::vector<double> flushedFinishMs, fileOnlyFinishMs, unflushedFinishMs;
    std::vector<double> flushCallMs;      // the file's flush call alone, as the program
    std::vector<double> nameFlushCallMs;  // the name's flush call alone, as the program
};

// How many contenders FlushContenders makes.
constexpr std::size_t FlushContenderCount = 3;

// The file contenders, in this order: the file and then its name flushed (as the
// program), the file flushed but not its name, nothing flushed. They write `image`
// (which must outlive them) into `folder` and add the times of their last steps to
// `rounds`.
std::vector<Contender> FlushContenders(const png::Image& image, const std::filesystem::path& folder,
                                       DurabilityRounds& rounds);

// Prints each figure as the median [interquartile range] min-max of its per-round
// values, and gives `stability` the medians under `subject`. `files` are the samples
// of the FlushContenders, in their order; the flush calls are weighed against
// `wholeMs`, round by round, which the table calls `wholeName`.
void PrintDurability(const std::string& subject, const DurabilityRounds& rounds, std::span<const Samples> files,
                     const std::string& wholeName, const std::vector<double>& wholeMs, Stability& stability);

}  // namespace bench
