#include "ui/dpi.h"

#include <cstdlib>

namespace ui {

int ScaleForDpi(int value, int dpi) {
    const std::int64_t product = std::int64_t{value} * dpi;
    const std::int64_t half = DesignDpi / 2;
    const std::int64_t rounded = product >= 0 ? (product + half) / DesignDpi : -((-product + half) / DesignDpi);
    return static_cast<int>(rounded);
}

TRect ScaleForDpi(const TRect& r, int dpi) {
    return {ScaleForDpi(r.Left, dpi), ScaleForDpi(r.Top, dpi), ScaleForDpi(r.Right, dpi), ScaleForDpi(r.Bottom, dpi)};
}

TPoint CentreIn(const TRect& area, std::int64_t width, std::int64_t height) {
    return {static_cast<std::int32_t>(area.Left + (area.Width() - width) / 2),
            static_cast<std::int32_t>(area.Top + (area.Height() - height) / 2)};
}

}  // namespace ui
