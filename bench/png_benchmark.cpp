// How fast our PNG writer is against the floor (zlib alone on rows already
// converted and filtered) and against libpng set up to write the same file, and how
// much memory it takes while writing.
//
// The three take turns on the same image, round after round (at least ROUNDS, and
// more until SECONDS have passed); each comparison is the median of the per-round
// ratios, on the thread's CPU time (then the same rounds on the wall clock, as a
// cross-check). The whole measurement is repeated PASSES times to show how far those
// medians move. ONLY keeps the images whose name contains it ("desktop 1920x1080").
//
//   png_benchmark [ROUNDS [SECONDS [PASSES [ONLY]]]]    defaults: 15 rounds, 10 s, 3 passes
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "images.h"
#include "interleave.h"
#include "libpng_writer.h"
#include "memory_meter.h"
#include "report.h"
#include "schedule.h"
#include "snapshot/png_writer.h"
#include "zlib_floor.h"

namespace {

using bench::Content;
using bench::Samples;

struct Subject {
    std::string name;
    bench::Image image;
};

class BufferSink : public png::ByteSink {
public:
    void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    std::vector<std::uint8_t> bytes;
};

// What the writer should need at most: two rows, zlib's state for these settings
// (window and hash tables of 128 KiB each, about 6 KiB more) and the 64 KiB IDAT buffer.
std::size_t BudgetBytes(const bench::Image& image) {
    return 2 * (1 + std::size_t{image.width} * 3) + (std::size_t{1} << 17) + (std::size_t{1} << 17) + 6 * 1024 + 65535;
}

void PrintMemory(const std::vector<Subject>& subjects) {
    std::printf("Memory: heap in use while writing, above what was in use before (whole process, zlib's included)\n");
    std::printf("  %-18s %9s %9s %12s %12s %12s  %s\n", "image", "PNG KiB", "floor KiB", "ours peak", "budget",
                "libpng peak", "same bytes as libpng");
    for (const Subject& subject : subjects) {
        // Room for the whole file first: the output is not the writer's memory.
        BufferSink ours;
        ours.bytes.reserve(subject.image.bgrx.size());
        meter::ResetPeak();
        png::WritePng(bench::PngImage(subject.image), ours);
        const std::size_t oursPeak = meter::PeakAboveStart();
        std::vector<std::uint8_t> theirs;
        theirs.reserve(subject.image.bgrx.size());
        meter::ResetPeak();
        bench::WriteWithLibpng(subject.image, theirs);
        const std::size_t theirPeak = meter::PeakAboveStart();
        const std::size_t floorBytes = bench::DeflateLikeTheWriter(bench::SubFilteredRows(
            subject.image.bgrx.data(), std::ptrdiff_t{subject.image.width} * 4, subject.image.width, subject.image.height));
        std::printf("  %-18s %9.0f %9.0f %8.0f KiB %8.0f KiB %8.0f KiB  %s\n", subject.name.c_str(),
                    ours.bytes.size() / 1024.0, floorBytes / 1024.0, oursPeak / 1024.0,
                    BudgetBytes(subject.image) / 1024.0, theirPeak / 1024.0, ours.bytes == theirs ? "yes" : "no");
    }
}

// The samples of one image: floor, ours, libpng.
struct Measured {
    const Subject* subject;
    std::vector<Samples> samples;
};

Measured Measure(const Subject& subject, bench::Plan plan) {
    const bench::Image& image = subject.image;
    const std::vector<std::uint8_t> rows =
        bench::SubFilteredRows(image.bgrx.data(), std::ptrdiff_t{image.width} * 4, image.width, image.height);
    const png::Image bits = bench::PngImage(image);
    // Outputs kept from round to round, so that no contender pays for fresh pages.
    BufferSink ours;
    std::vector<std::uint8_t> theirs;
    const std::vector<bench::Contender> contenders{  // in the order of Measured::samples
        {[&] { bench::DeflateLikeTheWriter(rows); }},
        {[&] { png::WritePng(bits, ours); }, [&] { ours.bytes.clear(); }},
        {[&] { bench::WriteWithLibpng(image, theirs); }, [&] { theirs.clear(); }},
    };
    return {&subject, bench::Interleave(contenders, plan)};
}

void PrintTable(const std::vector<Measured>& pass, std::vector<double> Samples::*clock, const char* clockName,
                bench::Stability& stability) {
    std::printf("  clock: %s; times are medians in ms; ratios: median of the per-round ratio [interquartile range] min-max\n",
                clockName);
    std::printf("  %-18s %6s %9s %9s %9s  %-34s %-34s\n", "image", "rounds", "floor", "ours", "libpng", "ours/floor",
                "ours/libpng");
    for (const Measured& m : pass) {
        const auto& floor = m.samples[0].*clock;
        const auto& ours = m.samples[1].*clock;
        const auto& libpng = m.samples[2].*clock;
        const bench::Spread vsFloor = bench::Summarize(bench::Ratios(ours, floor));
        const bench::Spread vsLibpng = bench::Summarize(bench::Ratios(ours, libpng));
        std::printf("  %-18s %6zu %9.1f %9.1f %9.1f  %-34s %-34s\n", m.subject->name.c_str(), floor.size(),
                    bench::Summarize(floor).median, bench::Summarize(ours).median, bench::Summarize(libpng).median,
                    bench::SpreadText(vsFloor, 3).c_str(), bench::SpreadText(vsLibpng, 3).c_str());
        stability.Add(m.subject->name + "  ours/floor", vsFloor.median);
        stability.Add(m.subject->name + "  ours/libpng", vsLibpng.median);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 1);
    if (!schedule || argc > 5) {
        std::fprintf(stderr, "usage: png_benchmark [ROUNDS [SECONDS [PASSES [ONLY]]]]\n");
        return 2;
    }
    const auto [plan, passes] = *schedule;
    const std::string only = argc > 4 ? argv[4] : "";

    std::vector<Subject> subjects;
    for (auto [width, height] : {std::pair{1920u, 1080u}, std::pair{3840u, 2160u}})
        for (Content content : {Content::Desktop, Content::Photo, Content::Flat}) {
            std::string name = bench::Name(content) + " " + std::to_string(width) + "x" + std::to_string(height);
            if (name.find(only) != std::string::npos)
                subjects.push_back({std::move(name), bench::MakeImage(content, width, height)});
        }
    PrintMemory(subjects);

    bench::Stability cpuStability, wallStability;
    for (int pass = 1; pass <= passes; ++pass) {
        std::vector<Measured> measured;
        for (const Subject& subject : subjects) measured.push_back(Measure(subject, plan));
        std::printf("\nPass %d of %d: floor, ours and libpng in turn, at least %d rounds and %.0f s an image\n", pass,
                    passes, plan.rounds, plan.seconds);
        PrintTable(measured, &Samples::cpuMs, "thread CPU time", cpuStability);
        PrintTable(measured, &Samples::wallMs, "wall clock (cross-check)", wallStability);
        std::fflush(stdout);
    }
    cpuStability.Print("Stability: each pass's median ratio, thread CPU time");
    wallStability.Print("Stability: each pass's median ratio, wall clock");
}
