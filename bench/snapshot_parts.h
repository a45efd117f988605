#pragma once
// The program's whole snapshot (TForm1::Button3Click) against its parts on the same
// pixels, as contenders that take turns: the screen copy, the PNG writer alone, and
// the snapshot file written with and without the flushes. Portable: the Windows and
// the native snapshot benchmarks add their own figures around it.

#include <filesystem>
#include <vector>

#include "app/main_form.h"
#include "durability.h"
#include "interleave.h"
#include "snapshot/png_writer.h"
#include "ui/bitmap.h"

namespace bench {

// Copies the screen's top left into the whole of `bitmap`; false when the copy failed.
bool CopyScreen(ui::TBitmap& bitmap);

// `form` must already be set to take the zone of `width` x `height` at the screen's
// top left into `folder`.
class SnapshotParts {
public:
    SnapshotParts(TForm1& form, int width, int height, std::filesystem::path folder);
    SnapshotParts(const SnapshotParts&) = delete;
    SnapshotParts& operator=(const SnapshotParts&) = delete;

    // Copies the zone into the bitmap kept from round to round, whose pixels the
    // writer and the file contenders encode; false when the copy failed.
    bool CopyScreen();

    // Prints the size of the PNG file of the kept bitmap's pixels.
    void PrintFileSize() const;

    // In this order: the whole snapshot to its complete file (numbered from 0 each
    // time, its file removed after), the screen copy into the kept bitmap, the PNG writer alone into memory,
    // then FlushContenders, which record their last steps in `rounds`. They keep
    // references to this object.
    std::vector<Contender> Contenders(DurabilityRounds& rounds);

private:
    TForm1& form_;
    int width_, height_;
    std::filesystem::path folder_;
    ui::TBitmap kept_;
    std::vector<png::PaletteEntry> palette_;
    png::Image pixels_;
};

}  // namespace bench
