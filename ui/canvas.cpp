#include "ui/canvas.h"

#include "ui/platform.h"

namespace ui {

void Canvas::Rectangle(const TRect& r) { platform::DrawRectangle(target_, r, Pen, Brush); }

void Canvas::FillRect(const TRect& r) { platform::FillRectangle(target_, r, Brush.BrushColor); }

}  // namespace ui
