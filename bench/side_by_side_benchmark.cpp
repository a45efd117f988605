// The native program side by side with two general screenshot tools, scrot and maim,
// on the same zone of the same private X server, which shows a desktop-like picture,
// and if asked real application windows over it: the time from the command to the
// finished file, and the file's size; for Orbalise also the time until its window
// answers again, the file being written in the background.
//
// Each tool is used as a person uses it: scrot and maim are started once per snapshot
// (`scrot -a X,Y,W,H FILE`, `maim -g WxH+X+Y FILE`), each with its default settings;
// Orbalise runs all along (its real main window, message loop and root-window key grab,
// in this process, with the folder and zone already chosen and the sound off) and each
// snapshot is a press of Ctrl+Alt+Shift+C, typed through XTest. A file is finished when
// the kernel reports it (inotify): closed after writing for scrot and maim, which write
// under the final name; moved in under its final name for Orbalise, which writes under
// a temporary name, flushes it to the disk and renames it. The three take turns, round
// after round, on the wall clock. Every file is decoded and compared with the zone's
// pixels (as a plain X GetImage reads them), so that sizes are compared on equal
// content. The program's window and the pointer are outside the zone.
//
//   side_by_side_benchmark FOLDER WIDTH HEIGHT picture|windows [ROUNDS [SECONDS [PASSES]]]
//       the zone is WIDTH x HEIGHT at the screen's top left, and the screen must be
//       wider than it by room for the window; files go into FOLDER; at least ROUNDS
//       rounds and more until SECONDS have passed, PASSES times; defaults 15, 10 s, 3
#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "clocks.h"
#include "folder_watch.h"
#include "interleave.h"
#include "main_thread.h"
#include "png_pixels.h"
#include "report.h"
#include "schedule.h"
#include "screen_content.h"
#include "screenshot_tool.h"
#include "snapshot_setup.h"
#include "snapshot_timer.h"
#include "statistics.h"
#include "ui/application.h"
#include "x_person.h"

namespace {

namespace fs = std::filesystem;

enum Tool { Scrot, Maim, Orbalise, ToolCount };
const char* const ToolNames[ToolCount] = {"scrot", "maim", "Orbalise (Ctrl+Alt+Shift+C)"};

struct Setup {
    fs::path folder;
    std::uint32_t width, height;  // the zone, at the screen's top left
    bench::ScreenContent content;
    bench::Schedule schedule;
};

// One pass's figures of each tool, round by round (warm-up rounds first where a
// contender records them itself).
struct PassFigures {
    std::vector<double> fileMs[ToolCount], exitMs[ToolCount], cpuMs[ToolCount];  // scrot's and maim's
    std::vector<double> bytes[ToolCount];
    std::vector<double> keyMs;  // when each key press was sent
    int decoded[ToolCount] = {}, matching[ToolCount] = {};
};

void Check(const fs::path& file, const bench::RgbPixels& zone, PassFigures& figures, Tool tool) {
    figures.bytes[tool].push_back(static_cast<double>(fs::file_size(file)));
    ++figures.decoded[tool];
    if (bench::DecodePng(file) == zone) ++figures.matching[tool];
    fs::remove(file);
}

fs::path OnlyCapture(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("Capture")) return entry.path();
    throw std::runtime_error("no Capture file in " + folder.string());
}

