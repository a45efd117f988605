// The zone command of the main window.
#include <memory>
#include <string>

#include "app/capture_state.h"
#include "app/main_form.h"
#include "selection/normalize_rect.h"
#include "selection/select_form.h"

void TForm1::Button2Click(ui::Control&) {
    const ui::TRect R = SelectRectangle();
    CaptureRect = R;
    Label3.SetCaption(L"Zone : (" + std::to_wstring(CaptureRect.Left) + L"," + std::to_wstring(CaptureRect.Top) + L")-(" +
                      std::to_wstring(CaptureRect.Right) + L"," + std::to_wstring(CaptureRect.Bottom) + L")");
}

ui::TRect TForm1::SelectRectangle() {
    const std::unique_ptr<TSelectForm> SelectForm = TSelectForm::CreateNew();
    SelectForm->ShowModal();
    if (!SelectForm->SelectionDone) return {0, 0, 0, 0};

    // The overlay's points are relative to the monitor it covers; the zone is kept in
    // virtual-screen coordinates, where the snapshot reads the screen, so that on any
    // monitor the label and the snapshot describe the area that was dragged. Points
    // dragged past the monitor's edges are brought back onto it.
    const ui::TRect monitor = SelectForm->ClientScreenRect();
    const ui::TRect client{0, 0, monitor.Right - monitor.Left, monitor.Bottom - monitor.Top};
    const ui::TPoint start = ClampToRect(SelectForm->StartPt, client);
    const ui::TPoint end = ClampToRect(SelectForm->EndPt, client);
    const ui::TRect zone = NormalizeRect({start.X, start.Y, end.X, end.Y});
    return {zone.Left + monitor.Left, zone.Top + monitor.Top, zone.Right + monitor.Left, zone.Bottom + monitor.Top};
}
