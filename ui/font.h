#pragma once

#include <string>

#include "ui/color.h"

namespace ui {

// Height is in pixels at 96 DPI; negative means the character height without the
// internal leading, as the platform's font heights go.
struct Font {
    std::wstring Name = L"Tahoma";
    int Height = -11;
    Color FontColor = clWindowText;
    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ui