// `handler`: the snapshot handler's runs in this pass, warm-up rounds first.
void PrintPass(const PassFigures& f, const std::vector<bench::Samples>& samples,
               const std::vector<bench::HandlerRun>& handler, const std::string& zone, bench::Stability& stability) {
    const std::vector<double> fileMs[ToolCount] = {bench::TimedRounds(f.fileMs[Scrot]),
                                                   bench::TimedRounds(f.fileMs[Maim]), samples[Orbalise].wallMs};
    std::vector<double> handlerStarts, handlerMs, handlerCpuMs;
    for (const bench::HandlerRun& run : handler) {
        handlerStarts.push_back(run.startMs);
        handlerMs.push_back(run.wallMs);
        handlerCpuMs.push_back(run.cpuMs);
    }
    const std::vector<double> keyToHandler =
        bench::Differences(bench::TimedRounds(handlerStarts), bench::TimedRounds(f.keyMs));
    // The press is over, and the window answers again, once the handler returns; the
    // file is written in the background.
    std::vector<double> keyToAnswer;
    for (std::size_t i = 0; i < keyToHandler.size(); ++i)
        keyToAnswer.push_back(keyToHandler[i] + bench::TimedRounds(handlerMs)[i]);

    std::printf("  %s, %zu rounds; wall clock, median [interquartile range] min-max of the per-round figure\n",
                zone.c_str(), fileMs[Scrot].size());
    const auto row = [](const std::string& name, const std::vector<double>& values, int decimals, const char* unit) {
        std::printf("    %-52s %s%s\n", name.c_str(), bench::SpreadText(bench::Summarize(values), decimals).c_str(), unit);
    };
    for (const Tool tool : {Scrot, Maim}) {
        row(std::string(ToolNames[tool]) + ": start to finished file", fileMs[tool], 1, " ms");
        row(std::string(ToolNames[tool]) + ": start to exit", bench::TimedRounds(f.exitMs[tool]), 1, " ms");
        row(std::string(ToolNames[tool]) + ": the process's CPU time", bench::TimedRounds(f.cpuMs[tool]), 1, " ms");
    }
    row("Orbalise: key press to finished file", fileMs[Orbalise], 1, " ms");
    row("Orbalise: key press to answering window", keyToAnswer, 1, " ms");
    row("Orbalise: in the program, the snapshot (Button3Click)", bench::TimedRounds(handlerMs), 1, " ms");
    row("Orbalise: the snapshot's thread CPU time", bench::TimedRounds(handlerCpuMs), 1, " ms");
    row("Orbalise: key press to the snapshot's start", keyToHandler, 2, " ms");
    const auto ratio = [&](const std::string& name, const std::vector<double>& a, const std::vector<double>& b) {
        const bench::Spread spread = bench::Summarize(bench::Ratios(a, b));
        std::printf("    %-52s %s\n", name.c_str(), bench::SpreadText(spread, 3).c_str());
        stability.Add(zone + "  " + name, spread.median);
    };
    ratio("Orbalise / scrot, to finished file", fileMs[Orbalise], fileMs[Scrot]);
    ratio("Orbalise / maim, to finished file", fileMs[Orbalise], fileMs[Maim]);
    ratio("Orbalise answering / scrot's finished file", keyToAnswer, fileMs[Scrot]);
    ratio("Orbalise answering / maim's finished file", keyToAnswer, fileMs[Maim]);

    std::printf("    file sizes (median; each file decoded and compared with the zone's pixels):\n");
    for (int tool = 0; tool < ToolCount; ++tool) {
        const bench::Spread size = bench::Summarize(f.bytes[tool]);
        std::printf("      %-30s %9.0f bytes (%.1f KiB)%s; %d of %d files hold exactly the zone's pixels\n",
                    ToolNames[tool], size.median, size.median / 1024.0, size.min == size.max ? "" : ", sizes vary",
                    f.matching[tool], f.decoded[tool]);
    }
    const double orbalise = bench::Summarize(f.bytes[Orbalise]).median;
    for (const Tool tool : {Scrot, Maim}) {
        const double ratio = orbalise / bench::Summarize(f.bytes[tool]).median;
        std::printf("    %-52s %.3f (Orbalise's %.1f%% %s)\n",
                    ("Orbalise's file / " + std::string(ToolNames[tool]) + "'s").c_str(), ratio,
                    100.0 * std::abs(1.0 - ratio), ratio <= 1.0 ? "smaller" : "larger");
    }
}

