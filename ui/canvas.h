#pragma once
// Drawing on a window with the current pen and brush.

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/native.h"

namespace ui {

enum class PenStyle { Solid };
enum class BrushStyle { Solid, Clear };

struct TPen {
    Color PenColor = clBlack;
    int Width = 1;
    PenStyle Style = PenStyle::Solid;
};

struct TBrush {
    Color BrushColor = clBtnFace;
    BrushStyle Style = BrushStyle::Solid;
};

class Canvas {
public:
    explicit Canvas(platform::PaintTarget& target) : target_(target) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    TPen Pen;
    TBrush Brush;

    // Outline with the pen, inside with the brush; right and bottom edges exclusive.
    void Rectangle(const TRect& r);
    // Fills with the brush colour, no outline.
    void FillRect(const TRect& r);

private:
    platform::PaintTarget& target_;
};

}  // namespace ui
