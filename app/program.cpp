#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/main_form.h"
#include "ui/application.h"
#include "ui/shortcut.h"
#include "version.h"

namespace {

int AskRunningProgramForSnapshot() {
    try {
        ui::GlobalShortcut::PressRunning();
        return EXIT_SUCCESS;
    } catch (...) {
        ui::ShowFatalError();
        return EXIT_FAILURE;
    }
}

// Says which version this is, without the user interface: it works where there is no
// display at all. Fails where standard output cannot take the line.
int PrintVersion() {
    if (std::fputs("Orbalise " ORBALISE_VERSION "\n", stdout) < 0 || std::fflush(stdout) != 0) return EXIT_FAILURE;
    return EXIT_SUCCESS;
}

}  // namespace

int RunProgram(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--snapshot") return AskRunningProgramForSnapshot();
    if (argc == 2 && std::string_view(argv[1]) == "--version") return PrintVersion();
    std::optional<ui::Application> Application;
    try {
        Application.emplace();
        Application->SetMainFormOnTaskBar(true);
        Application->CreateForm<TForm1>();
        Application->Run();
        return EXIT_SUCCESS;
    } catch (...) {
        // Without its main window the program cannot go on: it says why and stops.
        if (Application)
            Application->HandleException();
        else
            ui::ShowFatalError();
        return EXIT_FAILURE;
    }
}