// Runs on a thread of its own while the main loop runs the program.
void Drive(TForm1& form, const Setup& setup, const bench::HandlerTimer& handler) {
    bench::XPerson person;
    bool ready = false;
    for (int tries = 0; !ready; ++tries) {
        if (tries == 200) throw std::runtime_error("the program did not get its shortcut");
        bench::RunWhenIdle([&] { ready = form.SnapshotShortcut.Registered(); });
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The program's window beside the zone, the pointer below it: neither in a snapshot.
    bench::RunWhenIdle([&] {
        GList* windows = gtk_window_list_toplevels();
        for (GList* window = windows; window; window = window->next)
            if (const char* title = gtk_window_get_title(GTK_WINDOW(window->data)); title && title == std::string("Orbalise"))
                gtk_window_move(GTK_WINDOW(window->data), static_cast<int>(setup.width) + 20, 20);
        g_list_free(windows);
    });
    const bench::ScreenSize screen = bench::ScreenSizeOfDisplay();
    person.MovePointer(static_cast<int>(setup.width) + 20, static_cast<int>(screen.height) - 10);
    // What the window uncovered is drawn again by the time the server has answered
    // and the main loop is idle.
    bench::RunWhenIdle([] { gdk_display_sync(gdk_display_get_default()); });
    bench::RunWhenIdle([] { gdk_display_sync(gdk_display_get_default()); });
    bench::RgbPixels zone;
    bench::RunWhenIdle([&] { zone = bench::ScreenPixels(setup.width, setup.height); });

    const std::string folder = fs::absolute(setup.folder).string();
    const std::string w = std::to_string(setup.width), h = std::to_string(setup.height);
    const std::string zoneName = "zone " + w + "x" + h;
    std::printf("%s at the top left of a %ux%u screen (24-bit) showing %s; files in %s\n", zoneName.c_str(),
                screen.width, screen.height, bench::Describe(setup.content).c_str(), setup.folder.c_str());
    std::fflush(stdout);
    bench::FolderWatch watch(folder);
    bench::Stability stability;
    for (int pass = 1; pass <= setup.schedule.passes; ++pass) {
        PassFigures figures;
        const std::size_t handlerFrom = handler.Runs().size();
        int number = 0;
        const auto tool = [&](Tool which, std::vector<std::string> command, const std::string& name) {
            command.push_back(folder + "/" + name);
            const bench::ToolRun run = bench::RunScreenshotTool(command, watch, name);
            figures.fileMs[which].push_back(run.fileMs);
            figures.exitMs[which].push_back(run.exitMs);
            figures.cpuMs[which].push_back(run.cpuMs);
        };
        const std::vector<bench::Contender> contenders{  // in the order of Tool
            {[&] { tool(Scrot, {"scrot", "-a", "0,0," + w + "," + h}, "scrot-" + std::to_string(++number) + ".png"); },
             [&] { Check(folder + "/scrot-" + std::to_string(number) + ".png", zone, figures, Scrot); }},
            {[&] { tool(Maim, {"maim", "-g", w + "x" + h + "+0+0"}, "maim-" + std::to_string(++number) + ".png"); },
             [&] { Check(folder + "/maim-" + std::to_string(number) + ".png", zone, figures, Maim); }},
            {[&] {
                 figures.keyMs.push_back(bench::WallMs());
                 person.PressSnapshotKeys();
                 watch.WaitForFinished("Capture");
             },
             [&] {
                 person.ReleaseSnapshotKeys();
                 bench::RunWhenIdle([] {});  // the program is done with the keys and its redraws
                 Check(OnlyCapture(folder), zone, figures, Orbalise);
             }},
        };
        const std::vector<bench::Samples> samples = bench::Interleave(contenders, setup.schedule.plan);
        std::printf("\nPass %d of %d: scrot, maim and Orbalise in turn\n", pass, setup.schedule.passes);
        const std::vector<bench::HandlerRun> runs = handler.Runs();
        PrintPass(figures, samples, {runs.begin() + static_cast<std::ptrdiff_t>(handlerFrom), runs.end()}, zoneName,
                  stability);
        std::fflush(stdout);
    }
    stability.Print("Stability: each pass's median");
}

int Run(const Setup& setup) {
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    bench::SetUpSnapshots(form, setup.folder, setup.width, setup.height);
    // scrot's and maim's files of an earlier run too: scrot overwrites no file, it
    // would write under another name.
    for (const fs::directory_entry& entry : fs::directory_iterator(setup.folder))
        if (entry.path().extension() == ".png") fs::remove(entry.path());

    const bench::ScreenSize screen = bench::ScreenSizeOfDisplay();
    if (screen.width < setup.width + 480 || screen.height < setup.height || screen.height < 480) {
        std::fprintf(stderr, "the screen (%ux%u) needs room for the zone and, to its right, the program's window\n",
                     screen.width, screen.height);
        return 2;
    }
    const bench::ShownContent content(setup.content, setup.width);

    bench::HandlerTimer handler;
    form.SnapshotShortcut.OnPress = handler.Timing(form.SnapshotShortcut.OnPress);
    std::exception_ptr failure;
    std::thread driver([&] {
        try {
            Drive(form, setup, handler);
        } catch (...) {
            failure = std::current_exception();
        }
        bench::RunWhenIdle([&] { form.Close(); });
    });
    Application.Run();
    driver.join();
    if (failure) std::rethrow_exception(failure);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto size = [&](int at) { return static_cast<std::uint32_t>(argc > at ? std::atoi(argv[at]) : 0); };
    const std::uint32_t width = size(2), height = size(3);
    const std::string content = argc > 4 ? argv[4] : "";
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 5);
    if (argc < 5 || argc > 8 || width == 0 || height == 0 || (content != "picture" && content != "windows") ||
        !schedule) {
        std::fprintf(stderr,
                     "usage: side_by_side_benchmark FOLDER WIDTH HEIGHT picture|windows [ROUNDS [SECONDS [PASSES]]]\n");
        return 2;
    }
    const Setup setup{argv[1], width, height,
                      content == "windows" ? bench::ScreenContent::Windows : bench::ScreenContent::Picture, *schedule};
    try {
        return Run(setup);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "side_by_side_benchmark: %s\n", error.what());
        return 1;
    }
}
