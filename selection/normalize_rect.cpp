/*
 * Orders a rectangle's corners and pulls a point inside a rectangle, edges included.
 */
#include "selection/normalize_rect.h"

#include <algorithm>

ui::TRect NormalizeRect(const ui::TRect& R) {
    return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

ui::TPoint ClampToRect(const ui::TPoint& point, const ui::TRect& area) {
    // std::max keeps clamp's upper bound no lower than its lower one for an unordered area.
    return {std::clamp(point.X, area.Left, std::max(area.Left, area.Right)),
            std::clamp(point.Y, area.Top, std::max(area.Top, area.Bottom))};
}
