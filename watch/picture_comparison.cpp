#include "watch/picture_comparison.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "watch/spots.h"

namespace watch {

bool ShowSamePicture(const PictureSummary& a, const PictureSummary& b, Tolerance tolerance,
                     std::span<const BlockRect> leftOut) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    const auto changed = [&](std::uint32_t column, std::uint32_t row) -> std::uint32_t {
        const std::size_t i = std::size_t{row} * a.Columns + column;
        const auto moved = static_cast<std::uint32_t>(std::abs(int{a.Blocks[i]} - int{b.Blocks[i]}));
        // Most blocks have not changed: the areas left out are looked up for the others.
        return moved > BlockThreshold(Tolerance::Noise) && AnyHolds(leftOut, column, row) ? 0 : moved;
    };
    // Within an encoding's noise, a block that changed beyond it grows through the blocks
    // around it that changed beyond a screen's: a word replaced by another of as much
    // ink is one group as long as the word, while an encoding's noise alone is none.
    return FormFewSmallSpots(a.Columns, a.Rows, changed,
                             {BlockThreshold(Tolerance::Noise), BlockThreshold(tolerance), SpotReach, MaxSpotBlocks,
                              MaxSpots});
}

bool ShowsOneColour(const PictureSummary& picture, std::span<const BlockRect> leftOut) {
    // Each block's mean in 64ths of a level, so that the blocks cut short by the
    // picture's edges weigh as the others.
    std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max(), highest = 0;
    for (std::uint32_t row = 0; row < picture.Rows; ++row)
        for (std::uint32_t column = 0; column < picture.Columns; ++column) {
            if (AnyHolds(leftOut, column, row)) continue;
            const std::uint32_t pixels = PixelsAcross(picture.Width, column) * PixelsAcross(picture.Height, row);
            const std::uint32_t mean = picture.Blocks[std::size_t{row} * picture.Columns + column] * 64u / pixels;
            lowest = std::min(lowest, mean);
            highest = std::max(highest, mean);
        }
    return highest <= lowest || highest - lowest <= 2 * NoiseLevels * 64;
}

}  // namespace watch
