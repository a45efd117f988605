#include "watch/picture_comparison.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

namespace watch {

namespace {

struct BlockPosition {
    std::uint32_t column, row;
};

// More changed blocks than this cannot form MaxSpots spots that each fit in their square.
constexpr std::size_t MaxChangedBlocks = MaxSpots * MaxSpotBlocks * MaxSpotBlocks;

using ChangedBlocks = std::array<BlockPosition, MaxChangedBlocks>;

std::uint32_t Distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

bool WithinReach(BlockPosition a, BlockPosition b) {
    return Distance(a.column, b.column) <= SpotReach && Distance(a.row, b.row) <= SpotReach;
}

// Groups the changed blocks into spots, one spot at a time from its first block on;
// there are few enough blocks to look at all of them for each one.
bool FormFewSmallSpots(const ChangedBlocks& blocks, std::size_t count) {
    std::array<bool, MaxChangedBlocks> grouped{};
    std::array<std::size_t, MaxChangedBlocks> pending;
    std::uint32_t spots = 0;
    for (std::size_t first = 0; first < count; ++first) {
        if (grouped[first]) continue;
        if (++spots > MaxSpots) return false;
        grouped[first] = true;
        pending[0] = first;
        std::size_t next = 0, end = 1;
        BlockPosition low = blocks[first], high = blocks[first];
        while (next < end) {
            const BlockPosition block = blocks[pending[next++]];
            low = {std::min(low.column, block.column), std::min(low.row, block.row)};
            high = {std::max(high.column, block.column), std::max(high.row, block.row)};
            for (std::size_t other = 0; other < count; ++other)
                if (!grouped[other] && WithinReach(block, blocks[other])) {
                    grouped[other] = true;
                    pending[end++] = other;
                }
        }
        if (high.column - low.column >= MaxSpotBlocks || high.row - low.row >= MaxSpotBlocks) return false;
    }
    return true;
}

}  // namespace

bool ShowSamePicture(const PictureSummary& a, const PictureSummary& b) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    ChangedBlocks changed;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.Blocks.size(); ++i) {
        if (static_cast<std::uint32_t>(std::abs(int{a.Blocks[i]} - int{b.Blocks[i]})) <= BlockChangeThreshold) continue;
        if (count == MaxChangedBlocks) return false;
        changed[count++] = {static_cast<std::uint32_t>(i % a.Columns), static_cast<std::uint32_t>(i / a.Columns)};
    }
    return FormFewSmallSpots(changed, count);
}

}  // namespace watch
