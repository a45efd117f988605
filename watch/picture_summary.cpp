#include "watch/picture_summary.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace watch {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// Blue + 2 × green of `count` pixels added up in the low 16 bits of a word, their red
// in the high 16 bits, the unused bytes masked off: a load and a few operations on
// whole words a pixel, which compilers also run on several pixels at once.
std::uint32_t LumaLanes(const std::uint8_t* pixels, std::uint32_t count) {
    std::uint32_t lanes = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, pixels + 4 * i, sizeof word);
        lanes += (word & 0x00FF00FF) + (word >> 7 & 0x1FE);
    }
    return lanes;
}

// A block's 64 pixels add up to at most 64 × 765 in the low lane and 64 × 255 in the
// high one: neither carries into the other.
static_assert(BlockSize * BlockSize * 765 < 65536);

// A block's sum of luma from its two lanes.
std::uint16_t LumaSum(std::uint32_t lanes) {
    return static_cast<std::uint16_t>(((lanes & 0xFFFF) + (lanes >> 16)) / 4);
}

std::uint32_t BlocksAcross(std::uint32_t pixels) { return pixels / BlockSize + (pixels % BlockSize != 0); }

}  // namespace

void Summarize(const Picture& picture, PictureSummary& summary) {
    summary.Width = picture.Width;
    summary.Height = picture.Height;
    summary.Columns = BlocksAcross(picture.Width);
    summary.Rows = BlocksAcross(picture.Height);
    summary.Blocks.resize(std::size_t{summary.Columns} * summary.Rows);

    const std::uint32_t wholeColumns = picture.Width / BlockSize;
    const std::uint32_t lastColumnWidth = picture.Width % BlockSize;
    // One row of blocks at a time, each row of pixels added into it as it comes, so
    // that the picture is read once, in the order it lies in memory.
    std::vector<std::uint32_t> lanes(summary.Columns);
    std::uint16_t* block = summary.Blocks.data();
    for (std::uint32_t top = 0; top < picture.Height; top += BlockSize) {
        std::fill(lanes.begin(), lanes.end(), 0);
        const std::uint32_t bottom = std::min(picture.Height, top + BlockSize);
        for (std::uint32_t y = top; y < bottom; ++y) {
            const std::uint8_t* row = picture.TopRow + static_cast<std::ptrdiff_t>(y) * picture.Stride;
            for (std::uint32_t column = 0; column < wholeColumns; ++column)
                lanes[column] += LumaLanes(row + std::size_t{column} * BlockSize * 4, BlockSize);
            if (lastColumnWidth)
                lanes[wholeColumns] += LumaLanes(row + std::size_t{wholeColumns} * BlockSize * 4, lastColumnWidth);
        }
        for (std::uint32_t sum : lanes) *block++ = LumaSum(sum);
    }
}

void SummarizeParts(const Picture& picture, std::span<const PixelRect> changed, PictureSummary& summary) {
    for (const PixelRect& rect : changed) {
        const std::uint32_t right = std::min(rect.Right, picture.Width), bottom = std::min(rect.Bottom, picture.Height);
        if (rect.Left >= right || rect.Top >= bottom) continue;
        for (std::uint32_t row = rect.Top / BlockSize; row < BlocksAcross(bottom); ++row)
            for (std::uint32_t column = rect.Left / BlockSize; column < BlocksAcross(right); ++column) {
                const std::uint32_t width = PixelsAcross(picture.Width, column);
                std::uint32_t lanes = 0;
                for (std::uint32_t y = row * BlockSize; y < std::min(picture.Height, (row + 1) * BlockSize); ++y)
                    lanes += LumaLanes(picture.TopRow + static_cast<std::ptrdiff_t>(y) * picture.Stride +
                                           std::size_t{column} * BlockSize * 4,
                                       width);
                summary.Blocks[std::size_t{row} * summary.Columns + column] = LumaSum(lanes);
            }
    }
}

}  // namespace watch
