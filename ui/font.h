#pragma once

#include <string>

#include "ui/color.h"

namespace ui {

// Size is the em height in pixels at 96 DPI: the height of the characters without
// the font's internal leading (Tahoma 8 pt is 11). Every platform can map it: it is
// a negative font height on Windows and an absolute size in Pango.
struct Font {
    std::wstring Name = L"Tahoma";
    int Size = 11;
    Color FontColor = clWindowText;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ui
