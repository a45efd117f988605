#include "press_timing.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "capture_files.h"
#include "clocks.h"
#include "snapshot/bitmap_image.h"
#include "snapshot/capture_naming.h"
#include "snapshot/png_writer.h"
#include "snapshot_parts.h"
#include "staged_write.h"
#include "statistics.h"
#include "ui/background_jobs.h"
#include "ui/bitmap.h"

namespace bench {

namespace {

constexpr int Burst = 10;

// Button3Click as it was when it wrote the file itself: the next free number, the
// screen copy into a fresh bitmap, the PNG streamed into a staged file, flushed and
// renamed.
void SnapshotInsideThePress(TForm1& form, int width, int height, const std::filesystem::path& folder) {
    CaptureState& Capture = form.Capture;
    Capture.CaptureCount = NextFreeCaptureNumber(Capture.CaptureFolder, std::int64_t{Capture.CaptureCount} + 1);
    ui::TBitmap bitmap;
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    CopyScreen(bitmap);
    std::vector<png::PaletteEntry> palette;
    WriteStagedPng(PngImageOf(bitmap.Bits(), palette), folder, Flush::FileAndName);
}

// `run`, with the processor time of every thread of the process added to `cpuMs`.
std::function<void()> CountingProcessCpu(std::function<void()> run, std::vector<double>& cpuMs) {
    return [run = std::move(run), &cpuMs] {
        const double before = ProcessCpuMs();
        run();
        cpuMs.push_back(ProcessCpuMs() - before);
    };
}

}  // namespace

std::vector<Contender> PressContenders(TForm1& form, int width, int height, const std::filesystem::path& folder,
                                       ProcessCpu& cpu) {
    const auto press = [&form] {
        form.Capture.CaptureCount = 0;
        form.Button3Click(form.Button3);
    };
    const auto tidy = [folder] {
        ui::WaitForBackgroundJobs();
        RemoveCaptures(folder);
    };
    const auto copy = [width, height] {
        ui::TBitmap fresh;
        fresh.SetWidth(width);
        fresh.SetHeight(height);
        CopyScreen(fresh);
    };
    return {
        {copy},
        {press, tidy},
        {[press] {
             press();
             ui::WaitForBackgroundJobs();
         },
         tidy},
        {CountingProcessCpu(
             [&form, width, height, folder] {
                 form.Capture.CaptureCount = 0;
                 SnapshotInsideThePress(form, width, height, folder);
             },
             cpu.insideMs),
         [folder] { RemoveStagedPng(folder); }},
        {CountingProcessCpu(
             [&form] {
                 form.Capture.CaptureCount = 0;
                 for (int i = 0; i < Burst; ++i) form.Button3Click(form.Button3);
                 ui::WaitForBackgroundJobs();
             },
             cpu.burstMs),
         [tidy, copy] {
             tidy();
             // The display server lets go of the burst's bitmaps meanwhile, which
             // would weigh on whichever contender comes next.
             copy();
         }},
    };
}

void PrintPressPass(const std::vector<Samples>& samples, const ProcessCpu& cpu, const std::string& zone,
                    Stability& stability) {
    const auto wall = [&](PressPart part) -> const std::vector<double>& { return samples[part].wallMs; };
    std::vector<double> tenInside;
    for (double ms : wall(InsidePress)) tenInside.push_back(Burst * ms);
    std::printf("  %s, %zu rounds; wall clock, median [interquartile range] min-max of the per-round figure\n",
                zone.c_str(), wall(CopyAlone).size());
    const char* const names[PressPartCount] = {"screen copy alone, fresh bitmap", "press to answering window",
                                               "press to complete file", "snapshot inside the press (before)",
                                               "burst of 10 presses to the last file"};
    for (int part = 0; part < PressPartCount; ++part)
        std::printf("    %-44s %s ms\n", names[part],
                    SpreadText(Summarize(samples[part].wallMs), 1).c_str());
    const auto ratio = [&](const char* name, const std::vector<double>& a, const std::vector<double>& b) {
        const Spread spread = Summarize(Ratios(a, b));
        std::printf("    %-44s %s\n", name, SpreadText(spread, 3).c_str());
        stability.Add(zone + "  " + name, spread.median);
    };
    ratio("answering window / screen copy (<= 1.2)", wall(PressToAnswer), wall(CopyAlone));
    ratio("complete file / inside the press (<= 1.03)", wall(PressToFile), wall(InsidePress));
    ratio("burst of 10 / 10 x inside (<= 0.6)", wall(BurstOfTen), tenInside);
    // Whether a burst had the cores it could use: on a machine busy with other work,
    // the process gets its share of the processor however many threads it runs.
    const std::vector<double> burstCpu = TimedRounds(cpu.burstMs), insideCpu = TimedRounds(cpu.insideMs);
    std::vector<double> tenInsideCpu;
    for (double ms : insideCpu) tenInsideCpu.push_back(Burst * ms);
    std::printf("    %-44s %s\n", "burst: processor time of all threads / wall",
                SpreadText(Summarize(Ratios(burstCpu, wall(BurstOfTen))), 2).c_str());
    std::printf("    %-44s %s\n", "burst: processor time / 10 x inside's",
                SpreadText(Summarize(Ratios(burstCpu, tenInsideCpu)), 3).c_str());
}

}  // namespace bench
