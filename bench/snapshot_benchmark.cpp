// One snapshot end to end (screen copy, PNG, flushed file, rename, flushed name)
// against its parts: the screen copy alone and the PNG writer alone on the same
// pixels; and the snapshot file written with and without the flushes. All take turns, round after round, on the
// wall clock: the screen copy is the X server's work and the flush is the disk's,
// neither of which the thread's CPU time would see (and under Wine that time only
// advances in 10 ms ticks). Then a long run of small snapshots, to see that GDI
// objects and memory come back to where they started.
// A Windows program: run it on a screen at least as large as the zone.
//
//   snapshot_benchmark WIDTH HEIGHT [ROUNDS [SECONDS [PASSES]]]
//       one zone size (a fresh process each, so that the peak memory is its own); at
//       least ROUNDS rounds and more until SECONDS have passed, PASSES times;
//       defaults 15 rounds, 10 s, 3 passes
//   snapshot_benchmark --leaks COUNT                    COUNT snapshots of a 200 x 100 zone
//   snapshot_benchmark --presses WIDTH HEIGHT desktop|photo [ROUNDS [SECONDS [PASSES]]]
//       a press against the screen copy alone and the snapshot inside the press
//       (bench/press_timing.h), on that picture
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "capture_files.h"
#include "durability.h"
#include "images.h"
#include "interleave.h"
#include "report.h"
#include "schedule.h"
#include "snapshot_parts.h"
#include "statistics.h"
#include "press_timing.h"
#include "ui/application.h"
#include "ui/background_jobs.h"
#include "ui/geometry.h"

namespace {

PROCESS_MEMORY_COUNTERS_EX Memory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return counters;
}

