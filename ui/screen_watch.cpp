#include "ui/screen_watch.h"

#include "ui/platform.h"
#include "ui/screen.h"

namespace ui {

ScreenAreaWatch::ScreenAreaWatch(const ScreenDC& screen, const TRect& area)
    : watch_(screen.Source() ? platform::WatchScreenArea(*screen.Source(), area) : nullptr) {}

AreaDrawing ScreenAreaWatch::AreaChanged() {
    if (!watch_) return {};
    return platform::ScreenAreaChanged(*watch_);
}

}  // namespace ui
