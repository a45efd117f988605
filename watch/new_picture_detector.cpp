#include "watch/new_picture_detector.h"

#include <utility>

#include "watch/picture_comparison.h"

namespace watch {

Action NewPictureDetector::Observe(std::chrono::milliseconds now, const Picture& picture) {
    std::swap(previous_, latest_);
    Summarize(picture, latest_);
    return Judge(now);
}

Action NewPictureDetector::Observe(std::chrono::milliseconds now, const Picture& picture,
                                   std::span<const PixelRect> changed) {
    if (!previousShown_ || picture.Width != latest_.Width || picture.Height != latest_.Height)
        return Observe(now, picture);
    previous_ = latest_;
    SummarizeParts(picture, changed, latest_);
    return Judge(now);
}

Action NewPictureDetector::Judge(std::chrono::milliseconds now) {
    if (previousShown_)
        live_.Look(now, previous_, latest_);
    else
        live_.Pass(now);
    previousShown_ = true;
    // A video is never a slide.
    if (live_.CoverTheZone()) {
        StartStillPeriod(now);
        return Action::Wait;
    }
    const auto live = live_.Areas();
    // Against the first picture of the still period, within an encoding's noise, so that
    // a fade too slow to show between two copies still ends the period once it has gone
    // that far.
    if (!stillSince_ || !ShowSamePicture(*stillSince_, latest_, Tolerance::Encoding, live)) {
        StartStillPeriod(now);
        return Action::Wait;
    }
    // Beyond the noise of a screen since the picture was last taken as it is: a step of
    // an encoding's noise (a keyframe, a player that starts playing) comes between two
    // copies at once, while a fade that slow creeps by less than noise from copy to copy.
    if (!ShowSamePicture(reference_, latest_, Tolerance::Noise, live)) {
        if (ShowSamePicture(previous_, latest_, Tolerance::Noise, live)) {
            StartStillPeriod(now);
            return Action::Wait;
        }
        reference_ = latest_;
    }
    return Settle(now);
}

Action NewPictureDetector::ObserveUnchanged(std::chrono::milliseconds now) {
    live_.Pass(now);
    if (!stillSince_) return Action::Wait;
    if (live_.CoverTheZone()) {
        StartStillPeriod(now);
        return Action::Wait;
    }
    return Settle(now);
}

void NewPictureDetector::StartStillPeriod(std::chrono::milliseconds now) {
    stillSince_ = latest_;
    reference_ = latest_;
    stillStart_ = now;
    judged_ = false;
}

Action NewPictureDetector::Settle(std::chrono::milliseconds now) {
    if (judged_ || now - stillStart_ < SettleTime) return Action::Wait;
    judged_ = true;
    const auto live = live_.Areas();
    if (ShowsOneColour(latest_, live) || saved_.Hold(latest_, live)) return Action::Wait;
    saved_.Add(latest_);
    return Action::SaveFrame;
}

void NewPictureDetector::NoteSaved(const PictureSummary& picture) { saved_.Add(picture); }

void NewPictureDetector::Restart() {
    stillSince_.reset();
    previousShown_ = false;
}

void NewPictureDetector::Forget() {
    saved_.Clear();
    live_.Forget();
    Restart();
}

}  // namespace watch
