#include "app/program.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/main_form.h"
#include "ui/application.h"
#include "ui/shortcut.h"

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

}  // namespace

int RunProgram(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--snapshot") return AskRunningProgramForSnapshot();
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
