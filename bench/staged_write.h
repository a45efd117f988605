#pragma once
// A snapshot file written the way the program writes one (ui::StagedFile), through the
// platform's file hooks: a new file under a temporary name in the folder, the PNG
// streamed into it chunk by chunk, put on the disk, closed, given its name without
// replacing any file, then that name put on the disk. The program always takes every
// step; the benchmark also times the same steps without the flushes, to measure what
// each costs.

#include <filesystem>

#include "snapshot/png_writer.h"

namespace bench {

// What the steps put on the disk: nothing, the file's bytes, or its bytes and then
// its name, as the program does.
enum class Flush { Nothing, File, FileAndName };

// Wall-clock milliseconds of the steps after the last byte is written.
struct FinishTimes {
    double flushMs = 0;      // the file's flush call alone; 0 without it
    double nameFlushMs = 0;  // the name's flush call alone; 0 without it
    double finishMs = 0;     // flushes (if any), close and rename: all that waits once the PNG is written
};

// Writes `image` as "snapshot.png" in `folder`, which must not hold one. Throws
// std::runtime_error when the system refuses a step.
FinishTimes WriteStagedPng(const png::Image& image, const std::filesystem::path& folder, Flush flush);

// Removes the file WriteStagedPng made, so that the next one starts alike.
void RemoveStagedPng(const std::filesystem::path& folder);

}  // namespace bench
