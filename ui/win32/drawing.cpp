// Canvas drawing with GDI pens and brushes made for each call and deselected after.
#include <windows.h>

#include "ui/win32/win32.h"

namespace ui::platform {

// The brush lives only for this call. FillRect takes it directly, so it is never selected into the
// DC, and its destructor deletes it after the fill.
void FillRectangle(PaintTarget& target, const TRect& area, Color color) {
    win32::Brush brush(CreateSolidBrush(win32::ToColorRef(color)));
    const RECT r{area.Left, area.Top, area.Right, area.Bottom};
    FillRect(target.dc, &r, brush.get());
}

void DrawRectangle(PaintTarget& target, const TRect& area, const TPen& pen, const TBrush& brush) {
    win32::Pen gdiPen(CreatePen(PS_SOLID, pen.Width, win32::ToColorRef(pen.PenColor)));
    win32::Brush gdiBrush;
    if (brush.Style == BrushStyle::Solid) gdiBrush.reset(CreateSolidBrush(win32::ToColorRef(brush.BrushColor)));
    // The guards are declared after the pen and brush, so they are destroyed first and put the
    // DC's previous objects back before those are deleted. Any non-solid style gets the stock null
    // brush, so only the outline is drawn.
    win32::SelectedObject selectedPen(target.dc, gdiPen.get());
    win32::SelectedObject selectedBrush(target.dc, gdiBrush ? static_cast<HGDIOBJ>(gdiBrush.get()) : GetStockObject(NULL_BRUSH));
    Rectangle(target.dc, area.Left, area.Top, area.Right, area.Bottom);
}

}  // namespace ui::platform
