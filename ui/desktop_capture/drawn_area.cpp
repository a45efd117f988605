#include "ui/desktop_capture/drawn_area.h"

#include <algorithm>
#include <utility>

namespace ui {

void DrawnArea::FrameCame(std::optional<std::span<const TRect>> drawn, bool read) {
    const auto meetsArea = [this](const TRect& r) {
        return r.Left < area_.Right && area_.Left < r.Right && r.Top < area_.Bottom && area_.Top < r.Bottom &&
               !IsRectEmpty(r);
    };
    drawnUnread_ = drawnUnread_ || !drawn || std::any_of(drawn->begin(), drawn->end(), meetsArea);
    if (!read) return;
    changed_ = changed_ || drawnUnread_;
    drawnUnread_ = false;
}

bool DrawnArea::TakeChanged() { return std::exchange(changed_, false); }

}  // namespace ui
