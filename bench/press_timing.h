#pragma once
// A press of "Prendre un cliché", which copies the zone and leaves the file to the
// background, timed against the screen copy alone and against the snapshot written
// whole inside the press, as the program took it before (the same steps on the same
// pixels, on this thread): when the window answers again, when one press's file is
// complete, and when the last file of a burst of ten presses is. The worker threads
// stay from round to round, as they do in the program after its first snapshot. Portable: the
// native and the Windows benchmarks show their content and call it.

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "interleave.h"
#include "report.h"

namespace bench {

// The contenders in the order of their samples.
enum PressPart { CopyAlone, PressToAnswer, PressToFile, InsidePress, BurstOfTen, PressPartCount };

// The processor time of the whole process (every thread) in each round of the burst
// and of the snapshot inside the press, warm-up rounds first.
struct ProcessCpu {
    std::vector<double> burstMs, insideMs;
};

// `form` must already be set to take the zone of `width` x `height` at the screen's
// top left into `folder`, with the sound off.
std::vector<Contender> PressContenders(TForm1& form, int width, int height, const std::filesystem::path& folder,
                                       ProcessCpu& cpu);

void PrintPressPass(const std::vector<Samples>& samples, const ProcessCpu& cpu, const std::string& zone,
                    Stability& stability);

}  // namespace bench
