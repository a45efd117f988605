// The zone command of the main window.
#include <memory>
#include <string>

#include "app/main_form.h"
#include "selection/select_form.h"
#include "ui/screen.h"

void TForm1::Button2Click(ui::Control&) {
    // Some desktops grant one capture at a time: every holder of the old zone's screen
    // lets go of it before the overlay opens the next.
    Capture.CaptureScreen.reset();
    Watcher.LetGoOfScreen();
    const ui::TRect R = SelectRectangle();
    Capture.CaptureRect = R;
    Label3.SetCaption(L"Zone : (" + std::to_wstring(R.Left) + L"," + std::to_wstring(R.Top) + L")-(" +
                      std::to_wstring(R.Right) + L"," + std::to_wstring(R.Bottom) + L")");
    WatchNewZone();
}

ui::TRect TForm1::SelectRectangle() {
    const std::unique_ptr<TSelectForm> SelectForm = TSelectForm::CreateNew();
    SelectForm->ShowModal();
    const ui::TRect Zone = SelectForm->SelectedZone();
    if (!ui::IsRectEmpty(Zone)) Capture.CaptureScreen = ui::GetDC(*SelectForm);
    return Zone;
}
