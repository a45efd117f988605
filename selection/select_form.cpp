#include "selection/select_form.h"

#include "selection/normalize_rect.h"

namespace {
constexpr std::uint8_t OverlayOpacity = 100;  // of 255: the screen stays visible through it
constexpr int BandWidth = 2;
}  // namespace

std::unique_ptr<TSelectForm> TSelectForm::CreateNew() { return std::unique_ptr<TSelectForm>(new TSelectForm()); }

TSelectForm::TSelectForm() {
    SetBorderStyle(ui::BorderStyle::None);
    SetWindowState(ui::WindowState::Maximized);
    SetColor(ui::clBlack);
    SetAlphaBlend(true);
    SetAlphaBlendValue(OverlayOpacity);
    SetCursor(ui::Cursor::Cross);
    SetFormStyle(ui::FormStyle::StayOnTop);
    SelectionDone = false;
}

void TSelectForm::Paint() {
    ui::Form::Paint();
    if (IsDragging) DrawSelection();
}

void TSelectForm::MouseDown(ui::MouseButton, ui::ShiftState, int X, int Y) {
    StartPt = {X, Y};
    CurrentPt = StartPt;
    IsDragging = true;
    Invalidate();
}

void TSelectForm::MouseMove(ui::ShiftState, int X, int Y) {
    if (!IsDragging) return;
    CurrentPt = {X, Y};
    Invalidate();
}

void TSelectForm::MouseUp(ui::MouseButton, ui::ShiftState, int X, int Y) {
    EndPt = {X, Y};
    IsDragging = false;
    SelectionDone = true;
    Close();
}

void TSelectForm::DrawSelection() {
    const ui::TRect R = NormalizeRect({StartPt.X, StartPt.Y, CurrentPt.X, CurrentPt.Y});
    ui::Canvas& canvas = GetCanvas();
    canvas.Pen.PenColor = ui::clRed;
    canvas.Pen.Width = BandWidth;
    canvas.Pen.Style = ui::PenStyle::Solid;
    canvas.Brush.Style = ui::BrushStyle::Clear;
    canvas.Rectangle(R);
}

ui::TRect TSelectForm::SelectedZone() const {
    if (!SelectionDone) return {0, 0, 0, 0};
    // The points are relative to the monitor the overlay covers; the zone is kept in
    // virtual-screen coordinates, where the snapshot reads the screen, so that on any
    // monitor the label and the snapshot describe the area that was dragged. Points
    // dragged past the monitor's edges are brought back onto it.
    const ui::TRect monitor = ClientScreenRect();
    const ui::TRect client{0, 0, monitor.Right - monitor.Left, monitor.Bottom - monitor.Top};
    const ui::TPoint start = ClampToRect(StartPt, client);
    const ui::TPoint end = ClampToRect(EndPt, client);
    const ui::TRect zone = NormalizeRect({start.X, start.Y, end.X, end.Y});
    return {zone.Left + monitor.Left, zone.Top + monitor.Top, zone.Right + monitor.Left, zone.Bottom + monitor.Top};
}
