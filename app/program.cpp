#include "app/program.h"

#include <cstdlib>
#include <optional>

#include "app/main_form.h"
#include "ui/application.h"

int RunProgram() {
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
