// What putting a snapshot file on the disk costs natively (fsync of the file before
// the rename, fsync of its folder after it): desktop-like snapshots at 1920 x 1080 and
// 3840 x 2160, written with both, with the file's alone and with neither, taking
// turns (at least ROUNDS, and more until SECONDS have passed), into FOLDER (which says
// on which disk and file system); PASSES times.
//
//   durability_benchmark FOLDER [ROUNDS [SECONDS [PASSES]]]   defaults: 15 rounds, 10 s, 3 passes
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "durability.h"
#include "images.h"
#include "interleave.h"
#include "report.h"
#include "schedule.h"

int main(int argc, char** argv) {
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 2);
    if (argc < 2 || argc > 5 || !schedule) {
        std::fprintf(stderr, "usage: durability_benchmark FOLDER [ROUNDS [SECONDS [PASSES]]]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    bench::Stability stability;
    for (int pass = 1; pass <= schedule->passes; ++pass) {
        std::printf("\nPass %d of %d: the same file flushed with its name, alone and not at all in turn, in %s\n", pass,
                    schedule->passes, folder.c_str());
        for (auto [width, height] : {std::pair{1920u, 1080u}, std::pair{3840u, 2160u}}) {
            const bench::Image image = bench::MakeImage(bench::Content::Desktop, width, height);
            const png::Image bits = bench::PngImage(image);
            bench::DurabilityRounds measured;
            const auto samples = bench::Interleave(bench::FlushContenders(bits, folder, measured), schedule->plan);
            // Natively there is no screen copy yet: the flush is weighed against the
            // whole flushed write of the file.
            bench::PrintDurability("desktop " + std::to_string(width) + "x" + std::to_string(height), measured,
                                   samples, "flushed file", samples[0].wallMs, stability);
            std::fflush(stdout);
        }
    }
    stability.Print("Stability: each pass's median");
}
