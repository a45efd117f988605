#pragma once
// Pictures for the watching tests, painted as a screen shows them: 32-bit pixels
// (blue, green, red, unused), slides with text in a small bitmap font of our own,
// blends for fades, seeded noise for a video's compression.

#include <cstdint>
#include <string>
#include <vector>

#include "watch/picture_summary.h"

namespace watchtest {

struct Color {
    std::uint8_t red, green, blue;
};

constexpr Color White{255, 255, 255};
constexpr Color Black{0, 0, 0};
constexpr Color Ink{40, 40, 48};
constexpr Color TitleBar{32, 64, 128};

class Canvas {
public:
    Canvas(int width, int height, Color background);

    // Everything painted is clipped to the canvas.
    void Fill(int left, int top, int width, int height, Color color);
    // `text` on a line of 12 pixels from (left, top) in a 12-pixel font of our own:
    // glyphs of 5 × 9 pixels, 7 pixels apart; lower-case letters as capitals, "é" as
    // "E". Each pixel of the font is `scale` × `scale` pixels.
    void Text(int left, int top, const std::u32string& text, Color color, int scale = 1);
    // `other` with its top left corner at (left, top), clipped to this canvas.
    void Paste(const Canvas& other, int left, int top);
    // Whether the pixels outside the rectangle given are those of `other`.
    bool SameOutside(const Canvas& other, int left, int top, int width, int height) const;
    // ±`amplitude` levels on every channel of every pixel, drawn from `seed`.
    void AddNoise(std::uint32_t seed, int amplitude);
    // Each channel `fraction` of the way from this canvas to `other`, to the nearest
    // 256th of the way.
    Canvas BlendedTowards(const Canvas& other, double fraction) const;

    watch::Picture Picture() const;
    bool operator==(const Canvas& other) const = default;

private:
    std::uint8_t* PixelAt(int x, int y) { return &bytes_[4 * static_cast<std::size_t>(y * width_ + x)]; }

    int width_, height_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace watchtest
