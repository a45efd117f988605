// The native program's whole snapshot (screen copy through MIT-SHM, PNG, staged file
// flushed and renamed: TForm1::Button3Click with the sound off) against its parts on
// the same pixels: the screen copy into a fresh bitmap as the snapshot makes one, the
// screen copy into a bitmap kept from round to round, the PNG writer alone into
// memory, and the staged file with and without the flush. The zone is the whole screen
// of $DISPLAY (a private 24-bit X server), which shows a desktop-like picture as its
// background, and if asked real application windows over it. All take turns, round after round, on the wall clock: the screen copy is
// the X server's work and the flush is the disk's, which the thread's CPU time misses.
//
//   native_snapshot_benchmark FOLDER picture|windows [ROUNDS [SECONDS [PASSES]]]
//       snapshots go into FOLDER (which says on which disk); at least ROUNDS rounds and
//       more until SECONDS have passed, PASSES times; defaults 15 rounds, 10 s, 3 passes
//   native_snapshot_benchmark FOLDER picture|windows --only-snapshots COUNT
//       COUNT whole snapshots and nothing else, for a profiler to look at
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "durability.h"
#include "interleave.h"
#include "page_faults.h"
#include "report.h"
#include "screen_content.h"
#include "screen_copy_counter.h"
#include "snapshot/bitmap_image.h"
#include "snapshot/png_writer.h"
#include "statistics.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/screen.h"
#include "ui/utf8.h"

namespace {

namespace fs = std::filesystem;

class CountingSink : public png::ByteSink {
public:
    void Write(const std::uint8_t*, std::size_t size) override { bytes += size; }
    std::size_t bytes = 0;
};

void RemoveCaptures(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("Capture")) fs::remove(entry.path());
}

bool CopyScreen(ui::TBitmap& bitmap) {
    const auto screen = ui::GetDC();
    return ui::BitBlt(bitmap, 0, 0, bitmap.Width(), bitmap.Height(), *screen, 0, 0, ui::RasterOp::SrcCopy);
}


// The contenders in the order of their samples.
enum Part { Whole, FreshCopy, KeptCopy, Writer, Flushed, Unflushed, PartCount };

// Each contender's minor page faults, round by round (warm-up rounds first).
using FaultRounds = std::vector<std::vector<double>>;

bench::Contender CountingFaults(bench::Contender contender, std::vector<double>& faults) {
    return {[run = std::move(contender.run), &faults] {
                const long before = bench::MinorPageFaults();
                run();
                faults.push_back(static_cast<double>(bench::MinorPageFaults() - before));
            },
            std::move(contender.tidy)};
}

void PrintPass(const std::vector<bench::Samples>& samples, const FaultRounds& faults, const std::string& zone,
               bench::Stability& stability) {
    const auto wall = [&](Part part) { return samples[part].wallMs; };
    std::vector<double> rest;
    for (std::size_t i = 0; i < wall(Whole).size(); ++i)
        rest.push_back(wall(Whole)[i] - wall(FreshCopy)[i] - wall(Flushed)[i]);
    std::printf("  %s, %zu rounds; wall clock, median [interquartile range] min-max of the per-round figure;\n"
                "  thread CPU time and minor page faults of the benchmark's thread: medians\n",
                zone.c_str(), wall(Whole).size());
    const char* const names[PartCount] = {"whole snapshot (Button3Click)", "screen copy, fresh bitmap",
                                          "screen copy, kept bitmap", "PNG writer alone (to memory)",
                                          "staged file, flushed (as the program)", "staged file, not flushed"};
    for (int part = 0; part < PartCount; ++part) {
        const std::vector<double> timedFaults(faults[part].begin() + bench::WarmUpRounds, faults[part].end());
        std::printf("    %-40s %-32s cpu %6.1f ms  faults %6.0f\n", names[part],
                    (bench::SpreadText(bench::Summarize(samples[part].wallMs), 1) + " ms").c_str(),
                    bench::Summarize(samples[part].cpuMs).median, bench::Summarize(timedFaults).median);
    }
    std::printf("    %-40s %s ms\n", "whole - fresh copy - flushed file", bench::SpreadText(bench::Summarize(rest), 1).c_str());
    const auto ratio = [&](const char* name, Part a, Part b) {
        const bench::Spread spread = bench::Summarize(bench::Ratios(wall(a), wall(b)));
        std::printf("    %-40s %s\n", name, bench::SpreadText(spread, 3).c_str());
        stability.Add(zone + "  " + name, spread.median);
    };
    ratio("whole / writer alone", Whole, Writer);
    ratio("whole / flushed file", Whole, Flushed);
    ratio("fresh copy / kept copy", FreshCopy, KeptCopy);
    ratio("flushed / not flushed file", Flushed, Unflushed);
}

