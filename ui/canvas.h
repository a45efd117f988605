#pragma once
// Drawing on a window or a bitmap with the current pen and brush.

#include <memory>

#include "ui/color.h"
#include "ui/geometry.h"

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
    struct Native;
    explicit Canvas(Native& native) : native_(native) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    TPen Pen;
    TBrush Brush;

    // Outline with the pen, inside with the brush; right and bottom edges exclusive.
    void Rectangle(const TRect& r);
    // Fills with the brush colour, no outline.
    void FillRect(const TRect& r);

    Native& GetNative() const { return native_; }

private:
    Native& native_;
};

}  // namespace ui
