#pragma once
// Automatic snapshots: while on, the zone is looked at every WatchPeriod, and each new
// picture that settles there is handed over to be saved, as the very copy that was
// judged. What counts as new is watch::NewPictureDetector's (docs/automatic-snapshots.md):
// a picture is new unless it was saved into the current folder during this run, by
// either means.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "snapshot/snapshot_file.h"
#include "ui/bitmap.h"
#include "ui/geometry.h"
#include "ui/screen.h"
#include "ui/screen_watch.h"
#include "ui/timer.h"
#include "watch/new_picture_detector.h"

// Four looks a second: a picture is saved at most a quarter of a second after it has
// settled, and a video in the zone costs four copies a second (docs/automatic-snapshots.md).
constexpr std::chrono::milliseconds WatchPeriod{250};
static_assert(watch::SettleTime % WatchPeriod == std::chrono::milliseconds::zero(),
              "a picture shown for SettleTime and one period must always be seen settled");
// Where the system cannot tell what was drawn, each look copies the whole zone: once
// the picture has been judged, one look a second until it changes. A new picture is
// then seen up to JudgedWatchPeriod - WatchPeriod later, less than SettleTime.
constexpr std::chrono::milliseconds JudgedWatchPeriod{1000};
static_assert(JudgedWatchPeriod - WatchPeriod < watch::SettleTime,
              "the slower looks delay a new picture less than it settles");

class ZoneWatcher {
public:
    // `newPicture` saves a new picture that has settled in the zone, from the message
    // loop and never inside a modal loop of the program. `stopped` runs when watching
    // stops by itself, on an error that the error box shows right after.
    ZoneWatcher(std::function<void(std::unique_ptr<ui::TBitmap> Picture)> newPicture, std::function<void()> stopped);

    // Watches `zone` of `screen` from now on, in place of the zone watched so far; its
    // picture must settle before it is saved.
    void Watch(const ui::TRect& zone, std::shared_ptr<const ui::ScreenDC> screen);
    void Stop();
    bool Watching() const { return timer_.has_value(); }
    // Lets go of the zone's screen before another zone is chosen: watching goes on
    // looking at nothing until Watch gives it the next one, or Stop.
    void LetGoOfScreen();

    // The reports of a snapshot that the button or the shortcut takes now: its picture
    // counts as saved once its file is written, summarised on the worker that writes
    // it, so that the press costs no more than its screen copy. Until then no picture is
    // judged, since the one pressed may be it.
    SnapshotReports PressReports(std::function<void()> numberChanged);
    // A new folder or a new zone: nothing counts as saved.
    void Forget();

    // Who took a snapshot.
    enum class TakenBy { User, Watcher };
    // For SnapshotReports::failed of a snapshot taken now: its picture was not saved
    // after all. Which of the pictures counted as saved it was is not known any more, so
    // none counts: at worst one is saved again. The failure of an automatic snapshot
    // also stops watching, and is told once: the failures of the files that the same
    // watching had started before, which the box explains already, are not told again.
    std::function<bool()> FailureReport(TakenBy taker);

private:
    void Look(const ui::TimerTick& tick);
    // Rectangles of the screen, as the zone's copy has them.
    std::vector<watch::PixelRect> PartsOfZone(std::span<const ui::TRect> drawn) const;
    void StopOnError();

    std::function<void(std::unique_ptr<ui::TBitmap>)> newPicture_;
    std::function<void()> stopped_;
    watch::NewPictureDetector detector_;
    std::vector<std::uint32_t> converted_;  // the pixels of screens of other formats, for the detector
    // Snapshots of the button or the shortcut whose files are not reported yet: each
    // press's reports hold one, let go of at the report or when the reports go unused
    // (the job that would carry them never started), whichever thread that is on.
    std::shared_ptr<std::atomic<unsigned>> pressesPending_ = std::make_shared<std::atomic<unsigned>>(0);
    unsigned forgotten_ = 0;       // how many times what counted as saved was forgotten

    // While watching:
    ui::TRect zone_;
    std::shared_ptr<const ui::ScreenDC> screen_;
    std::optional<ui::ScreenAreaWatch> watch_;
    // The last copy of the zone, the one the detector judged last; its memory is kept
    // for the next copy until it is handed over to be saved.
    std::unique_ptr<ui::TBitmap> copy_;
    bool copyCurrent_ = false;  // whether the detector has seen copy_ as the zone is now
    std::chrono::milliseconds lastCopy_{};  // when the zone was last copied
    std::optional<ui::RepeatingTimer> timer_;

    // Each start of watching is a session; the one whose failure was told.
    unsigned session_ = 0;
    unsigned failureTold_ = 0;
};
