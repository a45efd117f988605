#include "snapshot_parts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "capture_files.h"
#include "snapshot/bitmap_image.h"
#include "ui/background_jobs.h"
#include "ui/screen.h"

namespace bench {

namespace {

// The PNG writer's output counted, not kept: memory of its own would be part of what
// is timed.
class CountingSink : public png::ByteSink {
public:
    void Write(const std::uint8_t*, std::size_t size) override { bytes += size; }
    std::size_t bytes = 0;
};

}  // namespace

bool CopyScreen(ui::TBitmap& bitmap) {
    const auto screen = ui::GetDC();
    return ui::BitBlt(bitmap, 0, 0, bitmap.Width(), bitmap.Height(), *screen, 0, 0, ui::RasterOp::SrcCopy);
}

SnapshotParts::SnapshotParts(TForm1& form, int width, int height, std::filesystem::path folder)
    : form_(form), width_(width), height_(height), folder_(std::move(folder)) {
    kept_.SetWidth(width);
    kept_.SetHeight(height);
    pixels_ = PngImageOf(kept_.Bits(), palette_);
}

bool SnapshotParts::CopyScreen() { return bench::CopyScreen(kept_); }

void SnapshotParts::PrintFileSize() const {
    CountingSink file;
    png::WritePng(pixels_, file);
    std::printf("  PNG file %.0f KiB (%.3f bytes a pixel)\n", file.bytes / 1024.0,
                static_cast<double>(file.bytes) / (static_cast<double>(width_) * height_));
}

std::vector<Contender> SnapshotParts::Contenders(DurabilityRounds& rounds) {
    std::vector<Contender> contenders{
        {[this] {
             form_.Capture.CaptureCount = 0;
             form_.Button3Click(form_.Button3);
             ui::WaitForBackgroundJobs();  // the file is written in the background
         },
         [this] { RemoveCaptures(folder_); }},
        {[this] { CopyScreen(); }},
        {[this] {
             CountingSink sink;
             png::WritePng(pixels_, sink);
         }},
    };
    for (Contender& contender : FlushContenders(pixels_, folder_, rounds)) contenders.push_back(std::move(contender));
    return contenders;
}

}  // namespace bench
