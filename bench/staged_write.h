#pragma once
// A snapshot file written the way the program writes one (ui::StagedFile), through the
// platform's file hooks: a new file under a temporary name in the folder, the PNG
// streamed into it chunk by chunk, put on the disk, closed, then given its name
// without replacing any file. The program always puts it on the disk; the benchmark
// also times the same steps without that flush, to measure what it costs.

#include <filesystem>

#include "snapshot/png_writer.h"

namespace bench {

enum class Flush { Yes, No };

// Wall-clock milliseconds of the steps after the last byte is written.
struct FinishTimes {
    double flushMs = 0;   // the flush call alone; 0 without it
    double finishMs = 0;  // flush (if any), close and rename: all that waits once the PNG is written
};

// Writes `image` as "snapshot.png" in `folder`, which must not hold one. Throws
// std::runtime_error when the system refuses a step.
FinishTimes WriteStagedPng(const png::Image& image, const std::filesystem::path& folder, Flush flush);

// Removes the file WriteStagedPng made, so that the next one starts alike.
void RemoveStagedPng(const std::filesystem::path& folder);

}  // namespace bench
