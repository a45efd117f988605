#pragma once
// What putting each snapshot file on the disk costs: the same file written with the
// flush and without it, taking turns, on the wall clock (a flush waits on the disk;
// it hardly computes).

#include <filesystem>
#include <string>
#include <vector>

#include "interleave.h"
#include "report.h"
#include "snapshot/png_writer.h"

namespace bench {

// What the two file contenders record themselves, round by round (warm-up rounds
// first), in wall-clock milliseconds.
struct DurabilityRounds {
    std::vector<double> flushedFinishMs, unflushedFinishMs;  // the steps after the last byte
    std::vector<double> flushCallMs;                         // the flush call alone
};

// Two contenders, the file flushed and the file not flushed, in this order, writing
// `image` (which must outlive them) into `folder`; they add the times of their last
// steps to `rounds`.
std::vector<Contender> FlushContenders(const png::Image& image, const std::filesystem::path& folder,
                                       DurabilityRounds& rounds);

// Prints each figure as the median [interquartile range] min-max of its per-round
// values, and gives `stability` the medians under `subject`. `flushed` and
// `unflushed` are the samples of the two file contenders; the flush call is weighed
// against `wholeMs`, round by round, which the table calls `wholeName`.
void PrintDurability(const std::string& subject, const DurabilityRounds& rounds, const Samples& flushed,
                     const Samples& unflushed, const std::string& wholeName, const std::vector<double>& wholeMs,
                     Stability& stability);

}  // namespace bench