// Draws a picture straight onto the screen, where the snapshot reads it.
void PaintScreen(int width, int height, bench::Content content = bench::Content::Desktop) {
    const bench::Image image = bench::MakeImage(content, width, height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    SetDIBitsToDevice(screen, 0, 0, width, height, 0, 0, 0, height, image.bgrx.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
}

std::wstring BenchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"orbalise-benchmark\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The peak memory of whole snapshots, first thing in the process.
void PrintPeakMemory(TForm1& form, int width, int height) {
    const PROCESS_MEMORY_COUNTERS_EX idle = Memory();
    for (int i = 0; i < 2; ++i) {
        form.Capture.CaptureCount = 0;
        form.Button3Click(form.Button3);
        ui::WaitForBackgroundJobs();
        bench::RemoveCaptures(form.Capture.CaptureFolder);
    }
    const PROCESS_MEMORY_COUNTERS_EX peak = Memory();
    const double bitmapBytes = 4.0 * width * height;
    // Private bytes miss the bitmap on some systems (Wine counts it as a mapping), the
    // working set does not: both are shown.
    const double privatePeak = static_cast<double>(peak.PeakPagefileUsage - idle.PagefileUsage);
    const double workingPeak = static_cast<double>(peak.PeakWorkingSetSize - idle.WorkingSetSize);
    std::printf("  peak above idle: private %.1f MiB, working set %.1f MiB = %.3f x the zone's bitmap (%.1f MiB)\n",
                privatePeak / 1048576.0, workingPeak / 1048576.0, workingPeak / bitmapBytes, bitmapBytes / 1048576.0);
}

// The contenders of bench::SnapshotParts in the order of their samples.
enum Part { Whole, Copy, Writer, Flushed, FileFlushedOnly, Unflushed };

void PrintParts(const std::vector<bench::Samples>& samples, const std::string& zone, bench::Stability& stability) {
    const auto& whole = samples[Whole].wallMs;
    const auto& copy = samples[Copy].wallMs;
    const auto& writer = samples[Writer].wallMs;
    std::vector<double> rest;
    for (std::size_t i = 0; i < whole.size(); ++i) rest.push_back(whole[i] - copy[i] - writer[i]);
    const bench::Spread toWriter = bench::Summarize(bench::Ratios(whole, writer));
    const bench::Spread toCopy = bench::Summarize(bench::Ratios(whole, copy));
    const auto row = [](const char* name, const std::vector<double>& values, int decimals, const char* unit) {
        std::printf("    %-42s %s%s\n", name, bench::SpreadText(bench::Summarize(values), decimals).c_str(), unit);
    };
    std::printf("  %s, %zu rounds; wall clock, median [interquartile range] min-max of the per-round figure\n",
                zone.c_str(), whole.size());
    row("whole snapshot", whole, 1, " ms");
    row("screen copy alone", copy, 1, " ms");
    row("PNG writer alone (to memory)", writer, 1, " ms");
    row("the rest: whole - copy - writer", rest, 1, " ms");
    std::printf("    %-42s %s\n", "whole / writer alone", bench::SpreadText(toWriter, 3).c_str());
    std::printf("    %-42s %s\n", "whole / screen copy", bench::SpreadText(toCopy, 3).c_str());
    std::printf("    %-42s whole %.0f, copy %.0f, writer %.0f ms\n", "thread CPU medians (in Wine's 10 ms ticks)",
                bench::Summarize(samples[Whole].cpuMs).median, bench::Summarize(samples[Copy].cpuMs).median,
                bench::Summarize(samples[Writer].cpuMs).median);
    stability.Add(zone + "  whole / writer alone", toWriter.median);
    stability.Add(zone + "  whole / screen copy", toCopy.median);
}

int Zone(TForm1& form, int width, int height, bench::Schedule schedule) {
    PaintScreen(width, height);
    const std::wstring folder = BenchFolder();
    form.Capture.CaptureFolder = folder;
    form.Capture.CaptureRect = {0, 0, width, height};
    bench::RemoveCaptures(folder);
    const std::string zone = "zone " + std::to_string(width) + "x" + std::to_string(height);
    std::printf("%s, desktop-like picture on the screen\n", zone.c_str());
    PrintPeakMemory(form, width, height);

    // The parts work on the very pixels the snapshot reads.
    bench::SnapshotParts parts(form, width, height, folder);
    if (!parts.CopyScreen()) {
        std::fprintf(stderr, "the screen copy failed\n");
        return 1;
    }
    parts.PrintFileSize();

    bench::Stability stability;
    for (int pass = 1; pass <= schedule.passes; ++pass) {
        bench::DurabilityRounds durability;
        const std::vector<bench::Samples> samples = bench::Interleave(parts.Contenders(durability), schedule.plan);
        std::printf("\nPass %d of %d: the six in turn\n", pass, schedule.passes);
        PrintParts(samples, zone, stability);
        bench::PrintDurability(zone, durability, std::span(samples).subspan(Flushed, bench::FlushContenderCount),
                               "whole snapshot", samples[Whole].wallMs, stability);
        std::fflush(stdout);
    }
    stability.Print("Stability: each pass's median");
    return 0;
}

int Presses(TForm1& form, int width, int height, bench::Content content, bench::Schedule schedule) {
    PaintScreen(width, height, content);
    const std::wstring folder = BenchFolder();
    form.Capture.CaptureFolder = folder;
    form.Capture.CaptureRect = {0, 0, width, height};
    form.CheckBox1.SetChecked(false);
    bench::RemoveCaptures(folder);
    const std::string zone = "zone " + std::to_string(width) + "x" + std::to_string(height) + ", " + bench::Name(content);
    std::printf("%s picture on the screen\n", zone.c_str());
    bench::Stability stability;
    for (int pass = 1; pass <= schedule.passes; ++pass) {
        bench::ProcessCpu cpu;
        const std::vector<bench::Samples> samples =
            bench::Interleave(bench::PressContenders(form, width, height, folder, cpu), schedule.plan);
        std::printf("\nPass %d of %d: the five in turn\n", pass, schedule.passes);
        bench::PrintPressPass(samples, cpu, zone, stability);
        std::fflush(stdout);
    }
    stability.Print("Stability: each pass's median");
    return 0;
}

int Leaks(TForm1& form, int count) {
    std::wstring& CaptureFolder = form.Capture.CaptureFolder;
    ui::TRect& CaptureRect = form.Capture.CaptureRect;
    std::int32_t& CaptureCount = form.Capture.CaptureCount;
    CaptureFolder = BenchFolder();
    CaptureRect = {10, 10, 210, 110};
    bench::RemoveCaptures(CaptureFolder);
    CaptureCount = 0;
    form.Button3Click(form.Button3);  // first use: lazily loaded code and caches
    ui::WaitForBackgroundJobs();
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const SIZE_T memoryBefore = Memory().PagefileUsage;
    for (int i = 0; i < count; ++i) form.Button3Click(form.Button3);
    ui::WaitForBackgroundJobs();
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const SIZE_T memoryAfter = Memory().PagefileUsage;
    bench::RemoveCaptures(CaptureFolder);
    std::printf("%d snapshots: GDI objects %lu -> %lu, private memory %.1f KiB -> %.1f KiB (last number %d)\n", count,
                gdiBefore, gdiAfter, memoryBefore / 1024.0, memoryAfter / 1024.0, CaptureCount);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    if (argc == 3 && std::string(argv[1]) == "--leaks") return Leaks(form, std::atoi(argv[2]));
    if (argc >= 5 && argc <= 8 && std::string(argv[1]) == "--presses") {
        const std::string content = argv[4];
        const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 5);
        if ((content == "desktop" || content == "photo") && schedule)
            return Presses(form, std::atoi(argv[2]), std::atoi(argv[3]),
                           content == "photo" ? bench::Content::Photo : bench::Content::Desktop, *schedule);
    }
    if (argc >= 3 && argc <= 6)
        if (const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 3))
            return Zone(form, std::atoi(argv[1]), std::atoi(argv[2]), *schedule);
    std::fprintf(stderr, "usage: snapshot_benchmark WIDTH HEIGHT [ROUNDS [SECONDS [PASSES]]] | --leaks COUNT\n"
                         "       snapshot_benchmark --presses WIDTH HEIGHT desktop|photo [ROUNDS [SECONDS [PASSES]]]\n");
    return 2;
}
