#pragma once
// The spots of a comparison, at any scale: the blocks that changed by more than a
// strong threshold, each grown through the blocks around it (at most `reach` apart)
// that changed by more than a weak one, so that a line of text whose blocks change
// little but for a few is one group as long as the line. Groups that changed by less
// than the strong threshold everywhere do not count. Shared by the summaries and the
// coarse summaries of saved pictures (docs/automatic-snapshots.md).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace watch {

struct SpotRule {
    std::uint32_t weak, strong;  // a block's change, in the units of the comparison
    std::uint32_t reach;         // blocks of one spot are at most this far apart
    std::uint32_t size;          // each spot fits in size × size blocks
    std::uint32_t spots;         // at most this many
};

// At most 4 spots of 6 × 6 blocks.
constexpr std::size_t MaxSpotGroupBlocks = 144;

// Whether the blocks of a columns × rows grid whose change `changed(column, row)` gives
// (0 for a block left out) form at most rule.spots spots that each fit.
template <class Changed>
bool FormFewSmallSpots(std::uint32_t columns, std::uint32_t rows, const Changed& changed, const SpotRule& rule) {
    struct Position {
        std::uint32_t column, row;
    };
    std::array<Position, MaxSpotGroupBlocks> grouped;
    std::size_t count = 0;
    const auto isGrouped = [&](std::uint32_t column, std::uint32_t row) {
        return std::any_of(grouped.begin(), grouped.begin() + static_cast<std::ptrdiff_t>(count),
                           [&](const Position& p) { return p.column == column && p.row == row; });
    };
    std::uint32_t spots = 0, strong = 0;
    for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t column = 0; column < columns; ++column) {
            if (changed(column, row) <= rule.strong) continue;
            // More strong blocks than the spots can hold: no need to group them.
            if (++strong > std::size_t{rule.spots} * rule.size * rule.size) return false;
            if (isGrouped(column, row)) continue;
            if (++spots > rule.spots) return false;
            std::size_t next = count;
            grouped[count++] = {column, row};
            Position low{column, row}, high{column, row};
            while (next < count) {
                const Position block = grouped[next++];
                const std::uint32_t top = block.row > rule.reach ? block.row - rule.reach : 0;
                const std::uint32_t left = block.column > rule.reach ? block.column - rule.reach : 0;
                for (std::uint32_t y = top; y <= std::min(rows - 1, block.row + rule.reach); ++y)
                    for (std::uint32_t x = left; x <= std::min(columns - 1, block.column + rule.reach); ++x) {
                        if (changed(x, y) <= rule.weak || isGrouped(x, y)) continue;
                        low = {std::min(low.column, x), std::min(low.row, y)};
                        high = {std::max(high.column, x), std::max(high.row, y)};
                        if (high.column - low.column >= rule.size || high.row - low.row >= rule.size) return false;
                        grouped[count++] = {x, y};
                    }
            }
        }
    return true;
}

}  // namespace watch
