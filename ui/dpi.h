#pragma once
// Layouts are designed at 96 dots per inch and scaled to the monitor's DPI.

#include <cstdint>

#include "ui/geometry.h"

namespace ui {

constexpr int DesignDpi = 96;

// value × dpi / 96, rounded half away from zero, as MulDiv does.
int ScaleForDpi(int value, int dpi);
TRect ScaleForDpi(const TRect& designRect, int dpi);

// The top-left corner that centres a size × size box inside `area`.
TPoint CentreIn(const TRect& area, std::int64_t width, std::int64_t height);

}  // namespace ui
