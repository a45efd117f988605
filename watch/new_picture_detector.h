#pragma once
// Decides, from the pictures of the zone as they come, when a new picture has appeared
// and settled and should be saved: once a picture has stayed the same for SettleTime,
// it is saved unless it is of one colour or the same as one already saved into the
// current folder. Live areas (watch/live_areas.h) are left out of all three
// judgements. The pictures come with the time they were copied at; the detector knows
// nothing of screens, timers or files (docs/automatic-snapshots.md).

#include <chrono>
#include <optional>
#include <span>

#include "watch/live_areas.h"
#include "watch/picture_summary.h"
#include "watch/saved_pictures.h"

namespace watch {

constexpr std::chrono::milliseconds SettleTime{1000};

enum class Action {
    Wait,
    SaveFrame,  // save the picture last given, now; it counts as saved from here on
};

class NewPictureDetector {
public:
    // The zone's picture as copied at `now`, a time from any steady clock.
    Action Observe(std::chrono::milliseconds now, const Picture& picture);
    // The same, where only the rectangles `changed` of the picture were copied again
    // since the picture given before (the rest is known not to have changed): only
    // their blocks are summarised again.
    Action Observe(std::chrono::milliseconds now, const Picture& picture, std::span<const PixelRect> changed);
    // The zone is known not to have changed since the picture last given (nothing was
    // drawn there), so it was not copied again.
    Action ObserveUnchanged(std::chrono::milliseconds now);
    // A picture saved by other means (the button, the shortcut), as Summarize gives it:
    // it counts as saved.
    void NoteSaved(const PictureSummary& picture);
    // Watching starts again after a pause: what was seen before it does not count, so
    // the picture must settle anew; what was saved still counts.
    void Restart();
    // A new folder or a new zone: nothing counts as saved, nothing is live, and the
    // picture must settle.
    void Forget();

    // Whether the picture under way has been judged (saved or not) and has stayed the
    // same since: nothing will be saved until the picture changes.
    bool Judged() const { return stillSince_ && judged_; }

private:
    Action Judge(std::chrono::milliseconds now);
    void StartStillPeriod(std::chrono::milliseconds now);
    Action Settle(std::chrono::milliseconds now);

    PictureSummary latest_;
    // The copy before the latest, while it shows the zone as watched without a pause.
    PictureSummary previous_;
    bool previousShown_ = false;
    // The first picture of the still period under way, and when it was copied; none
    // before the first picture and after Restart.
    std::optional<PictureSummary> stillSince_;
    std::chrono::milliseconds stillStart_{};
    // The picture of the still period as last taken: its first, or the copy after the
    // last step of an encoding's noise.
    PictureSummary reference_;
    // Whether the still period's picture has been judged already, saved or not.
    bool judged_ = false;
    LiveAreas live_;
    SavedPictures saved_;
};

}  // namespace watch
