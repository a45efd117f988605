#include "ui/desktop_capture/monitor_scale.h"

#include <algorithm>

namespace ui {

double PixelsPerLogicalPixel(std::int32_t pixelWidth, std::int32_t layoutWidth, std::int32_t wholeScale) {
    if (layoutWidth <= 0 || (layoutWidth == pixelWidth && wholeScale > 1)) return std::max(wholeScale, 1);
    return double(pixelWidth) / double(layoutWidth);
}

}  // namespace ui
