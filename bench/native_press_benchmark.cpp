// The native program's press of "Prendre un cliché" (bench/press_timing.h) on the
// whole screen of $DISPLAY, a private 24-bit X server showing a desktop-like or a
// photo-like picture: when the window answers again against the screen copy alone,
// when the file is complete against the snapshot written inside the press, a burst of
// ten presses against ten such snapshots. All take turns, round after round, on the
// wall clock.
//
//   native_press_benchmark FOLDER picture|photo [ROUNDS [SECONDS [PASSES]]]
//       snapshots go into FOLDER; at least ROUNDS rounds and more until SECONDS have
//       passed, PASSES times; defaults 15 rounds, 10 s, 3 passes
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/main_form.h"
#include "interleave.h"
#include "press_timing.h"
#include "report.h"
#include "schedule.h"
#include "screen_content.h"
#include "snapshot_setup.h"
#include "ui/application.h"

int main(int argc, char** argv) {
    const std::string content = argc > 2 ? argv[2] : "";
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 3);
    if (argc < 3 || argc > 6 || (content != "picture" && content != "photo") || !schedule) {
        std::fprintf(stderr, "usage: native_press_benchmark FOLDER picture|photo [ROUNDS [SECONDS [PASSES]]]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    const bench::ScreenSize size = bench::ScreenSizeOfDisplay();
    const bench::ScreenContent shown = content == "photo" ? bench::ScreenContent::Photo : bench::ScreenContent::Picture;
    const bench::ShownContent screen(shown, size.width);
    bench::SetUpSnapshots(form, folder, size.width, size.height);
    const std::string zone = "zone " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", " + content;
    std::printf("%s: the whole screen of a private 24-bit X server showing a %s; files in %s; %u processor threads\n",
                zone.c_str(), bench::Describe(shown).c_str(), folder.c_str(), std::thread::hardware_concurrency());
    bench::Stability stability;
    for (int pass = 1; pass <= schedule->passes; ++pass) {
        bench::ProcessCpu cpu;
        const std::vector<bench::Samples> samples = bench::Interleave(
            bench::PressContenders(form, static_cast<int>(size.width), static_cast<int>(size.height), folder, cpu),
            schedule->plan);
        std::printf("\nPass %d of %d: the five in turn\n", pass, schedule->passes);
        bench::PrintPressPass(samples, cpu, zone, stability);
        std::fflush(stdout);
    }
    stability.Print("Stability: each pass's median");
    return 0;
}
