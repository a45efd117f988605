#include "ui/screen_watch.h"

#include "ui/platform.h"
#include "ui/screen.h"

namespace ui {

ScreenAreaWatch::ScreenAreaWatch(const ScreenDC& screen, const TRect& area)
    : watch_(screen.Source() ? platform::WatchScreenArea(*screen.Source(), area) : nullptr) {}

std::optional<bool> ScreenAreaWatch::AreaChanged() {
    if (!watch_) return true;
    return platform::ScreenAreaChanged(*watch_);
}

}  // namespace ui
