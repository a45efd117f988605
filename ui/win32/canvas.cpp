// Canvas drawing with GDI pens and brushes made for each call and deselected after.
#include <windows.h>

#include "ui/canvas.h"
#include "ui/win32/backend.h"

namespace ui {

namespace {

win32::Brush BrushFor(const TBrush& brush) {
    if (brush.Style == BrushStyle::Clear) return win32::Brush();
    return win32::Brush(CreateSolidBrush(win32::ToColorRef(brush.BrushColor)));
}

}  // namespace

void Canvas::Rectangle(const TRect& r) {
    const HDC dc = native_.dc;
    win32::Pen pen(CreatePen(PS_SOLID, Pen.Width, win32::ToColorRef(Pen.PenColor)));
    win32::Brush brush = BrushFor(Brush);
    win32::SelectedObject selectedPen(dc, pen.get());
    win32::SelectedObject selectedBrush(dc, brush ? static_cast<HGDIOBJ>(brush.get()) : GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, r.Left, r.Top, r.Right, r.Bottom);
}

void Canvas::FillRect(const TRect& r) {
    win32::Brush brush(CreateSolidBrush(win32::ToColorRef(Brush.BrushColor)));
    const RECT area{r.Left, r.Top, r.Right, r.Bottom};
    ::FillRect(native_.dc, &area, brush.get());
}

}  // namespace ui
