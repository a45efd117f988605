#include "watch/new_picture_detector.h"

#include <algorithm>

#include "watch/picture_comparison.h"

namespace watch {

Action NewPictureDetector::Observe(std::chrono::milliseconds now, const Picture& picture) {
    Summarize(picture, latest_);
    // Against the first picture of the still period rather than the previous one, so
    // that a slow fade, too slow to show between two copies, still ends the period.
    if (!stillSince_ || !ShowSamePicture(*stillSince_, latest_)) {
        stillSince_ = latest_;
        stillStart_ = now;
        judged_ = false;
        return Action::Wait;
    }
    return Settle(now);
}

Action NewPictureDetector::ObserveUnchanged(std::chrono::milliseconds now) {
    return stillSince_ ? Settle(now) : Action::Wait;
}

Action NewPictureDetector::Settle(std::chrono::milliseconds now) {
    if (judged_ || now - stillStart_ < SettleTime) return Action::Wait;
    judged_ = true;
    if (std::any_of(saved_.begin(), saved_.end(),
                    [this](const PictureSummary& saved) { return ShowSamePicture(saved, latest_); }))
        return Action::Wait;
    saved_.push_back(latest_);
    return Action::SaveFrame;
}

void NewPictureDetector::NoteSaved(PictureSummary picture) { saved_.push_back(std::move(picture)); }

void NewPictureDetector::Restart() { stillSince_.reset(); }

void NewPictureDetector::Forget() {
    saved_.clear();
    Restart();
}

}  // namespace watch
