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

// Per-round wall-clock milliseconds of both ways of writing the file.
struct DurabilityRounds {
    std::vector<double> flushedMs, unflushedMs;              // the whole write of the file
    std::vector<double> flushedFinishMs, unflushedFinishMs;  // the steps after the last byte
    std::vector<double> flushCallMs;                         // the flush call alone
    std::vector<double> wholeMs;                             // what the flush is weighed against
};

// Two contenders, the file flushed and the file not flushed, writing `image` into
// `folder`; they add the times of their last steps to `rounds`. Whoever interleaves
// them fills in flushedMs and unflushedMs from the samples.
std::vector<Contender> FlushContenders(const png::Image& image, const std::filesystem::path& folder,
                                       DurabilityRounds& rounds);

// Prints each figure as the median [interquartile range] min-max of its per-round
// values, and gives `stability` the medians under `subject`.
void PrintDurability(const std::string& subject, const std::string& wholeName, const DurabilityRounds& rounds,
                     Stability& stability);

}  // namespace bench
