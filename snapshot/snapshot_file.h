#pragma once
// One snapshot: the zone's pixels from the screen into a numbered PNG file.

#include <functional>
#include <memory>
#include <span>

#include "snapshot/capture_state.h"
#include "ui/bitmap.h"
#include "ui/bitmap_bits.h"
#include "ui/geometry.h"

namespace ui {
class ScreenDC;
}

// What the program learns of a snapshot once its file is written or has failed; all but
// pixelsRead run from the message loop, snapshots in the order they were taken.
struct SnapshotReports {
    // Another file took the snapshot's name meanwhile, so it went to the next free
    // number: CaptureCount has followed it (while the folder is still CaptureFolder).
    std::function<void()> numberChanged;
    // The file could not be written: runs first, and the error box shows why unless
    // this returns false (the user knows already).
    std::function<bool()> failed;
    // On the worker thread that writes the file, with the copied pixels before they are
    // compressed: what the program wants of the picture costs the press nothing.
    std::function<void(const ui::BitmapBits& bits)> pixelsRead;
    // The file is complete under its name.
    std::function<void()> written;
};

// Copies `CaptureRect` from `Screen` now into `Bitmap`, which takes the zone's size and
// keeps its memory from one copy to the next of the same size. Throws when the zone
// cannot be copied: a black or partial picture would pass for a snapshot.
void CopyZoneInto(const ui::TRect& CaptureRect, const ui::ScreenDC& Screen, ui::TBitmap& Bitmap);
// Copies the parts of `CaptureRect` given (in the screen's coordinates) from `Screen`
// now into `Bitmap`, a copy of the whole zone made before, where they lie in it: what
// was drawn since. Throws as CopyZoneInto does.
void CopyZonePartsInto(const ui::TRect& CaptureRect, std::span<const ui::TRect> Parts, const ui::ScreenDC& Screen,
                       ui::TBitmap& Bitmap);
// The screen the zone is read from: the one it was dragged on, held with it, or the
// whole screen where no zone command set one.
std::shared_ptr<const ui::ScreenDC> ZoneScreen(const CaptureState& State);
// The zone of `State` from its screen into a new bitmap.
std::unique_ptr<ui::TBitmap> CopyZone(const CaptureState& State);

// Has the file numbered CaptureCount written into CaptureFolder in the background from
// `Bitmap`, a copy of the zone: compressed alongside the snapshots taken before it and
// after it, given its name once they have theirs. A file already under that name is
// never replaced: the next free number is used. Waits first when the snapshots still
// waiting hold too much memory. What goes wrong with the file is shown in the error
// box later.
void WriteSnapshot(CaptureState& State, std::unique_ptr<ui::TBitmap> Bitmap, SnapshotReports reports);
