#include "snapshot/zone_watcher.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "snapshot/bitmap_picture.h"
#include "snapshot/snapshot_file.h"

namespace {

// One press's hold on the watcher's judgement, from the making of its reports until its
// file is reported, or until the reports go unused.
class PressHold {
public:
    explicit PressHold(std::shared_ptr<std::atomic<unsigned>> pending) : pending_(std::move(pending)) { ++*pending_; }
    ~PressHold() { Release(); }
    PressHold(const PressHold&) = delete;
    PressHold& operator=(const PressHold&) = delete;
    void Release() {
        if (pending_) --*pending_;
        pending_.reset();
    }

private:
    std::shared_ptr<std::atomic<unsigned>> pending_;
};

}  // namespace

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
    auto hold = std::make_shared<PressHold>(pressesPending_);
    SnapshotReports reports;
    reports.numberChanged = std::move(numberChanged);
    reports.failed = [hold, failed = FailureReport(TakenBy::User)] {
        hold->Release();
        return failed();
    };
    reports.pixelsRead = [summary](const ui::BitmapBits& bits) {
        std::vector<std::uint32_t> converted;
        watch::Summarize(PictureOf(bits, converted), *summary);
    };
    // Pressed before a new folder or zone, it is not saved in this one.
    reports.written = [this, hold, summary, forgotten = forgotten_] {
        hold->Release();
        if (forgotten == forgotten_) detector_.NoteSaved(*summary);
    };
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

std::vector<watch::PixelRect> ZoneWatcher::PartsOfZone(std::span<const ui::TRect> drawn) const {
    std::vector<watch::PixelRect> parts;
    for (const ui::TRect& rect : drawn) {
        const ui::TRect in = ui::Intersection(rect, zone_);
        if (ui::IsRectEmpty(in)) continue;
        parts.push_back({static_cast<std::uint32_t>(in.Left - zone_.Left),
                         static_cast<std::uint32_t>(in.Top - zone_.Top),
                         static_cast<std::uint32_t>(in.Right - zone_.Left),
                         static_cast<std::uint32_t>(in.Bottom - zone_.Top)});
    }
    return parts;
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
        if (*pressesPending_ > 0 || !screen_) return;
        // Asked at every look, so that what was drawn before a copy never passes for a
        // change after it.
        const ui::AreaDrawing drawing = watch_->AreaChanged();
        const ui::AreaChange drawn = drawing.Change;
        // The desktop is still asked to share the screen (after a new zone, its dialog
        // may be open): no picture yet, and the first one must settle from its start.
        if (drawn == ui::AreaChange::NotShownYet) {
            detector_.Restart();
            copyCurrent_ = false;
            return;
        }
        // Copying the whole zone at every look costs most where nothing tells what was
        // drawn: a judged picture is looked at less often until it changes.
        if (drawn == ui::AreaChange::Unknown && copyCurrent_ && detector_.Judged() &&
            tick.Now - lastCopy_ < JudgedWatchPeriod)
            return;
        watch::Action action;
        if (drawn != ui::AreaChange::Nothing || !copyCurrent_) {
            // Where the system says what was drawn, only that is copied into the copy the
            // detector judged last: a speaker's video over a still slide costs its own
            // pixels, not the zone's.
            const bool partly = drawn == ui::AreaChange::Drawn && !drawing.Where.empty() && copy_ && copyCurrent_;
            if (!copy_) copy_ = std::make_unique<ui::TBitmap>();
            copyCurrent_ = false;
            if (partly)
                CopyZonePartsInto(zone_, drawing.Where, *screen_, *copy_);
            else
                CopyZoneInto(zone_, *screen_, *copy_);
            copyCurrent_ = true;
            lastCopy_ = tick.Now;
            const watch::Picture picture = PictureOf(copy_->Bits(), converted_);
            action = partly ? detector_.Observe(tick.Now, picture, PartsOfZone(drawing.Where))
                            : detector_.Observe(tick.Now, picture);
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
