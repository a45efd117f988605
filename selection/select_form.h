#pragma once
// The dimmed overlay over one monitor on which the zone is dragged.

#include <memory>

#include "ui/form.h"
#include "ui/geometry.h"

class TSelectForm : public ui::Form {
public:
    // A new overlay with its window settings made; it has no owner.
    static std::unique_ptr<TSelectForm> CreateNew();

    ui::TPoint StartPt;
    ui::TPoint EndPt;
    bool SelectionDone = false;
    bool IsDragging = false;
    ui::TPoint CurrentPt;

    // Draws the rubber band between the press and the latest mouse position.
    void DrawSelection();

    // The zone dragged between the press and the release, in virtual-screen
    // coordinates and normalised; all zeros when no release ended a drag.
    ui::TRect SelectedZone() const;

protected:
    void Paint() override;
    void MouseDown(ui::MouseButton Button, ui::ShiftState Shift, int X, int Y) override;
    void MouseMove(ui::ShiftState Shift, int X, int Y) override;
    void MouseUp(ui::MouseButton Button, ui::ShiftState Shift, int X, int Y) override;

private:
    TSelectForm();
};
