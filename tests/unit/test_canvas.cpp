#include "test_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace watchtest {

namespace {

struct Glyph {
    char32_t character;
    std::array<const char*, 7> rows;
};

// Classic 5 × 7 shapes, drawn 9 pixels tall (their second and sixth rows twice).
constexpr Glyph Font[] = {
    {U'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {U'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {U'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {U'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {U'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {U'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {U'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {U'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {U'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {U'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {U'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {U'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {U'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {U'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {U'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {U'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {U'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {U'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {U'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {U'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {U'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {U'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {U'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {U'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {U'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {U'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {U'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {U'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {U'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {U'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {U'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {U'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {U'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {U'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {U'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {U'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {U':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {U'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {U',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {U'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {U'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {U'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {U'°', {".##..", "#..#.", "#..#.", ".##..", ".....", ".....", "....."}},
};

constexpr std::array<int, 9> SourceRow{0, 1, 1, 2, 3, 4, 5, 5, 6};
constexpr int GlyphTop = 1;  // rows above the capitals, in a 12-pixel line
constexpr int Advance = 7;

const Glyph& GlyphOf(char32_t character) {
    if (character >= U'a' && character <= U'z') character = character - U'a' + U'A';
    if (character == U'é') character = U'E';
    for (const Glyph& glyph : Font)
        if (glyph.character == character) return glyph;
    throw std::invalid_argument("the test font has no such character");
}

std::uint8_t Clamped(int level) { return static_cast<std::uint8_t>(std::clamp(level, 0, 255)); }

}  // namespace

Canvas::Canvas(int width, int height, Color background)
    : width_(width), height_(height), bytes_(4 * static_cast<std::size_t>(width * height)) {
    Fill(0, 0, width, height, background);
}

void Canvas::Fill(int left, int top, int width, int height, Color color) {
    for (int y = std::max(top, 0); y < std::min(top + height, height_); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, width_); ++x) {
            std::uint8_t* pixel = PixelAt(x, y);
            pixel[0] = color.blue;
            pixel[1] = color.green;
            pixel[2] = color.red;
            pixel[3] = 0;
        }
}

void Canvas::Text(int left, int top, const std::u32string& text, Color color, int scale) {
    int x = left;
    for (char32_t character : text) {
        if (character != U' ') {
            const Glyph& glyph = GlyphOf(character);
            for (int row = 0; row < 9; ++row)
                for (int column = 0; column < 5; ++column)
                    if (glyph.rows[static_cast<std::size_t>(SourceRow[static_cast<std::size_t>(row)])][column] == '#')
                        Fill(x + column * scale, top + (GlyphTop + row) * scale, scale, scale, color);
        }
        x += Advance * scale;
    }
}

void Canvas::Paste(const Canvas& other, int left, int top) {
    for (int y = std::max(0, top); y < std::min(height_, top + other.height_); ++y)
        for (int x = std::max(0, left); x < std::min(width_, left + other.width_); ++x)
            std::copy_n(&other.bytes_[4 * static_cast<std::size_t>((y - top) * other.width_ + x - left)], 4,
                        PixelAt(x, y));
}

bool Canvas::SameOutside(const Canvas& other, int left, int top, int width, int height) const {
    if (width_ != other.width_ || height_ != other.height_) return false;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (x >= left && x < left + width && y >= top && y < top + height) continue;
            const std::size_t at = 4 * static_cast<std::size_t>(y * width_ + x);
            if (!std::equal(&bytes_[at], &bytes_[at] + 3, &other.bytes_[at])) return false;
        }
    return true;
}

void Canvas::AddNoise(std::uint32_t seed, int amplitude) {
    // xorshift32: a million draws a frame, and std::uniform_int_distribution is slow.
    std::uint32_t state = seed | 1;
    const int levels = 2 * amplitude + 1;
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const int offset = static_cast<int>((state >> (8 * channel) & 0xFF) * static_cast<std::uint32_t>(levels) >> 8);
            bytes_[i + channel] = Clamped(bytes_[i + channel] + offset - amplitude);
        }
    }
}

Canvas Canvas::BlendedTowards(const Canvas& other, double fraction) const {
    // In 256ths, so that the frames of a long fade are quick to paint.
    const int weight = static_cast<int>(std::lround(fraction * 256));
    Canvas blend = *this;
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        blend.bytes_[i] = static_cast<std::uint8_t>((bytes_[i] * (256 - weight) + other.bytes_[i] * weight + 128) >> 8);
    return blend;
}

watch::Picture Canvas::Picture() const {
    return {static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_), bytes_.data(),
            static_cast<std::ptrdiff_t>(width_) * 4};
}

}  // namespace watchtest