int Run(const fs::path& folder, bench::ScreenContent content, bench::Plan plan, int passes) {
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    form.CheckBox1.SetChecked(false);
    const bench::ScreenSize size = bench::ScreenSizeOfDisplay();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    const bench::ShownContent shown(content, size.width);
    fs::create_directories(folder);
    RemoveCaptures(folder);
    form.Capture.CaptureFolder = ui::WideFromUtf8(fs::absolute(folder).string());
    form.Capture.CaptureRect = {0, 0, width, height};
    const std::string zone = "zone " + std::to_string(width) + "x" + std::to_string(height);
    std::printf("%s: the whole screen of a private 24-bit X server showing %s; files in %s\n", zone.c_str(),
                bench::Describe(content).c_str(), folder.c_str());

    ui::TBitmap kept;
    kept.SetWidth(width);
    kept.SetHeight(height);
    if (!CopyScreen(kept)) {
        std::fprintf(stderr, "the screen copy failed\n");
        return 1;
    }
    std::vector<png::PaletteEntry> palette;
    const png::Image bits = PngImageOf(kept.Bits(), palette);
    CountingSink file;
    png::WritePng(bits, file);
    std::printf("  PNG file %.0f KiB (%.3f bytes a pixel)\n", file.bytes / 1024.0, double(file.bytes) / (width * height));

    const bench::ScreenCopyCounts before = bench::ScreenCopiesSoFar();
    int wholeSnapshots = 0;
    bench::Stability stability;
    for (int pass = 1; pass <= passes; ++pass) {
        bench::DurabilityRounds durability;
        FaultRounds faults(PartCount);
        std::vector<bench::Contender> contenders{
            {[&] {
                 form.Capture.CaptureCount = 0;
                 form.Button3Click(form.Button3);
                 ++wholeSnapshots;
             },
             [&] { RemoveCaptures(folder); }},
            {[&] {
                 ui::TBitmap fresh;
                 fresh.SetWidth(width);
                 fresh.SetHeight(height);
                 CopyScreen(fresh);
             }},
            {[&] { CopyScreen(kept); }},
            {[&] {
                 CountingSink sink;
                 png::WritePng(bits, sink);
             }},
        };
        for (bench::Contender& contender : bench::FlushContenders(bits, folder, durability))
            contenders.push_back(std::move(contender));
        for (int part = 0; part < PartCount; ++part)
            contenders[part] = CountingFaults(std::move(contenders[part]), faults[part]);
        const std::vector<bench::Samples> samples = bench::Interleave(contenders, plan);

        std::printf("\nPass %d of %d: the six in turn\n", pass, passes);
        PrintPass(samples, faults, zone, stability);
        durability.flushedMs = samples[Flushed].wallMs;
        durability.unflushedMs = samples[Unflushed].wallMs;
        durability.wholeMs = samples[Whole].wallMs;
        bench::PrintDurability(zone, "whole snapshot", durability, stability);
        std::fflush(stdout);
    }
    const bench::ScreenCopyCounts after = bench::ScreenCopiesSoFar();
    // Each whole snapshot copies the screen once; so do the two copy contenders.
    std::printf("\nScreen copies through MIT-SHM (XShmGetImage): %ld, through the X connection (XGetSubImage): %ld, "
                "for %d whole snapshots and as many of each copy alone\n",
                after.shared - before.shared, after.connection - before.connection, wholeSnapshots);
    stability.Print("Stability: each pass's median");
    return 0;
}

}  // namespace

// Whole snapshots alone, one after the other, each file removed once it is written.
int OnlySnapshots(const fs::path& folder, bench::ScreenContent content, int count) {
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    form.CheckBox1.SetChecked(false);
    const bench::ScreenSize size = bench::ScreenSizeOfDisplay();
    const bench::ShownContent shown(content, size.width);
    fs::create_directories(folder);
    RemoveCaptures(folder);
    form.Capture.CaptureFolder = ui::WideFromUtf8(fs::absolute(folder).string());
    form.Capture.CaptureRect = {0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)};
    for (int i = 0; i < count; ++i) {
        form.Button3Click(form.Button3);
        RemoveCaptures(folder);
    }
    return 0;
}

int main(int argc, char** argv) {
    const std::string content = argc > 2 ? argv[2] : "";
    const bench::ScreenContent shown = content == "windows" ? bench::ScreenContent::Windows : bench::ScreenContent::Picture;
    const bool known = content == "picture" || content == "windows";
    if (known && argc == 5 && std::string(argv[3]) == "--only-snapshots" && std::atoi(argv[4]) > 0)
        return OnlySnapshots(argv[1], shown, std::atoi(argv[4]));
    const bench::Plan plan{argc > 3 ? std::atoi(argv[3]) : 15, argc > 4 ? std::atof(argv[4]) : 10.0};
    const int passes = argc > 5 ? std::atoi(argv[5]) : 3;
    if (argc < 3 || argc > 6 || !known || plan.rounds < 1 || passes < 1) {
        std::fprintf(stderr, "usage: native_snapshot_benchmark FOLDER picture|windows [ROUNDS [SECONDS [PASSES]]]\n"
                             "       native_snapshot_benchmark FOLDER picture|windows --only-snapshots COUNT\n");
        return 2;
    }
    return Run(argv[1], shown, plan, passes);
}
