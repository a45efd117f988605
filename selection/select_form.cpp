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
