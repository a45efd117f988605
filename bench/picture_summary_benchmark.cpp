// What watching the zone costs in computing, against a plain copy of the same frame:
// the summary of a frame (watch::Summarize), and the comparison of two summaries of the
// same picture (watch::ShowSamePicture, which then reads every block), on 32-bit frames
// of 1920 × 1080 and 3840 × 2160. memcpy of the frame into a buffer of the same size is
// the yardstick: less than any screen copy costs.
//
// The three take turns, round after round (at least ROUNDS, and more until SECONDS
// have passed); each ratio is the median of the per-round ratios on the thread's CPU
// time. The whole measurement is repeated PASSES times to show how far those medians
// move.
//
//   picture_summary_benchmark [ROUNDS [SECONDS [PASSES]]]    defaults: 15 rounds, 10 s, 3 passes
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "images.h"
#include "interleave.h"
#include "report.h"
#include "schedule.h"
#include "watch/picture_comparison.h"
#include "watch/picture_summary.h"

namespace {

using bench::Samples;

struct Measured {
    std::string name;
    std::vector<Samples> samples;  // memcpy, summary, comparison
};

Measured Measure(std::uint32_t width, std::uint32_t height, bench::Plan plan) {
    const bench::Image image = bench::MakeImage(bench::Content::Desktop, width, height);
    const watch::Picture picture{width, height, image.bgrx.data(), static_cast<std::ptrdiff_t>(width) * 4};
    // Outputs kept from round to round, as the watcher keeps them.
    std::vector<std::uint8_t> copy(image.bgrx.size());
    watch::PictureSummary summary, earlier;
    watch::Summarize(picture, earlier);
    bool same = true;
    const std::vector<bench::Contender> contenders{
        {[&] { std::memcpy(copy.data(), image.bgrx.data(), image.bgrx.size()); }},
        {[&] { watch::Summarize(picture, summary); }},
        {[&] { same = same && watch::ShowSamePicture(earlier, summary, watch::Tolerance::Encoding); }},
    };
    Measured measured{std::to_string(width) + "x" + std::to_string(height), bench::Interleave(contenders, plan)};
    if (!same || copy != image.bgrx) std::printf("  (the comparison or the copy went wrong)\n");
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 1);
    if (!schedule || argc > 4) {
        std::fprintf(stderr, "usage: picture_summary_benchmark [ROUNDS [SECONDS [PASSES]]]\n");
        return 2;
    }
    const auto [plan, passes] = *schedule;
    bench::Stability stability;
    for (int pass = 1; pass <= passes; ++pass) {
        std::printf("\nPass %d of %d: memcpy, summary and comparison in turn, at least %d rounds and %.0f s a size\n",
                    pass, passes, plan.rounds, plan.seconds);
        std::printf("  clock: thread CPU time; times are medians in ms; ratios: median of the per-round ratio "
                    "[interquartile range] min-max\n");
        std::printf("  %-10s %6s %8s %8s %8s  %-30s %-30s\n", "frame", "rounds", "memcpy", "summary", "compare",
                    "summary/memcpy", "compare/memcpy");
        for (auto [width, height] : {std::pair{1920u, 1080u}, std::pair{3840u, 2160u}}) {
            const Measured m = Measure(width, height, plan);
            const auto& memcpyMs = m.samples[0].cpuMs;
            const auto& summaryMs = m.samples[1].cpuMs;
            const auto& compareMs = m.samples[2].cpuMs;
            const bench::Spread summaryRatio = bench::Summarize(bench::Ratios(summaryMs, memcpyMs));
            const bench::Spread compareRatio = bench::Summarize(bench::Ratios(compareMs, memcpyMs));
            std::printf("  %-10s %6zu %8.3f %8.3f %8.3f  %-30s %-30s\n", m.name.c_str(), memcpyMs.size(),
                        bench::Summarize(memcpyMs).median, bench::Summarize(summaryMs).median,
                        bench::Summarize(compareMs).median, bench::SpreadText(summaryRatio, 3).c_str(),
                        bench::SpreadText(compareRatio, 3).c_str());
            stability.Add(m.name + "  summary/memcpy", summaryRatio.median);
            stability.Add(m.name + "  compare/memcpy", compareRatio.median);
            std::fflush(stdout);
        }
    }
    stability.Print("Stability: each pass's median ratio, thread CPU time");
}
