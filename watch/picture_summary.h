#pragma once
// A small summary of a picture of the zone, for telling pictures apart far more
// cheaply than by their pixels: the picture cut into square blocks, and the sum of the
// luma of each block's pixels.
//
// Luma is taken as (red + 2 × green + blue) / 4, a close and cheap stand-in for the
// eye's weighting. Since its weights add up to one, a change of at most n levels on
// each channel of a pixel changes its luma by at most n levels.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace watch {

// The pixels of a picture as the screen copy holds them: rows of 32-bit pixels (blue,
// green, red, then an unused byte that is never read), top row first.
struct Picture {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    const std::uint8_t* TopRow = nullptr;
    // Bytes from one row to the row below it; negative for bottom-up bitmaps.
    std::ptrdiff_t Stride = 0;
};

// Blocks are BlockSize × BlockSize pixels, from the top left corner; those of the
// right column and the bottom row are cut short by the picture's edges.
constexpr std::uint32_t BlockSize = 8;

// The pixels across (or down) column (or row) `block` of a picture `pixels` wide (or high).
constexpr std::uint32_t PixelsAcross(std::uint32_t pixels, std::uint32_t block) {
    return std::min(BlockSize, pixels - block * BlockSize);
}

struct PictureSummary {
    std::uint32_t Width = 0;  // of the picture, in pixels
    std::uint32_t Height = 0;
    std::uint32_t Columns = 0;  // of blocks
    std::uint32_t Rows = 0;
    // Row by row, the sum of luma over each block, rounded down: at most 64 × 255.
    std::vector<std::uint16_t> Blocks;
};

// Summarises `picture` into `summary`, reusing its memory, in one pass over the rows.
void Summarize(const Picture& picture, PictureSummary& summary);

// A rectangle of a picture, in pixels, its right and bottom edges excluded.
struct PixelRect {
    std::uint32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Summarises again the blocks of `summary`, made from a picture of the same size, that
// meet the rectangles given: where `picture` may differ from it.
void SummarizeParts(const Picture& picture, std::span<const PixelRect> changed, PictureSummary& summary);

}  // namespace watch
