// The command of "Créer le PDF": the folder's snapshots as one PDF file.
#include "app/main_form.h"
#include "snapshot/captures_pdf.h"
#include "ui/dialogs.h"

void TForm1::Button4Click(ui::Control&) {
    if (Capture.CaptureFolder.empty()) {
        ui::ShowMessage(L"Veuillez d\u2019abord choisir le dossier.");
        return;
    }
    // One at a time: the button comes back once the box says how it went.
    StartCapturesPdf(Capture.CaptureFolder, [this] { Button4.SetEnabled(true); });
    Button4.SetEnabled(false);
}
