#include "snapshot/snapshot_file.h"

#include <limits>
#include <string>
#include <vector>

#include "snapshot/bitmap_image.h"
#include "snapshot/capture_naming.h"
#include "snapshot/png_writer.h"
#include "ui/bitmap.h"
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

std::wstring ProblemWith(const png::Error& error, const ui::BitmapBits& bits) {
    switch (error.Kind()) {
        case png::ErrorKind::UnsupportedFormat:
            return L"Format de pixels non pris en charge (" + std::to_wstring(bits.BitsPerPixel) + L" bits par pixel)";
        case png::ErrorKind::Empty: return L"L\u2019image est vide";
        case png::ErrorKind::TooLarge:
            return L"L\u2019image de " + std::to_wstring(bits.Width) + L" \u00D7 " + std::to_wstring(bits.Height) +
                   L" pixels est trop grande pour un fichier PNG";
        case png::ErrorKind::OverlappingRows: return L"Les lignes de l\u2019image se chevauchent";
        case png::ErrorKind::CompressionFailed: return L"La compression de l\u2019image a échoué";
    }
    return L"L\u2019image n\u2019a pas pu être écrite";
}

// Writes the bitmap's pixels as they lie in memory; the PNG writer needs only their
// description.
void WritePngOf(const ui::BitmapBits& bits, png::ByteSink& sink) {
    std::vector<png::PaletteEntry> palette;
    try {
        png::WritePng(PngImageOf(bits, palette), sink);
    } catch (const png::Error& error) {
        throw ui::Exception(ProblemWith(error, bits));
    }
}

}  // namespace

void WriteSnapshot(CaptureState& State, const std::function<void()>& numberChanged) {
    const ui::TRect& CaptureRect = State.CaptureRect;
    const std::int64_t W = CaptureRect.Width(), H = CaptureRect.Height();
    if (W > std::numeric_limits<std::int32_t>::max() || H > std::numeric_limits<std::int32_t>::max())
        throw ui::Exception(L"La zone est trop grande pour être copiée");

    ui::TBitmap Bitmap;
    Bitmap.SetWidth(static_cast<std::int32_t>(W));
    Bitmap.SetHeight(static_cast<std::int32_t>(H));
    {
        // Without the zone's own screen (no zone command set it), the whole screen.
        std::unique_ptr<ui::ScreenDC> WholeScreen;
        const ui::ScreenDC& ScreenDC = State.CaptureScreen ? *State.CaptureScreen : *(WholeScreen = ui::GetDC());
        if (!ui::BitBlt(Bitmap, 0, 0, static_cast<int>(W), static_cast<int>(H), ScreenDC, CaptureRect.Left,
                        CaptureRect.Top, ui::RasterOp::SrcCopy)) {
            // A black or partial picture would pass for a snapshot: nothing is written.
            const std::wstring reason = ui::LastSystemErrorText();
            throw ui::Exception(L"Impossible de copier la zone de l\u2019écran" + (reason.empty() ? L"" : L". " + reason));
        }
    }

    // Written under a temporary name and renamed once complete, so that no half-written
    // file ever carries a snapshot's name.
    std::wstring Path = ui::PathCombine(State.CaptureFolder, CaptureFileName(State.CaptureCount));
    ui::StagedFile File(State.CaptureFolder, Path);
    StagedFileSink Sink(File);
    WritePngOf(Bitmap.Bits(), Sink);
    while (!File.Publish(Path)) {  // another file took the name meanwhile
        State.CaptureCount = NextFreeCaptureNumber(State.CaptureFolder, std::int64_t{State.CaptureCount} + 1);
        numberChanged();
        Path = ui::PathCombine(State.CaptureFolder, CaptureFileName(State.CaptureCount));
    }
}
