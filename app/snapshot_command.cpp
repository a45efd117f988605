// The snapshot command of the main window.
#include <memory>
#include <string>

#include "app/main_form.h"
#include "snapshot/capture_naming.h"
#include "snapshot/shutter_sound.h"
#include "snapshot/snapshot_file.h"
#include "ui/dialogs.h"

void TForm1::Button3Click(ui::Control&) {
    if (!ZoneAndFolderChosen()) {
        AskForZoneAndFolder();
        return;
    }
    NumberNextSnapshot();
    CaptureScreenArea();
}

bool TForm1::ZoneAndFolderChosen() const {
    return !Capture.CaptureFolder.empty() && !ui::IsRectEmpty(Capture.CaptureRect);
}

void TForm1::AskForZoneAndFolder() { ui::ShowMessage(L"Veuillez d\u2019abord définir la zone et le dossier."); }

void TForm1::NumberNextSnapshot() {
    // Numbering restarts at 1 with each folder choice, so the next name may be taken
    // already: that file is never replaced, the number goes past it.
    Capture.CaptureCount = NextFreeCaptureNumber(Capture.CaptureFolder, std::int64_t{Capture.CaptureCount} + 1);
    if (CheckBox1.Checked()) PlayCameraSoundFromRes();
    ShowCaptureNumber();
}

void TForm1::ShowCaptureNumber() { Label5.SetCaption(L"Cliché n°" + std::to_wstring(Capture.CaptureCount)); }

void TForm1::CaptureScreenArea() {
    std::unique_ptr<ui::TBitmap> Bitmap = CopyZone(Capture);
    // The button and the shortcut save even a picture saved before; automatic snapshots
    // will not save it once more. Asked for once the copy is made, which may fail: the
    // watcher waits for the file of each press it hands reports to.
    WriteSnapshot(Capture, std::move(Bitmap), Watcher.PressReports([this] { ShowCaptureNumber(); }));
}
