// What the memory of saved pictures holds and costs after a long day: 5,000 saved
// pictures of a zone of 1920 × 1080 (watch::SavedPictures), each a desktop picture with
// a slide of its own painted over most of it. Prints the bytes kept against the whole
// summaries they stand for, then times, against the summary of one frame (which every
// look that copies costs), the search of a settled picture among them: a new slide
// (compared with every saved picture, 16 whole and the rest coarse), and the oldest
// slide kept shown again (found last). The three take turns, round after round; each
// ratio is the median of the per-round ratios on the thread's CPU time.
//
//   saved_pictures_benchmark [ROUNDS [SECONDS [PASSES]]]    defaults: 15 rounds, 10 s, 3 passes
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "images.h"
#include "interleave.h"
#include "report.h"
#include "schedule.h"
#include "statistics.h"
#include "watch/saved_pictures.h"

namespace {

constexpr int SavedCount = 5000;
constexpr std::uint32_t Width = 1920, Height = 1080;

// The desktop's summary with slide `number` over most of it: blocks of its own in the
// middle, drawn from the number, as the text of a slide.
watch::PictureSummary Slide(const watch::PictureSummary& desktop, int number) {
    watch::PictureSummary slide = desktop;
    std::uint32_t state = static_cast<std::uint32_t>(number) * 2654435761u + 1;
    for (std::uint32_t row = 10; row < slide.Rows - 10; ++row)
        for (std::uint32_t column = 20; column < slide.Columns - 20; ++column) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            slide.Blocks[std::size_t{row} * slide.Columns + column] = static_cast<std::uint16_t>(8000 + state % 8000);
        }
    return slide;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 1);
    if (!schedule || argc > 4) {
        std::fprintf(stderr, "usage: saved_pictures_benchmark [ROUNDS [SECONDS [PASSES]]]\n");
        return 2;
    }
    const auto [plan, passes] = *schedule;
    const bench::Image image = bench::MakeImage(bench::Content::Desktop, Width, Height);
    const watch::Picture picture{Width, Height, image.bgrx.data(), static_cast<std::ptrdiff_t>(Width) * 4};
    watch::PictureSummary desktop;
    watch::Summarize(picture, desktop);

    watch::SavedPictures saved;
    for (int number = 0; number < SavedCount; ++number) saved.Add(Slide(desktop, number));
    const std::size_t whole = SavedCount * (sizeof desktop + desktop.Blocks.size() * sizeof desktop.Blocks[0]);
    std::printf("%d saved pictures of %u x %u: %zu kept, %.1f MiB held (whole summaries: %.1f MiB, %.1f%%)\n",
                SavedCount, Width, Height, saved.Count(), saved.Bytes() / 1048576.0, whole / 1048576.0,
                100.0 * static_cast<double>(saved.Bytes()) / static_cast<double>(whole));

    const watch::PictureSummary fresh = Slide(desktop, SavedCount), oldest = Slide(desktop, 0);
    watch::PictureSummary summary;
    bool right = true;
    const std::vector<bench::Contender> contenders{
        {[&] { watch::Summarize(picture, summary); }},
        {[&] { right = right && !saved.Hold(fresh, {}); }},
        {[&] { right = right && saved.Hold(oldest, {}); }},
    };
    bench::Stability stability;
    for (int pass = 1; pass <= passes; ++pass) {
        std::printf("\nPass %d of %d: a frame's summary, the search for a new slide and for the oldest, in turn\n",
                    pass, passes);
        std::printf("  clock: thread CPU time; times are medians in ms; ratios: median of the per-round ratio "
                    "[interquartile range] min-max\n");
        const std::vector<bench::Samples> samples = bench::Interleave(contenders, plan);
        const auto& summaryMs = samples[0].cpuMs;
        const bench::Spread newRatio = bench::Summarize(bench::Ratios(samples[1].cpuMs, summaryMs));
        const bench::Spread oldRatio = bench::Summarize(bench::Ratios(samples[2].cpuMs, summaryMs));
        std::printf("  rounds %zu  summary %.3f  new slide %.3f  oldest slide %.3f\n", summaryMs.size(),
                    bench::Summarize(summaryMs).median, bench::Summarize(samples[1].cpuMs).median,
                    bench::Summarize(samples[2].cpuMs).median);
        std::printf("  new/summary %s  oldest/summary %s\n", bench::SpreadText(newRatio, 3).c_str(),
                    bench::SpreadText(oldRatio, 3).c_str());
        stability.Add("new slide/summary", newRatio.median);
        stability.Add("oldest slide/summary", oldRatio.median);
        std::fflush(stdout);
    }
    if (!right) std::printf("  (the search went wrong)\n");
    stability.Print("Stability: each pass's median ratio, thread CPU time");
}
