// The snapshot command of the main window: the zone's pixels from the screen into the
// next numbered PNG file of the folder.
#include <limits>
#include <string>

#include "app/capture_state.h"
#include "app/main_form.h"
#include "snapshot/capture_naming.h"
#include "snapshot/png_writer.h"
#include "snapshot/shutter_sound.h"
#include "ui/bitmap.h"
#include "ui/dialogs.h"
#include "ui/exception.h"
#include "ui/files.h"
#include "ui/screen.h"

namespace {

class StagedFileSink : public png::ByteSink {
public:
    explicit StagedFileSink(ui::StagedFile& file) : file_(file) {}
    void Write(const std::uint8_t* data, std::size_t size) override { file_.Write(data, size); }

private:
    ui::StagedFile& file_;
};

}  // namespace

void TForm1::Button3Click(ui::Control&) {
    if (CaptureFolder.empty() || ui::IsRectEmpty(CaptureRect)) {
        ui::ShowMessage(L"Veuillez d\u2019abord définir la zone et le dossier.");
        return;
    }
    // Numbering restarts at 1 with each folder choice, so the next name may be taken
    // already: that file is never replaced, the number goes past it.
    CaptureCount = NextFreeCaptureNumber(CaptureFolder, std::int64_t{CaptureCount} + 1);
    if (CheckBox1.Checked()) PlayCameraSoundFromRes();
    ShowCaptureNumber();
    CaptureScreenArea();
}

void TForm1::ShowCaptureNumber() { Label5.SetCaption(L"Cliché n°" + std::to_wstring(CaptureCount)); }

void TForm1::CaptureScreenArea() {
    const std::int64_t W = CaptureRect.Width(), H = CaptureRect.Height();
    if (W > std::numeric_limits<std::int32_t>::max() || H > std::numeric_limits<std::int32_t>::max())
        throw ui::Exception(L"La zone est trop grande pour être copiée");

    ui::TBitmap Bitmap;
    Bitmap.SetWidth(static_cast<std::int32_t>(W));
    Bitmap.SetHeight(static_cast<std::int32_t>(H));
    {
        const auto ScreenDC = ui::GetDC();
        if (!ui::BitBlt(Bitmap, 0, 0, static_cast<int>(W), static_cast<int>(H), *ScreenDC, CaptureRect.Left,
                        CaptureRect.Top, ui::RasterOp::SrcCopy)) {
            // A black or partial picture would pass for a snapshot: nothing is written.
            const unsigned long error = ui::LastSystemError();
            throw ui::Exception(L"Impossible de copier la zone de l\u2019écran" +
                                (error ? L". " + ui::SystemErrorMessage(error) : std::wstring()));
        }
    }

    // Written under a temporary name and renamed once complete, so that no half-written
    // file ever carries a snapshot's name.
    std::wstring Path = ui::PathCombine(CaptureFolder, CaptureFileName(CaptureCount));
    ui::StagedFile File(CaptureFolder, Path);
    StagedFileSink Sink(File);
    png::WritePng(Bitmap.Bits(), Sink);
    while (!File.Publish(Path)) {  // another file took the name meanwhile
        CaptureCount = NextFreeCaptureNumber(CaptureFolder, std::int64_t{CaptureCount} + 1);
        ShowCaptureNumber();
        Path = ui::PathCombine(CaptureFolder, CaptureFileName(CaptureCount));
    }
}
