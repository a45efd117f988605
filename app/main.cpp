// Start-up: the application object, the main window, the message loop.
#include "app/main_form.h"
#include "ui/application.h"

int main() {
    ui::Application Application;
    Application.SetMainFormOnTaskBar(true);
    Application.CreateForm<TForm1>();
    Application.Run();
    return 0;
}
