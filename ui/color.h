#pragma once

#include <cstdint>

namespace ui {

// Either a plain RGB colour or one of the system's theme colours.
struct Color {
    enum class System : std::uint8_t { None, ButtonFace, WindowText };
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    System SystemColor = System::None;
    friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color clBlack{0, 0, 0};
constexpr Color clRed{255, 0, 0};
constexpr Color clBtnFace{0, 0, 0, Color::System::ButtonFace};
constexpr Color clWindowText{0, 0, 0, Color::System::WindowText};

}  // namespace ui
