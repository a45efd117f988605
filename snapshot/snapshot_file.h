#pragma once
// One snapshot: the zone's pixels from the screen into a numbered PNG file.

#include <functional>

#include "snapshot/capture_state.h"

// What the program learns of a snapshot once its file is written or has failed; both
// run from the message loop, snapshots in the order they were taken.
struct SnapshotReports {
    // Another file took the snapshot's name meanwhile, so it went to the next free
    // number: CaptureCount has followed it (while the folder is still CaptureFolder).
    std::function<void()> numberChanged;
    // The file could not be written; the error box shows why right after.
    std::function<void()> failed;
};

// Copies CaptureRect from the screen now, and has the file numbered CaptureCount
// written into CaptureFolder in the background: compressed alongside the snapshots
// taken before it and after it, given its name once they have theirs. A file already
// under that name is never replaced: the next free number is used. Waits first when
// the snapshots still waiting hold too much memory. Throws when the zone cannot be
// copied; what goes wrong with the file is shown in the error box later.
void WriteSnapshot(CaptureState& State, SnapshotReports reports);
