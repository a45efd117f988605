// The native program's whole snapshot (screen copy through MIT-SHM, PNG, staged file
// flushed and renamed: TForm1::Button3Click with the sound off) against its parts on
// the same pixels: the screen copy into a fresh bitmap as the snapshot makes one, the
// screen copy into a bitmap kept from round to round, the PNG writer alone into
// memory, and the staged file with and without the flushes. The zone is the whole
// screen of $DISPLAY (a private 24-bit X server), which shows a desktop-like picture
// as its background, and if asked real application windows over it. All take turns,
// round after round, on the wall clock: the screen copy is the X server's work and
// the flush is the disk's, which the thread's CPU time misses.
//
//   native_snapshot_benchmark FOLDER picture|windows [ROUNDS [SECONDS [PASSES]]]
//       snapshots go into FOLDER (which says on which disk); at least ROUNDS rounds and
//       more until SECONDS have passed, PASSES times; defaults 15 rounds, 10 s, 3 passes
//   native_snapshot_benchmark FOLDER picture|windows --only-snapshots COUNT
//       COUNT whole snapshots and nothing else, for a profiler to look at
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "capture_files.h"
#include "durability.h"
#include "interleave.h"
#include "page_faults.h"
#include "report.h"
#include "schedule.h"
#include "screen_content.h"
#include "screen_copy_counter.h"
#include "snapshot_parts.h"
#include "snapshot_setup.h"
#include "statistics.h"
#include "ui/application.h"
#include "ui/background_jobs.h"
#include "ui/bitmap.h"

namespace {

namespace fs = std::filesystem;

// The contenders in the order of their samples: bench::SnapshotParts's, with the
// copy into a fresh bitmap before the one into the kept bitmap.
enum Part { Whole, FreshCopy, KeptCopy, Writer, Flushed, FileFlushedOnly, Unflushed, PartCount };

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
                                          "staged file, flushed (as the program)", "staged file, name not flushed",
                                          "staged file, not flushed"};
    for (int part = 0; part < PartCount; ++part) {
        std::printf("    %-40s %-32s cpu %6.1f ms  faults %6.0f\n", names[part],
                    (bench::SpreadText(bench::Summarize(samples[part].wallMs), 1) + " ms").c_str(),
                    bench::Summarize(samples[part].cpuMs).median,
                    bench::Summarize(bench::TimedRounds(faults[part])).median);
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

int Run(const fs::path& folder, bench::ScreenContent content, bench::Schedule schedule) {
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    const bench::ScreenSize size = bench::ScreenSizeOfDisplay();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    const bench::ShownContent shown(content, size.width);
    bench::SetUpSnapshots(form, folder, size.width, size.height);
    const std::string zone = "zone " + std::to_string(width) + "x" + std::to_string(height);
    std::printf("%s: the whole screen of a private 24-bit X server showing %s; files in %s\n", zone.c_str(),
                bench::Describe(content).c_str(), folder.c_str());

    bench::SnapshotParts parts(form, width, height, folder);
    if (!parts.CopyScreen()) {
        std::fprintf(stderr, "the screen copy failed\n");
        return 1;
    }
    parts.PrintFileSize();

    const bench::ScreenCopyCounts before = bench::ScreenCopiesSoFar();
    int wholeSnapshots = 0;
    bench::Stability stability;
    for (int pass = 1; pass <= schedule.passes; ++pass) {
        bench::DurabilityRounds durability;
        FaultRounds faults(PartCount);
        const bench::Contender freshCopy{[&] {
            ui::TBitmap fresh;
            fresh.SetWidth(width);
            fresh.SetHeight(height);
            bench::CopyScreen(fresh);
        }};
        std::vector<bench::Contender> contenders = parts.Contenders(durability);
        contenders.insert(contenders.begin() + FreshCopy, freshCopy);
        contenders[Whole].run = [whole = std::move(contenders[Whole].run), &wholeSnapshots] {
            whole();
            ++wholeSnapshots;
        };
        for (int part = 0; part < PartCount; ++part)
            contenders[part] = CountingFaults(std::move(contenders[part]), faults[part]);
        const std::vector<bench::Samples> samples = bench::Interleave(contenders, schedule.plan);

        std::printf("\nPass %d of %d: the seven in turn\n", pass, schedule.passes);
        PrintPass(samples, faults, zone, stability);
        bench::PrintDurability(zone, durability, std::span(samples).subspan(Flushed, bench::FlushContenderCount),
                               "whole snapshot", samples[Whole].wallMs, stability);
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

// Whole snapshots alone, one after the other, each file removed once it is written.
int OnlySnapshots(const fs::path& folder, bench::ScreenContent content, int count) {
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    const bench::ScreenSize size = bench::ScreenSizeOfDisplay();
    const bench::ShownContent shown(content, size.width);
    bench::SetUpSnapshots(form, folder, size.width, size.height);
    for (int i = 0; i < count; ++i) {
        form.Button3Click(form.Button3);
        ui::WaitForBackgroundJobs();
        bench::RemoveCaptures(folder);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string content = argc > 2 ? argv[2] : "";
    const bench::ScreenContent shown = content == "windows" ? bench::ScreenContent::Windows : bench::ScreenContent::Picture;
    const bool known = content == "picture" || content == "windows";
    if (known && argc == 5 && std::string(argv[3]) == "--only-snapshots" && std::atoi(argv[4]) > 0)
        return OnlySnapshots(argv[1], shown, std::atoi(argv[4]));
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 3);
    if (argc < 3 || argc > 6 || !known || !schedule) {
        std::fprintf(stderr, "usage: native_snapshot_benchmark FOLDER picture|windows [ROUNDS [SECONDS [PASSES]]]\n"
                             "       native_snapshot_benchmark FOLDER picture|windows --only-snapshots COUNT\n");
        return 2;
    }
    return Run(argv[1], shown, *schedule);
}
