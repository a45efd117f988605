#include "snapshot/zone_watcher.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "snapshot/bitmap_picture.h"
#include "snapshot/snapshot_file.h"

ZoneWatcher::ZoneWatcher(std::function<void(std::unique_ptr<ui::TBitmap>)> newPicture, std::function<void()> stopped)
    : newPicture_(std::move(newPicture)), stopped_(std::move(stopped)) {}

void ZoneWatcher::Watch(const ui::TRect& zone, std::shared_ptr<const ui::ScreenDC> screen) {
    if (!Watching()) ++session_;
    try {
        zone_ = zone;
        watch_.reset();
        screen_ = std::move(screen);
        watch_.emplace(*screen_, zone_);
        detector_.Restart();
        copyCurrent_ = false;
        if (!timer_) timer_.emplace(WatchPeriod, [this](const ui::TimerTick& tick) { Look(tick); });
    } catch (...) {
        StopOnError();
        throw;
    }
}

void ZoneWatcher::Stop() {
    timer_.reset();
    watch_.reset();
    screen_.reset();
    copy_.reset();
    copyCurrent_ = false;
}

void ZoneWatcher::LetGoOfScreen() {
    watch_.reset();
    screen_.reset();
}

SnapshotReports ZoneWatcher::PressReports(std::function<void()> numberChanged) {
    auto summary = std::make_shared<watch::PictureSummary>();
    SnapshotReports reports;
    reports.numberChanged = std::move(numberChanged);
    reports.failed = [this, failed = FailureReport(TakenBy::User)] {
        --pressesPending_;
        return failed();
    };
    reports.pixelsRead = [summary](const ui::BitmapBits& bits) {
        std::vector<std::uint32_t> converted;
        watch::Summarize(PictureOf(bits, converted), *summary);
    };
    // Pressed before a new folder or zone, it is not saved in this one.
    reports.written = [this, summary, forgotten = forgotten_] {
        --pressesPending_;
        if (forgotten == forgotten_) detector_.NoteSaved(std::move(*summary));
    };
    ++pressesPending_;
    return reports;
}

void ZoneWatcher::Forget() {
    detector_.Forget();
    ++forgotten_;
    copyCurrent_ = false;
}

std::function<bool()> ZoneWatcher::FailureReport(TakenBy taker) {
    return [this, taker, session = session_] {
        Forget();
        if (taker == TakenBy::User) return true;
        if (failureTold_ == session) return false;
        failureTold_ = session;
        if (Watching() && session_ == session) {
            Stop();
            stopped_();
        }
        return true;
    };
}

void ZoneWatcher::Look(const ui::TimerTick& tick) {
    try {
        // A chooser, the overlay or a box was open: what the zone showed meanwhile is
        // unknown, and the box itself may have been in it.
        if (tick.AfterModalLoop) {
            detector_.Restart();
            copyCurrent_ = false;
        }
        // Judged now, the picture of a press whose file is being written would be saved
        // twice; without a screen, another zone is being chosen.
        if (pressesPending_ > 0 || !screen_) return;
        // Asked at every look, so that what was drawn before a copy never passes for a
        // change after it.
        const std::optional<bool> drawn = watch_->AreaChanged();
        // The desktop is still asked to share the screen (after a new zone, its dialog
        // may be open): no picture yet, and the first one must settle from its start.
        if (!drawn) {
            detector_.Restart();
            copyCurrent_ = false;
            return;
        }
        watch::Action action;
        if (*drawn || !copyCurrent_) {
            if (!copy_) copy_ = std::make_unique<ui::TBitmap>();
            copyCurrent_ = false;
            CopyZoneInto(zone_, *screen_, *copy_);
            copyCurrent_ = true;
            action = detector_.Observe(tick.Now, PictureOf(copy_->Bits(), converted_));
        } else {
            action = detector_.ObserveUnchanged(tick.Now);
        }
        // The detector has seen the picture it saves: the zone need not be copied again
        // until something is drawn there.
        if (action == watch::Action::SaveFrame) newPicture_(std::move(copy_));
    } catch (...) {
        StopOnError();
        throw;
    }
}

// One box tells of the error, and no look comes after it to raise it again.
void ZoneWatcher::StopOnError() {
    failureTold_ = session_;
    Stop();
    stopped_();
}
