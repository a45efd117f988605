#include "snapshot/snapshot_file.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/bitmap_image.h"
#include "snapshot/capture_naming.h"
#include "snapshot/png_writer.h"
#include "ui/background_jobs.h"
#include "ui/bitmap.h"
#include "ui/exception.h"
#include "ui/files.h"
#include "ui/monitors.h"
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

[[noreturn]] void ThrowCopyFailure() {
    const std::wstring reason = ui::LastSystemErrorText();
    throw ui::Exception(L"Impossible de copier la zone de l\u2019écran" + (reason.empty() ? L"" : L". " + reason));
}

// The file of one snapshot, from its copied pixels: compressed into a staged file on
// a worker thread, named in the order the snapshots were taken, reported on the main
// thread. The bitmap goes back to the main thread, which made it, as soon as the file
// has its bytes.
class SnapshotFileJob : public ui::BackgroundJob {
public:
    SnapshotFileJob(CaptureState& State, std::unique_ptr<ui::TBitmap> Bitmap, const ui::BitmapBits& bits,
                    SnapshotReports reports)
        : state_(State),
          folder_(State.CaptureFolder),
          takenAs_(State.CaptureCount),
          number_(State.CaptureCount),
          path_(ui::PathCombine(folder_, CaptureFileName(number_))),
          bitmap_(std::move(Bitmap)),
          bits_(bits),
          reports_(std::move(reports)) {}

    void Run() override {
        if (reports_.pixelsRead) reports_.pixelsRead(bits_);
        // Written under a temporary name and renamed once complete, so that no
        // half-written file ever carries a snapshot's name.
        file_.emplace(folder_, path_);
        StagedFileSink Sink(*file_);
        WritePngOf(bits_, Sink);
        file_->Complete();
    }

    void ReleaseInput() noexcept override { bitmap_.reset(); }

    void Finish() override {
        while (!file_->Publish(path_)) {  // another file took the name meanwhile
            number_ = NextFreeCaptureNumber(folder_, std::int64_t{number_} + 1);
            path_ = ui::PathCombine(folder_, CaptureFileName(number_));
        }
        file_.reset();
    }

    void Report(std::exception_ptr error) override {
        file_.reset();  // a temporary file left by a failure goes
        if (error) {
            if (reports_.failed && !reports_.failed()) return;
            std::rethrow_exception(error);
        }
        if (reports_.written) reports_.written();
        if (number_ == takenAs_ || state_.CaptureFolder != folder_) return;
        // The snapshots taken after this one have moved up behind it.
        state_.CaptureCount = std::max(state_.CaptureCount, number_);
        if (reports_.numberChanged) reports_.numberChanged();
    }

private:
    CaptureState& state_;
    const std::wstring folder_;
    const std::int32_t takenAs_;
    std::int32_t number_;
    std::wstring path_;
    std::unique_ptr<ui::TBitmap> bitmap_;
    const ui::BitmapBits bits_;
    SnapshotReports reports_;
    std::optional<ui::StagedFile> file_;
};

}  // namespace

namespace {

// Throws unless the zone can be copied from the screen now.
void CheckZoneOnScreen(const ui::TRect& CaptureRect, const ui::ScreenDC& Screen) {
    const std::int64_t W = CaptureRect.Width(), H = CaptureRect.Height();
    if (W > std::numeric_limits<std::int32_t>::max() || H > std::numeric_limits<std::int32_t>::max())
        throw ui::Exception(L"La zone est trop grande pour être copiée");
    if (!Screen.Source()) ThrowCopyFailure();  // the system gave no access to it, and says why

    // Beside or between monitors the screen has no pixels, and those read would pass for
    // the zone's: after a change of the monitors' layout the zone must be chosen again.
    if (!ui::LiesOnMonitors(CaptureRect, ui::MonitorRects(Screen)))
        throw ui::Exception(L"Impossible de copier la zone de l\u2019écran. Elle n\u2019est plus entièrement sur les "
                            L"moniteurs : sélectionnez-la de nouveau");
}

}  // namespace

void CopyZonePartsInto(const ui::TRect& CaptureRect, std::span<const ui::TRect> Parts, const ui::ScreenDC& Screen,
                       ui::TBitmap& Bitmap) {
    CheckZoneOnScreen(CaptureRect, Screen);
    for (const ui::TRect& part : Parts) {
        const ui::TRect in = ui::Intersection(part, CaptureRect);
        if (ui::IsRectEmpty(in)) continue;
        const int x = static_cast<int>(in.Left - CaptureRect.Left), y = static_cast<int>(in.Top - CaptureRect.Top);
        if (!ui::BitBlt(Bitmap, x, y, static_cast<int>(in.Width()), static_cast<int>(in.Height()), Screen, in.Left,
                        in.Top, ui::RasterOp::SrcCopy))
            ThrowCopyFailure();
    }
}

void CopyZoneInto(const ui::TRect& CaptureRect, const ui::ScreenDC& Screen, ui::TBitmap& Bitmap) {
    CheckZoneOnScreen(CaptureRect, Screen);
    const std::int64_t W = CaptureRect.Width(), H = CaptureRect.Height();
    Bitmap.SetWidth(static_cast<std::int32_t>(W));
    Bitmap.SetHeight(static_cast<std::int32_t>(H));
    if (!ui::BitBlt(Bitmap, 0, 0, static_cast<int>(W), static_cast<int>(H), Screen, CaptureRect.Left, CaptureRect.Top,
                    ui::RasterOp::SrcCopy))
        ThrowCopyFailure();
}

std::shared_ptr<const ui::ScreenDC> ZoneScreen(const CaptureState& State) {
    // Without the zone's own screen (no zone command set it), the whole screen.
    return State.CaptureScreen ? State.CaptureScreen : std::shared_ptr<const ui::ScreenDC>(ui::GetDC());
}

std::unique_ptr<ui::TBitmap> CopyZone(const CaptureState& State) {
    auto Bitmap = std::make_unique<ui::TBitmap>();
    CopyZoneInto(State.CaptureRect, *ZoneScreen(State), *Bitmap);
    return Bitmap;
}

void WriteSnapshot(CaptureState& State, std::unique_ptr<ui::TBitmap> Bitmap, SnapshotReports reports) {
    const ui::BitmapBits bits = Bitmap->Bits();
    const std::uint64_t bytes = std::uint64_t{bits.Height} * static_cast<std::uint64_t>(std::abs(bits.Stride));
    ui::StartBackgroundJob(std::make_unique<SnapshotFileJob>(State, std::move(Bitmap), bits, std::move(reports)), bytes);
}
